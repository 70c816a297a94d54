# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# tav_add_version_block(<target> [VERSION v] [PRODUCT_VERSION text] [PRODUCT name] [COMPANY name]
#                       [DESCRIPTION text])
#
# Gives a deliverable (executable or shared library) its version block: a VS_VERSIONINFO block,
# as Windows keeps in a file's resources, written by our verblock tool into the ELF section
# ".versioninfo" once the target is linked. VERSION is the file version (four numbers at most),
# PRODUCT_VERSION the product version text (the file version when absent; its leading numbers
# also become the numeric product version). Each call also registers the file and its product
# version for the test that reads every deliverable back.
set(TAV_VERSION_SECTION ".versioninfo")

function(tav_add_version_block target)
    cmake_parse_arguments(ARG "" "VERSION;PRODUCT_VERSION;PRODUCT;COMPANY;DESCRIPTION" "" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tav_add_version_block: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_VERSION)
        set(ARG_VERSION ${PROJECT_VERSION})
    endif()
    if(NOT ARG_PRODUCT_VERSION)
        set(ARG_PRODUCT_VERSION ${ARG_VERSION})
    endif()
    if(NOT ARG_PRODUCT)
        set(ARG_PRODUCT "Tavora")
    endif()
    if(NOT ARG_COMPANY)
        set(ARG_COMPANY "Brenmark Ltd.")
    endif()
    if(NOT ARG_DESCRIPTION)
        set(ARG_DESCRIPTION "${ARG_PRODUCT} ${target}")
    endif()
    get_target_property(type ${target} TYPE)
    set(kind "")
    if(NOT type STREQUAL "EXECUTABLE")
        set(kind "--library")
    endif()

    set(block ${CMAKE_CURRENT_BINARY_DIR}/${target}${TAV_VERSION_SECTION})
    add_dependencies(${target} verblock)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND verblock --output ${block} --file-version ${ARG_VERSION}
                --product-version ${ARG_PRODUCT_VERSION} --product-name ${ARG_PRODUCT}
                --company ${ARG_COMPANY} --description ${ARG_DESCRIPTION} --internal-name ${target}
                --original-filename $<TARGET_FILE_NAME:${target}>
                "--copyright=Copyright (C) 2026 ${ARG_COMPANY}" ${kind}
        COMMAND ${CMAKE_OBJCOPY} --add-section ${TAV_VERSION_SECTION}=${block}
                --set-section-flags ${TAV_VERSION_SECTION}=readonly $<TARGET_FILE:${target}>
        COMMENT "Writing the version block of ${target}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY TAV_VERSION_BLOCKS "$<TARGET_FILE:${target}>\t${ARG_PRODUCT_VERSION}")
    set_property(GLOBAL APPEND PROPERTY TAV_VERSION_BLOCK_TARGETS ${target})
endfunction()
