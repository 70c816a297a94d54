# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

# Functions of the install step itself (included by the install scripts, where
# CMAKE_INSTALL_PREFIX is the prefix actually installed to) and of the uninstall script.

# The name of the file in the program folder that lists the folders an install made.
set(TAV_MADE_FOLDERS_RECORD ".install-folders")

# tav_refuse_unkeepable_path(<what> <path> <advice>): ends the install or uninstall, before it
# touches anything, when the path holds a control character or a backslash. The records of an install are
# read one path a line (CMake's own install_manifest.txt among them), so a newline would make two
# paths of one, and CMake's file commands take a backslash for a separator. The message names the
# character and shows the path up to it, which a terminal can show.
function(tav_refuse_unkeepable_path what path advice)
    set(codes 92 127)
    foreach(code RANGE 1 31)
        list(APPEND codes ${code})
    endforeach()
    set(first -1)
    foreach(code IN LISTS codes)
        string(ASCII ${code} character)
        string(FIND "${path}" "${character}" at)
        if(NOT at EQUAL -1 AND (first EQUAL -1 OR at LESS first))
            set(first ${at})
            set(firstCode ${code})
        endif()
    endforeach()
    if(first EQUAL -1)
        return()
    endif()
    if(firstCode EQUAL 9)
        set(name "a tab (\\t)")
    elseif(firstCode EQUAL 10)
        set(name "a newline (\\n)")
    elseif(firstCode EQUAL 13)
        set(name "a carriage return (\\r)")
    elseif(firstCode EQUAL 92)
        set(name "a backslash (\\)")
    else()
        math(EXPR hex "${firstCode}" OUTPUT_FORMAT HEXADECIMAL)
        if(firstCode LESS 16)
            string(REPLACE "0x" "0x0" hex "${hex}")
        endif()
        set(name "a control character (${hex})")
    endif()
    string(SUBSTRING "${path}" 0 ${first} before)
    message(FATAL_ERROR "The ${what} holds ${name} after \"${before}\": ${advice}")
endfunction()

# tav_refuse_indirect_path(<what> <path> <closing>): ends the install or uninstall, before it
# touches anything, when the path is not named by its full path or holds a "." or ".." component.
# The records name the folders of an install by paths below its prefix as given: a relative one
# means another folder wherever the uninstall runs, and the install would make the folder before a
# "..", which lies outside the prefix, and could not tell it from one of the user's.
function(tav_refuse_indirect_path what path closing)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "The ${what} must be named by its full path: ${path}. ${closing}")
    endif()
    foreach(component IN ITEMS ".." ".")
        string(FIND "${path}/" "/${component}/" at)
        if(NOT at EQUAL -1)
            string(SUBSTRING "${path}" 0 ${at} before)
            message(FATAL_ERROR "The ${what} holds the component \"${component}\" after \"${before}\": "
                                "name it by its full path without \".\" or \"..\". ${closing}")
        endif()
    endforeach()
endfunction()

# tav_plain_path(<out> <path>): the full path with its repeated and trailing slashes dropped; empty
# when it is relative or holds a "." or ".." component, which no record of an install names.
function(tav_plain_path out path)
    set(${out} "" PARENT_SCOPE)
    string(FIND "${path}/" "/../" up)
    string(FIND "${path}/" "/./" here)
    if(IS_ABSOLUTE "${path}" AND up EQUAL -1 AND here EQUAL -1)
        string(REGEX REPLACE "/+" "/" path "${path}")
        string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
        set(${out} "${path}" PARENT_SCOPE)
    endif()
endfunction()

