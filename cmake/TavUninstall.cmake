# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# Removes an install of tavdesk and its companions (run with cmake -P through the wrapper that the
# build writes, tavdesk-uninstall.cmake, which sets the layout below):
#   cmake -D PREFIX=<prefix> -P <build>/tavdesk-uninstall.cmake
# Without PREFIX the prefix of the last install from that build (its install_manifest.txt) is taken.
# It removes the command, the program folder with everything in it (also the engine and the lock
# and status files added after the install), the menu entry, the icon, taskwarden's unit, the
# calling user's start-at-log-on entry of this program and every folder the install made. The
# users' own settings and data are only named: they are theirs to keep or remove.
#
# Layout variables: TAV_PROGRAM_INSTALL_DIR, TAV_INSTALL_BINDIR, TAV_INSTALL_DATADIR,
# TAV_COMMAND_TARGET, TAV_INSTALL_MANIFEST.
include("${CMAKE_CURRENT_LIST_DIR}/TavInstallSteps.cmake")

if(NOT PREFIX)
    # The program file's line in the manifest names the prefix.
    if(EXISTS "${TAV_INSTALL_MANIFEST}")
        file(STRINGS "${TAV_INSTALL_MANIFEST}" installed)
        foreach(file IN LISTS installed)
            if(file MATCHES "^(.*)/${TAV_PROGRAM_INSTALL_DIR}/tavdesk$")
                set(PREFIX "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endif()
    if(NOT PREFIX)
        message(FATAL_ERROR "No install of tavdesk is known to this build: name it with -D PREFIX=<prefix>.")
    endif()
endif()
string(REGEX REPLACE "/+$" "" CMAKE_INSTALL_PREFIX "${PREFIX}")
if(CMAKE_INSTALL_PREFIX STREQUAL "")
    set(CMAKE_INSTALL_PREFIX "/")
endif()

tav_install_path(programFolder "${TAV_PROGRAM_INSTALL_DIR}")
tav_install_path(command "${TAV_INSTALL_BINDIR}/tavdesk")
tav_install_path(menuEntry "${TAV_INSTALL_DATADIR}/applications/tavdesk.desktop")
tav_install_path(icon "${TAV_INSTALL_DATADIR}/icons/hicolor/192x192/apps/tavdesk.png")
tav_install_path(unit "lib/systemd/system/taskwarden.service")
set(program "${programFolder}/tavdesk")

if(NOT EXISTS "${program}" AND NOT IS_SYMLINK "${command}" AND NOT EXISTS "${menuEntry}")
    message(FATAL_ERROR "No install of tavdesk in ${CMAKE_INSTALL_PREFIX}: ${program} is missing.")
endif()

set(madeFolders)
if(EXISTS "${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
    file(STRINGS "${programFolder}/${TAV_MADE_FOLDERS_RECORD}" madeFolders)
endif()

function(tav_remove path)
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE_RECURSE "${path}")
    endif()
endfunction()

# The command is ours only while it is the link the install made.
if(IS_SYMLINK "${command}")
    file(READ_SYMLINK "${command}" target)
    if(target STREQUAL TAV_COMMAND_TARGET OR target STREQUAL program)
        tav_remove("${command}")
    else()
        message(STATUS "Left in place: ${command} (it leads to ${target})")
    endif()
endif()
tav_remove("${menuEntry}")
tav_remove("${icon}")
# The unit is ours when it runs this program folder's taskwarden.
if(EXISTS "${unit}")
    file(STRINGS "${unit}" execStart REGEX "^ExecStart=")
    if(execStart STREQUAL "ExecStart=${programFolder}/taskwarden")
        tav_remove("${unit}")
    endif()
endif()
# The calling user's start at log-on, when it starts this program.
if(DEFINED ENV{XDG_CONFIG_HOME} AND IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(configHome "$ENV{XDG_CONFIG_HOME}")
else()
    set(configHome "$ENV{HOME}/.config")
endif()
set(autostart "${configHome}/autostart/Tavora.desktop")
if(EXISTS "${autostart}")
    tav_desktop_entry_exec(exec "${program}")
    file(STRINGS "${autostart}" autostartExec REGEX "^Exec=")
    string(FIND "${autostartExec}" "Exec=${exec} " at)
    if(at EQUAL 0)
        tav_remove("${autostart}")
    endif()
endif()
tav_remove("${programFolder}")

# The folders the install made, deepest first, as long as nothing else has moved in.
list(SORT madeFolders ORDER DESCENDING)
foreach(folder IN LISTS madeFolders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        file(GLOB children LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
        if(NOT children)
            message(STATUS "Removing: ${folder}")
            file(REMOVE_RECURSE "${folder}")
        endif()
    endif()
endforeach()

message(STATUS "tavdesk is uninstalled from ${CMAKE_INSTALL_PREFIX}. Each user's own settings and data stay "
               "until that user removes them: ~/.config/Brenmark (settings), ~/.local/share/Brenmark (the "
               "page's data), ~/.cache/Brenmark and ~/.cache/tavora (cached files, downloads, crash dumps).")
