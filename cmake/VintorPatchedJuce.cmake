# JUCE's modules, compiled from a patched copy in the build folder.
#
# JUCE's package (find_package(JUCE)) adds its modules from the system's folder, whose files the
# build never changes. vintor_use_patched_juce_modules copies that folder into the build folder,
# applies the patches in cmake/juce-patches/ to the copy (each patch says why it exists), and points
# every JUCE target, and JUCE_MODULES_DIR, at the copy. A patch that does not apply stops the
# configure. The copy is made again only when the patches, this file or the system's folder change.
#
# JUCE's package cannot be given a different module folder: its config file adds every module from
# its own folder, and refuses to load once a module's target exists (its check for targets defined
# beforehand never matches). So the module targets it made are redirected here instead, property
# by property. The test JuceCompiledFromThePatchedCopy checks the compile commands for any file or
# include folder of the system's copy.

# The properties of JUCE's targets (juce_add_module in JUCEModuleSupport.cmake) that name files of
# the module folder.
set(VINTOR_JUCE_PATH_PROPERTIES
    INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_DIRECTORIES
    INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS INTERFACE_JUCE_MODULE_PATH)

# Applies one unified diff (as `patch -p1` would, in `folder`) with CMake alone, so that the build
# needs no patch program. Each hunk's old lines (context and removals) must occur exactly once in
# its file, at the start of a line; anything else stops the configure. CMake reads text without
# its carriage returns, so lines compare without them, and a file written with CRLF line ends
# (JUCE's are) is written back with them.
function(vintor_apply_patch patch folder)
    file(READ "${patch}" rest)
    set(file "")
    set(hunk "")
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        if(end EQUAL -1)
            set(line "${rest}")
            set(rest "")
        else()
            string(SUBSTRING "${rest}" 0 ${end} line)
            math(EXPR next "${end} + 1")
            string(SUBSTRING "${rest}" ${next} -1 rest)
        endif()

        if(hunk)
            # Inside a hunk: count its lines off against the header's line counts. (Some tools
            # write an empty context line as an empty line.)
            set(kind " ")
            set(text "")
            if(NOT line STREQUAL "")
                string(SUBSTRING "${line}" 0 1 kind)
                string(SUBSTRING "${line}" 1 -1 text)
            endif()
            if(kind STREQUAL " ")
                string(APPEND old "${text}\n")
                string(APPEND new "${text}\n")
                math(EXPR old_left "${old_left} - 1")
                math(EXPR new_left "${new_left} - 1")
            elseif(kind STREQUAL "-")
                string(APPEND old "${text}\n")
                math(EXPR old_left "${old_left} - 1")
            elseif(kind STREQUAL "+")
                string(APPEND new "${text}\n")
                math(EXPR new_left "${new_left} - 1")
            else()
                message(FATAL_ERROR "${patch}: a line of the hunk \"${hunk}\" of ${file} is neither context, removal nor addition: ${line}")
            endif()
            if(old_left LESS 0 OR new_left LESS 0)
                message(FATAL_ERROR "${patch}: the hunk \"${hunk}\" of ${file} has more lines than its header says")
            endif()
            if(old_left EQUAL 0 AND new_left EQUAL 0)
                _vintor_apply_hunk("${patch}" "${folder}/${file}" "${hunk}" "${old}" "${new}")
                set(hunk "")
            endif()
        elseif(line MATCHES "^\\+\\+\\+ [^/]+/([^\t\r]+)")
            set(file "${CMAKE_MATCH_1}")
            if(NOT EXISTS "${folder}/${file}")
                message(FATAL_ERROR "${patch} changes ${file}, which is not in ${folder}")
            endif()
        elseif(line MATCHES "^@@ -[0-9]+(,([0-9]+))? \\+[0-9]+(,([0-9]+))? @@")
            if(file STREQUAL "")
                message(FATAL_ERROR "${patch}: a hunk before any file name")
            endif()
            set(hunk "${line}")
            set(old_left 1)
            set(new_left 1)
            if(NOT CMAKE_MATCH_1 STREQUAL "")
                set(old_left ${CMAKE_MATCH_2})
            endif()
            if(NOT CMAKE_MATCH_3 STREQUAL "")
                set(new_left ${CMAKE_MATCH_4})
            endif()
            set(old "")
            set(new "")
        endif()
        # Other lines (the patch's description, "diff" and "---" lines) carry nothing to apply.
    endwhile()
    if(hunk)
        message(FATAL_ERROR "${patch}: the hunk \"${hunk}\" of ${file} ends early")
    endif()
