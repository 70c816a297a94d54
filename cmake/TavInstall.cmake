# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# What the install step does besides copying the deliverables, and the uninstall.

set(TAV_SYSTEMD_UNIT AUTO CACHE STRING
    "Install taskwarden's systemd unit: AUTO (for the system-wide prefixes /usr and /usr/local only), ON or OFF")
set_property(CACHE TAV_SYSTEMD_UNIT PROPERTY STRINGS AUTO ON OFF)

# The command on the PATH is a relative link to the program in its folder, so the whole tree can
# be moved or packaged (DESTDIR) as it is.
file(RELATIVE_PATH TAV_COMMAND_TARGET /${CMAKE_INSTALL_BINDIR} /${TAV_PROGRAM_INSTALL_DIR}/tavdesk)

# The install's first step, for every component: a prefix or stage that the records cannot keep
# ends it before anything is written.
install(CODE "
    include(\"${PROJECT_SOURCE_DIR}/cmake/TavInstallSteps.cmake\")
    set(advice \"choose one without control characters or backslashes. Nothing was installed.\")
    tav_refuse_unkeepable_path(\"install prefix\" \"\${CMAKE_INSTALL_PREFIX}\" \"\${advice}\")
    tav_refuse_unkeepable_path(\"staging folder (DESTDIR)\" \"\$ENV{DESTDIR}\" \"\${advice}\")
    tav_refuse_indirect_path(\"install prefix\" \"\${CMAKE_INSTALL_PREFIX}\" \"Nothing was installed.\")
" ALL_COMPONENTS)

# Declared before the deliverables, so it runs next: notes the folders the install makes.
install(CODE "
    include(\"${PROJECT_SOURCE_DIR}/cmake/TavInstallSteps.cmake\")
    tav_install_path(programFolder \"${TAV_PROGRAM_INSTALL_DIR}\")
    set(folders \"${CMAKE_INSTALL_BINDIR}\" \"${TAV_PROGRAM_INSTALL_DIR}\" \"${CMAKE_INSTALL_DATADIR}/applications\"
        \"${CMAKE_INSTALL_DATADIR}/icons/hicolor/192x192/apps\")
    tav_wants_system_unit(unit \"${TAV_SYSTEMD_UNIT}\")
    if(unit)
        list(APPEND folders lib/systemd/system)
    endif()
    tav_note_made_folders(\"\${programFolder}\" \${folders})
")

# The install's last step, after every other one (deferred to the end of the top folder): CMake then
# writes its record of the installed files, install_manifest.txt, into the build folder, and fails
# when the installing user may not write there, as a per-user install from a build made by root.
# Such an install is complete without the record; it is left out, as it is when something else than
# a plain file stands in its place, and the uninstall is told the prefix instead.
function(tav_install_last_step)
    install(CODE "
        if(CMAKE_INSTALL_COMPONENT)
            set(manifest \"${CMAKE_BINARY_DIR}/install_manifest_\${CMAKE_INSTALL_COMPONENT}.txt\")
        else()
            set(manifest \"${CMAKE_BINARY_DIR}/install_manifest.txt\")
        endif()
        if(EXISTS \"\${manifest}\")
            set(recordTo \"\${manifest}\")
        else()
            set(recordTo \"${CMAKE_BINARY_DIR}\")
        endif()
        execute_process(COMMAND test -w \"\${recordTo}\" RESULT_VARIABLE unwritable)
        set(why \"\")
        if(unwritable)
            set(why \"this user may not write the build folder\")
        elseif(EXISTS \"\${manifest}\" OR IS_SYMLINK \"\${manifest}\")
            execute_process(COMMAND test -f \"\${manifest}\" -a ! -h \"\${manifest}\" RESULT_VARIABLE notPlain)
            if(notPlain)
                # CMake would wait for a reader of a FIFO there, or write through a link elsewhere.
                set(why \"it is no plain file of the build folder\")
            endif()
        endif()
        if(NOT why STREQUAL \"\")
            message(STATUS \"Not recorded in \${manifest}: \${why}. \"
                           \"Uninstall with: cmake -D \\\"PREFIX=\${CMAKE_INSTALL_PREFIX}\\\" -P \"
                           \"${CMAKE_BINARY_DIR}/tavdesk-uninstall.cmake\")
            # Ends the install script before CMake's own record follows.
            return()
        endif()
    " ALL_COMPONENTS)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tav_install_last_step)

# The uninstall script with this build's layout:
#   cmake -D PREFIX=<prefix> -P <build>/tavdesk-uninstall.cmake
# and a target that removes the last install made from this build.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tavdesk-uninstall.cmake CONTENT "\
set(TAV_PROGRAM_INSTALL_DIR \"${TAV_PROGRAM_INSTALL_DIR}\")
set(TAV_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(TAV_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(TAV_COMMAND_TARGET \"${TAV_COMMAND_TARGET}\")
if(NOT DEFINED TAV_INSTALL_MANIFEST)
    set(TAV_INSTALL_MANIFEST \"${CMAKE_BINARY_DIR}/install_manifest.txt\")
endif()
include(\"${PROJECT_SOURCE_DIR}/cmake/TavUninstall.cmake\")
")
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/tavdesk-uninstall.cmake
    COMMENT "Removing the last install of tavdesk made from this build"
    VERBATIM)
