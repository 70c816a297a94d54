# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# Removes an install of tavdesk and its companions (run with cmake -P through the wrapper that the
# build writes, tavdesk-uninstall.cmake, which sets the layout below):
#   cmake -D "PREFIX=<prefix>" -P <build>/tavdesk-uninstall.cmake
# Without PREFIX the prefix of the last install from that build (its install_manifest.txt, or the
# record named by -D TAV_INSTALL_MANIFEST=<file>) is taken.
# A staged install is removed from its stage when DESTDIR names it, as it did for the install.
# It removes the command, the program folder with everything in it (also the engine and the lock
# and status files added after the install), the menu entry, the icon, taskwarden's unit, the
# calling user's start-at-log-on entry of this program and every folder the install made. The
# users' own settings and data are only named: they are theirs to keep or remove.
#
# Every path is data: it is never a pattern, never a list (a prefix may hold ";", "[" or "*"), and
# files are read as bytes, whatever letters their paths hold.
#
# Layout variables: TAV_PROGRAM_INSTALL_DIR, TAV_INSTALL_BINDIR, TAV_INSTALL_DATADIR,
# TAV_COMMAND_TARGET, TAV_INSTALL_MANIFEST.
include("${CMAKE_CURRENT_LIST_DIR}/TavInstallSteps.cmake")

# tav_manifest_prefix(<out> <manifest>): the prefix of the install that the manifest records,
# empty when it records none. CMake writes one path a line, and a path holding ";" over several
# lines, which are joined again. A record that lists a path outside the prefix it names is refused:
# the record of an install into a prefix that held a newline falls apart so, and would aim the
# uninstall at another folder.
function(tav_manifest_prefix out manifest)
    set(${out} "" PARENT_SCOPE)
    tav_read_file(text "${manifest}")
    set(ending "/${TAV_PROGRAM_INSTALL_DIR}/tavdesk")
    string(LENGTH "${ending}" endingLength)
    set(path "")
    set(prefix "")
    set(paths "")
    while(NOT text STREQUAL "")
        tav_next_line(line text "${text}")
        if(IS_ABSOLUTE "${line}" OR path STREQUAL "")
            set(path "${line}")
        else()
            set(path "${path};${line}")
        endif()
        # The program file's line names the prefix; the next line may still continue it.
        tav_next_line(next rest "${text}")
        if(IS_ABSOLUTE "${next}" OR next STREQUAL "")
            string(APPEND paths "${path}\n")
            string(LENGTH "${path}" length)
            if(length GREATER endingLength)
                math(EXPR start "${length} - ${endingLength}")
                string(SUBSTRING "${path}" ${start} -1 tail)
                if(tail STREQUAL ending)
                    string(SUBSTRING "${path}" 0 ${start} prefix)
                endif()
            endif()
        endif()
    endwhile()
    if(prefix STREQUAL "")
        return()
    endif()
    while(NOT paths STREQUAL "")
        tav_next_line(path paths "${paths}")
        set(inside FALSE)
        # The layout's folders given by their full paths lie outside the prefix by choice.
        foreach(folder IN ITEMS "${prefix}" "${TAV_INSTALL_BINDIR}" "${TAV_INSTALL_DATADIR}")
            tav_path_within(within "${path}" "${folder}")
            if(within)
                set(inside TRUE)
            endif()
        endforeach()
        if(NOT inside)
            message(FATAL_ERROR "The record ${manifest} lists ${path}, outside the prefix it names, ${prefix}: "
                                "it is no record of one install there. Nothing was removed.")
        endif()
    endwhile()
    set(${out} "${prefix}" PARENT_SCOPE)
endfunction()

# tav_remove(<path>): removes the file or folder with everything in it.
function(tav_remove path)
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE_RECURSE "${path}")
    endif()
endfunction()

