# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# Options are listed in the feature summary at the end of configuration.
macro(tav_option name description default)
    option(${name} "${description}" ${default})
    add_feature_info(${name} ${name} "${description}")
endmacro()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

# The installed program folder: tavdesk, its companions and their data files, side by side as in
# the build.
include(GNUInstallDirs)
set(TAV_PROGRAM_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tavdesk CACHE STRING "Program folder of tavdesk and its companions")

# Everything we build, programs and libraries alike, lands in one folder: the program folder
# from which tavdesk loads its companions by absolute path.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_library(tav_common INTERFACE)
target_compile_features(tav_common INTERFACE cxx_std_17)
target_include_directories(tav_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tav_common INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wformat=2 -Wundef
    $<$<BOOL:${TAV_WERROR}>:-Werror>
    # Source paths as the project names them: __FILE__, debug information and sanitizer reports
    # carry no folder of the machine that built them. The build folder comes last, so that the
    # more specific prefix wins for generated sources.
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
# A compiler cache with a base folder hands the compiler sources relative to the build folder.
file(RELATIVE_PATH TAV_SOURCE_FROM_BINARY_DIR ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/$" "" TAV_SOURCE_FROM_BINARY_DIR "${TAV_SOURCE_FROM_BINARY_DIR}")
if(TAV_SOURCE_FROM_BINARY_DIR AND NOT IS_ABSOLUTE "${TAV_SOURCE_FROM_BINARY_DIR}")
    target_compile_options(tav_common INTERFACE -ffile-prefix-map=${TAV_SOURCE_FROM_BINARY_DIR}/=)
endif()
target_compile_definitions(tav_common INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_STRICT_ITERATORS
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00)
if(TAV_SANITIZE)
    target_compile_options(tav_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(tav_common INTERFACE -fsanitize=address,undefined)
endif()
if(TAV_SANITIZE_THREAD)
    if(TAV_SANITIZE)
        message(FATAL_ERROR "TAV_SANITIZE_THREAD and TAV_SANITIZE cannot be combined: use two build folders")
    endif()
    target_compile_options(tav_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(tav_common INTERFACE -fsanitize=thread)
endif()
