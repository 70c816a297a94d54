# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

find_package(Qt5 5.15 REQUIRED COMPONENTS Test)

set(TAV_TEST_SUPPORT_DIR ${PROJECT_SOURCE_DIR}/tests/support)

# tav_add_test(<module> <Class> [LIBS ...] [SOURCES ...] [GUI] [X11] [DBUS] [TIMEOUT s])
#
# Builds tests/<module>/Test<Class>.cpp into test_<module>_<class>, linked with the module's
# library, Qt Test and tav_testsupport. GUI tests run on the offscreen platform, X11 tests on a
# private X server and DBUS tests on a private session bus; none touches the developer's desktop.
function(tav_add_test module class)
    cmake_parse_arguments(ARG "GUI;X11;DBUS" "TIMEOUT" "LIBS;SOURCES" ${ARGN})
    string(REPLACE "/" "_" moduleId "${module}")
    string(TOLOWER "${class}" classLower)
    set(target test_${moduleId}_${classLower})

    add_executable(${target} Test${class}.cpp ${ARG_SOURCES})
    set(moduleTarget tav_${moduleId})
    if(NOT TARGET ${moduleTarget})
        set(moduleTarget "")
    endif()
    target_link_libraries(${target} PRIVATE tav_common ${moduleTarget} tav_testsupport Qt5::Test ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE
        TAV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        TAV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)

    set(command $<TARGET_FILE:${target}>)
    set(labels ${moduleId})
    set(environment "TAV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
    if(ARG_X11)
        set(command ${TAV_TEST_SUPPORT_DIR}/run-x11 ${command})
        list(APPEND labels x11)
        list(APPEND environment "QT_QPA_PLATFORM=xcb")
    elseif(ARG_GUI)
        list(APPEND labels gui)
        list(APPEND environment "QT_QPA_PLATFORM=offscreen")
    else()
        list(APPEND environment "QT_QPA_PLATFORM=offscreen")
    endif()
    if(ARG_DBUS)
        set(command ${TAV_TEST_SUPPORT_DIR}/run-dbus ${command})
        list(APPEND labels dbus)
    endif()
    if(TAV_SANITIZE)
        # Many tests load libraries at run time (browser adapters, the engine); with such a library
        # this toolchain's leak checker now and then crashes at exit reading stray thread-local
        # ranges, so thread-local storage is not scanned as a root. System libraries built without
        # frame pointers (the GL driver, libdbus) cut the quick stacks short before any frame a
        # suppression could name, so allocations keep their whole stack.
        list(APPEND environment
             "LSAN_OPTIONS=suppressions=${TAV_TEST_SUPPORT_DIR}/lsan.supp:print_suppressions=0:use_tls=0:fast_unwind_on_malloc=0")
    endif()
    if(TAV_SANITIZE_THREAD)
        # Qt, GLib and libdbus are not built with the sanitizer: it never sees their locks, only
        # the C library calls they make (allocations, copies, descriptors). Those calls are not
        # judged as accesses, so that Qt's own threads (D-Bus, HTTP, bearer, X events) handing
        # their data over under their own locks are not taken for races; the locking they do
        # through the C library still orders our code, and every access of our code is checked.
        list(APPEND environment
             "TSAN_OPTIONS=suppressions=${TAV_TEST_SUPPORT_DIR}/tsan.supp:ignore_noninstrumented_modules=1")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()

    add_test(NAME ${target} COMMAND ${command})
    set_tests_properties(${target} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${labels}"
        ENVIRONMENT "${environment}")
endfunction()