# tav_remove_if_empty(<removed> <folder>): removes the folder when nothing is in it; the system
# decides that in one step, so nothing that moves in meanwhile is lost.
function(tav_remove_if_empty removed folder)
    set(${removed} FALSE PARENT_SCOPE)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(NOT failed)
            message(STATUS "Removing: ${folder}")
            set(${removed} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# tav_user_folder(<out> <kind> <default>): the calling user's XDG folder of that kind (CONFIG,
# DATA, CACHE), or its default below the home folder.
function(tav_user_folder out kind default)
    if(DEFINED ENV{XDG_${kind}_HOME} AND IS_ABSOLUTE "$ENV{XDG_${kind}_HOME}")
        set(${out} "$ENV{XDG_${kind}_HOME}" PARENT_SCOPE)
    else()
        set(${out} "$ENV{HOME}/${default}" PARENT_SCOPE)
    endif()
endfunction()

# tav_name_user_folder(<folder> <what>): adds the folder to the closing message when it exists.
function(tav_name_user_folder folder what)
    if(IS_DIRECTORY "${folder}")
        set(userFolders "${userFolders}\n  ${folder} (${what})" PARENT_SCOPE)
    endif()
endfunction()

if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
    tav_manifest_prefix(PREFIX "${TAV_INSTALL_MANIFEST}")
    if(PREFIX STREQUAL "")
        message(FATAL_ERROR "No install of tavdesk is known to this build: name it with -D \"PREFIX=<prefix>\".")
    endif()
endif()
set(advice "tavdesk is never installed where a path holds control characters or backslashes. Nothing was removed.")
tav_refuse_unkeepable_path("prefix" "${PREFIX}" "${advice}")
tav_refuse_unkeepable_path("staging folder (DESTDIR)" "$ENV{DESTDIR}" "${advice}")
tav_refuse_indirect_path("prefix" "${PREFIX}" "Nothing was removed.")
string(REGEX REPLACE "/+$" "" CMAKE_INSTALL_PREFIX "${PREFIX}")
if(CMAKE_INSTALL_PREFIX STREQUAL "")
    set(CMAKE_INSTALL_PREFIX "/")
endif()
# Paths as installed (what links, entries and units name), and where they are: below DESTDIR.
set(root "$ENV{DESTDIR}")

tav_install_path(programFolder "${TAV_PROGRAM_INSTALL_DIR}")
tav_install_path(command "${TAV_INSTALL_BINDIR}/tavdesk")
tav_install_path(menuEntry "${TAV_INSTALL_DATADIR}/applications/tavdesk.desktop")
tav_install_path(icon "${TAV_INSTALL_DATADIR}/icons/hicolor/192x192/apps/tavdesk.png")
tav_install_path(unit "lib/systemd/system/taskwarden.service")
set(program "${programFolder}/tavdesk")

if(NOT EXISTS "${root}${program}" AND NOT IS_SYMLINK "${root}${command}" AND NOT EXISTS "${root}${menuEntry}")
    message(FATAL_ERROR "No install of tavdesk in ${root}${CMAKE_INSTALL_PREFIX}: ${root}${program} is missing. "
                        "A staged install is removed with the DESTDIR it was made with.")
endif()

tav_read_file(madeFolders "${root}${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
# The program as a running copy names itself: with every link on the way resolved.
set(realProgram "${program}")
if(root STREQUAL "" AND EXISTS "${program}")
    file(REAL_PATH "${program}" realProgram)
endif()

# The command is ours only while it is the link the install made.
if(IS_SYMLINK "${root}${command}")
    file(READ_SYMLINK "${root}${command}" target)
    if(target STREQUAL TAV_COMMAND_TARGET OR target STREQUAL program)
        tav_remove("${root}${command}")
    else()
        message(STATUS "Left in place: ${root}${command} (it leads to ${target})")
    endif()
endif()
tav_remove("${root}${menuEntry}")
tav_remove("${root}${icon}")
# The unit is ours when it runs this program folder's taskwarden.
tav_line_starting_with(execStart "${root}${unit}" "ExecStart=")
if(execStart STREQUAL "ExecStart=${programFolder}/taskwarden")
    tav_remove("${root}${unit}")
endif()
# The calling user's start at log-on, when it starts this program; a staged tree has no user.
if(root STREQUAL "")
    tav_user_folder(configHome CONFIG ".config")
    set(autostartFolder "${configHome}/autostart")
    set(autostart "${autostartFolder}/Tavora.desktop")
    tav_line_starting_with(autostartExec "${autostart}" "Exec=")
    foreach(name IN ITEMS program realProgram)
        tav_desktop_entry_exec(exec "${${name}}")
        string(FIND "${autostartExec}" "Exec=${exec} " at)
        if(at EQUAL 0)
            # The entry notes when its writing made the autostart folder, which then goes with it
            # once nothing else is in it.
            tav_line_starting_with(madeFolder "${autostart}" "X-Tavora-Made-Folder=")
            tav_remove("${autostart}")
            if(madeFolder STREQUAL "X-Tavora-Made-Folder=true")
                tav_remove_if_empty(removed "${autostartFolder}")
            endif()
            break()
        endif()
    endforeach()
endif()
tav_remove("${root}${programFolder}")

# The folders the install made, as long as nothing else has moved in: the prefix, those below it
# and those it made on the way to it. A line naming any other folder is no install's and is left
# alone. Passes repeat while one removes a folder, so that a parent goes once its children have.
set(ownFolders "")
while(NOT madeFolders STREQUAL "")
    tav_next_line(folder madeFolders "${madeFolders}")
    tav_path_within(below "${folder}" "${CMAKE_INSTALL_PREFIX}")
    tav_path_within(above "${CMAKE_INSTALL_PREFIX}" "${folder}")
    if(below OR above)
        string(APPEND ownFolders "${folder}\n")
    elseif(NOT folder STREQUAL "")
        message(STATUS "Left in place: ${folder} (the record of the folders made names it, outside the prefix)")
    endif()
endwhile()
set(removedOne TRUE)
while(removedOne)
    set(removedOne FALSE)
    set(rest "${ownFolders}")
    while(NOT rest STREQUAL "")
        tav_next_line(folder rest "${rest}")
        tav_remove_if_empty(removed "${root}${folder}")
        if(removed)
            set(removedOne TRUE)
        endif()
    endwhile()
endwhile()

# What each user's runs made stays theirs; the calling user's is named where it really is.
if(NOT root STREQUAL "")
    message(STATUS "tavdesk is uninstalled from ${root}${CMAKE_INSTALL_PREFIX}.")
    return()
endif()
set(userFolders "")
tav_user_folder(dataHome DATA ".local/share")
tav_user_folder(cacheHome CACHE ".cache")
tav_name_user_folder("${configHome}/Brenmark" "settings")
tav_name_user_folder("${dataHome}/Brenmark" "the page's data and the update state")
tav_name_user_folder("${cacheHome}/Brenmark" "cached files")
tav_name_user_folder("${cacheHome}/tavora" "downloads and crash dumps")
if(userFolders STREQUAL "")
    set(userFolders " this user has none here.")
else()
    set(userFolders " this user's are:${userFolders}")
endif()
message(STATUS "tavdesk is uninstalled from ${CMAKE_INSTALL_PREFIX}. Each user's own settings and data stay until "
               "that user removes them;${userFolders}")