# tav_path_within(<out> <path> <folder>): whether the path, a plain full path, is the folder or
# lies below it.
function(tav_path_within out path folder)
    tav_plain_path(path "${path}")
    tav_plain_path(folder "${folder}")
    string(FIND "${path}/" "${folder}/" at)
    if(NOT path STREQUAL "" AND NOT folder STREQUAL "" AND (at EQUAL 0 OR folder STREQUAL "/"))
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# tav_read_file(<out> <file>): the file's bytes (at most a mebibyte), empty when it is missing or
# cannot be read. Opened once and without waiting: a FIFO in the file's place reads as empty
# instead of blocking until someone writes into it.
function(tav_read_file out file)
    set(${out} "" PARENT_SCOPE)
    execute_process(COMMAND dd "if=${file}" iflag=nonblock bs=1M count=1 status=none
                    OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
        set(${out} "${text}" PARENT_SCOPE)
    endif()
endfunction()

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
    # "%" would start a field code. GLib looks for the program before it turns "%%" back into
    # "%", so a program path holding one starts through env, as the start-at-log-on entry does.
    set(env "")
    if(value MATCHES "%")
        set(env "/usr/bin/env ")
    endif()
    string(REPLACE "%" "%%" value "${value}")
    if(value MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(REPLACE "`" "\\`" value "${value}")
        string(REPLACE "$" "\\$" value "${value}")
        set(value "\"${value}\"")
    endif()
    # Then escaped as a string value, as the program writes its start-at-log-on entry: the
    # uninstall knows that entry by this very text.
    string(REPLACE "\\" "\\\\" value "${env}${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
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
# folders (below the prefix, with their parents up to the first one that exists) do not exist yet,
# so that an uninstall removes exactly the folders an install made. A record of an earlier install
# is kept. A staged install (DESTDIR, for a package) records none: the package's own manager owns
# the folders then. The record is one path a line, kept as text and never as a list, so that any
# byte of a prefix but the newline survives.
function(tav_note_made_folders programFolder)
    set(root "$ENV{DESTDIR}")
    if(NOT root STREQUAL "")
        file(MAKE_DIRECTORY "${root}${programFolder}")
        file(TOUCH "${root}${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
        return()
    endif()
    set(record "${programFolder}/${TAV_MADE_FOLDERS_RECORD}")
    tav_read_file(made "${record}")
    if(NOT made STREQUAL "" AND NOT made MATCHES "\n$")
        string(APPEND made "\n")
    endif()
    foreach(folder IN LISTS ARGN)
        tav_install_path(folder "${folder}")
        while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "" AND NOT IS_DIRECTORY "${folder}")
            string(FIND "\n${made}" "\n${folder}\n" known)
            if(known EQUAL -1)
                string(APPEND made "${folder}\n")
            endif()
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endforeach()
    # Written aside and renamed over the record: whatever stands in its place (a link, a FIFO) is
    # replaced, never written through, and a killed install leaves no half record.
    file(MAKE_DIRECTORY "${programFolder}")
    file(REMOVE "${record}.new")
    file(WRITE "${record}.new" "${made}")
    file(RENAME "${record}.new" "${record}")
endfunction()

# tav_next_line(<line> <rest> <text>): the first line of text and what follows it, as plain text
# (a list would split a path at ";" and read "[" and "]" as brackets).
function(tav_next_line lineOut restOut text)
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
        set(${lineOut} "${text}" PARENT_SCOPE)
        set(${restOut} "" PARENT_SCOPE)
    else()
        string(SUBSTRING "${text}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${text}" ${end} -1 rest)
        set(${lineOut} "${line}" PARENT_SCOPE)
        set(${restOut} "${rest}" PARENT_SCOPE)
    endif()
endfunction()

# tav_line_starting_with(<out> <file> <start>): the file's first line that begins with start,
# empty when there is none. The file is read as bytes, whatever letters its paths hold.
function(tav_line_starting_with out file start)
    set(${out} "" PARENT_SCOPE)
    tav_read_file(text "${file}")
    string(FIND "\n${text}" "\n${start}" at)
    if(at EQUAL -1)
        return()
    endif()
    string(SUBSTRING "${text}" ${at} -1 text)
    tav_next_line(line rest "${text}")
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

# tav_install_configured(<template> <folder> <name>): installs the template, its @VARIABLES@
# replaced with the caller's values, as <folder>/<name> below the prefix (DESTDIR honoured) with
# mode 0644. Written straight to its place: the install writes nothing into the build folder,
# which the installing user may not be able to write.
function(tav_install_configured template folder name)
    file(READ "${template}" text)
    string(CONFIGURE "${text}" text @ONLY)
    tav_install_path(target "${folder}/${name}")
    set(staged "$ENV{DESTDIR}${target}")
    message(STATUS "Installing: ${staged}")
    get_filename_component(stagedFolder "${staged}" DIRECTORY)
    file(MAKE_DIRECTORY "${stagedFolder}")
    file(WRITE "${staged}" "${text}")
    file(CHMOD "${staged}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    # Recorded like every installed file, as CMake records them: without DESTDIR.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
