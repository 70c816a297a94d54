# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# Functions of the install step itself (included by the install scripts, where
# CMAKE_INSTALL_PREFIX is the prefix actually installed to) and of the uninstall script.

# The name of the file in the program folder that lists the folders an install made.
set(TAV_MADE_FOLDERS_RECORD ".install-folders")

# tav_install_path(<out> <path>): path (relative to the prefix, or absolute) as installed, without DESTDIR.
function(tav_install_path out path)
    if(IS_ABSOLUTE "${path}")
        set(${out} "${path}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
    endif()
endfunction()

# tav_desktop_entry_exec(<out> <program>): the Exec value that starts program by its full path,
# quoted by the desktop-entry rules and then escaped as an entry's string value.
function(tav_desktop_entry_exec out program)
    set(value "${program}")
    # "%" would start a field code.
    string(REPLACE "%" "%%" value "${value}")
    if(value MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(REPLACE "`" "\\`" value "${value}")
        string(REPLACE "$" "\\$" value "${value}")
        set(value "\"${value}\"")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# tav_wants_system_unit(<out> <choice>): whether the install lays out taskwarden's system unit.
# AUTO: only for a system-wide install (prefix /usr or /usr/local), where root owns the program the
# unit runs; a per-user prefix gets none, since a root unit must never start a program its user
# can change.
function(tav_wants_system_unit out choice)
    if(choice STREQUAL "AUTO")
        string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
        if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
            set(${out} TRUE PARENT_SCOPE)
        else()
            set(${out} FALSE PARENT_SCOPE)
        endif()
    elseif(choice)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# tav_note_made_folders(<program folder> <folder>...): records in the program folder which of the
# folders (below the prefix, with their parents) do not exist yet, so that an uninstall removes
# exactly the folders an install made. A record of an earlier install is kept. A staged install
# (DESTDIR, for a package) records none: the package's own manager owns the folders then.
function(tav_note_made_folders programFolder)
    set(root "$ENV{DESTDIR}")
    if(NOT root STREQUAL "")
        file(MAKE_DIRECTORY "${root}${programFolder}")
        file(TOUCH "${root}${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
        return()
    endif()
    set(record "${root}${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
    set(made)
    if(EXISTS "${record}")
        file(STRINGS "${record}" made)
    endif()
    string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
    foreach(folder IN LISTS ARGN)
        tav_install_path(folder "${folder}")
        while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
            if(NOT IS_DIRECTORY "${root}${folder}")
                list(APPEND made "${folder}")
            endif()
            if(folder STREQUAL prefix)
                break()
            endif()
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES made)
    file(MAKE_DIRECTORY "${root}${programFolder}")
    list(JOIN made "\n" text)
    file(WRITE "${record}" "${text}\n")
endfunction()