endfunction()

function(_vintor_apply_hunk patch path hunk old new)
    file(READ "${path}" content)
    file(READ "${path}" head LIMIT 4096 HEX)
    string(REGEX MATCH "^(..)*0d0a" crlf "${head}")
    # A match must start a line: the search runs on the text after a line end.
    set(searched "\n${content}")
    string(FIND "${searched}" "\n${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${patch} does not apply: the hunk \"${hunk}\" does not match ${path}")
    endif()
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${searched}" ${after} -1 later)
    string(FIND "${later}" "\n${old}" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "${patch} does not apply: the hunk \"${hunk}\" matches ${path} in more than one place")
    endif()

    string(SUBSTRING "${content}" 0 ${at} before)
    string(LENGTH "${old}" old_length)
    math(EXPR rest_start "${at} + ${old_length}")
    string(SUBSTRING "${content}" ${rest_start} -1 rest)
    set(content "${before}${new}${rest}")
    if(crlf)
        string(REPLACE "\n" "\r\n" content "${content}")
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

# Copies JUCE_MODULES_DIR (as JUCE's package set it) to <build>/juce/modules, applies every patch in
# patch_folder (in name order) and redirects JUCE's targets and JUCE_MODULES_DIR to the copy.
function(vintor_use_patched_juce_modules patch_folder)
    set(system_modules "${JUCE_MODULES_DIR}")
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/juce/modules")
    file(GLOB patches CONFIGURE_DEPENDS "${patch_folder}/*.patch")
    list(SORT patches)
    set_property(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")

    # What the copy is made of: every file of the system's folder as installed (name and time),
    # this file and the patches.
    file(GLOB_RECURSE module_files LIST_DIRECTORIES FALSE RELATIVE "${system_modules}" "${system_modules}/*")
    set(listing "")
    foreach(module_file IN LISTS module_files)
        file(TIMESTAMP "${system_modules}/${module_file}" mtime "%s" UTC)
        string(APPEND listing "${module_file} ${mtime}\n")
    endforeach()
    string(SHA256 listing_hash "${listing}")
    file(SHA256 "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" recipe)
    set(stamp_text "modules ${system_modules} ${listing_hash}\napplier ${recipe}\n")
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        string(APPEND stamp_text "patch ${patch} ${hash}\n")
    endforeach()

    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/juce/patched-modules.txt")
    set(current_stamp "")
    if(EXISTS "${stamp}" AND IS_DIRECTORY "${copy}")
        file(READ "${stamp}" current_stamp)
    endif()
    if(NOT current_stamp STREQUAL stamp_text)
        message(STATUS "JUCE's modules: copying ${system_modules} to ${copy} and applying ${patch_folder}")
        set(staging "${copy}.new")
        file(REMOVE_RECURSE "${staging}" "${stamp}")
        file(MAKE_DIRECTORY "${staging}")
        file(COPY "${system_modules}/" DESTINATION "${staging}")
        foreach(patch IN LISTS patches)
            vintor_apply_patch("${patch}" "${staging}")
        endforeach()
        file(REMOVE_RECURSE "${copy}")
        file(RENAME "${staging}" "${copy}")
        file(WRITE "${stamp}" "${stamp_text}")
    endif()

    # Every target JUCE's package made (all of them are named juce_...) now names the copy.
    get_directory_property(targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" BUILDSYSTEM_TARGETS)
    list(FILTER targets INCLUDE REGEX "^juce_")
    foreach(target IN LISTS targets)
        foreach(property IN LISTS VINTOR_JUCE_PATH_PROPERTIES)
            get_target_property(value ${target} ${property})
            if(value)
                string(REPLACE "${system_modules}" "${copy}" value "${value}")
                set_target_properties(${target} PROPERTIES ${property} "${value}")
            endif()
        endforeach()
    endforeach()
    if(NOT TARGET juce_audio_basics)
        message(FATAL_ERROR "JUCE's package made no module targets to redirect to ${copy}")
    endif()

    set(JUCE_MODULES_DIR "${copy}" CACHE INTERNAL "The path to JUCE modules (a patched copy)")
    set(JUCE_SYSTEM_MODULES_DIR "${system_modules}" PARENT_SCOPE)
endfunction()
