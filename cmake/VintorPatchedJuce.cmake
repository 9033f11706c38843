# JUCE's modules, compiled from a patched copy in the build folder.
#
# JUCE's package (find_package(JUCE)) adds its modules from the system's folder, whose files the
# build never changes. vintor_use_patched_juce_modules copies that folder into the build folder,
# applies the patches in cmake/juce-patches/ to the copy (each patch says why it exists) with the
# patch program, and points every JUCE target, and JUCE_MODULES_DIR, at the copy. A patch that does
# not apply stops the configure. The copy is made again only when the patches, this file or the
# system's folder change.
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

find_program(PATCH patch REQUIRED)

# Applies one patch (its description, then a unified diff as `diff -u` or `git diff` writes it)
# to `folder` with the patch program: exactly (no fuzz), never twice, and a patch that does not
# apply stops the configure with patch's own account, naming the patch.
#
# patch takes a hunk whose lines end otherwise than the file's for a mismatch, and JUCE's files
# have CRLF line ends in places, while a patch may have LF ones, or CRLF in its hunks alone (a
# `git diff` of a CRLF file). So patch applies a copy of the patch without its carriage returns
# (CMake reads text without those before line ends) to the files it names, given LF line ends for
# it; those that had CRLF line ends (within their first 4 KiB) get them back, on every line.
function(vintor_apply_patch patch folder)
    file(READ "${patch}" text)
    string(REGEX MATCHALL "\n\\+\\+\\+ [^/\n]+/[^\t\n]+" named "\n${text}")
    set(crlf_files "")
    foreach(line IN LISTS named)
        string(REGEX REPLACE "^\n\\+\\+\\+ [^/]+/" "${folder}/" path "${line}")
        if(EXISTS "${path}" AND NOT path IN_LIST crlf_files)
            file(READ "${path}" head LIMIT 4096 HEX)
            if(head MATCHES "^(..)*0d0a")
                file(READ "${path}" content)
                file(WRITE "${path}" "${content}")
                list(APPEND crlf_files "${path}")
            endif()
        endif()
    endforeach()

    get_filename_component(name "${patch}" NAME)
    get_filename_component(parent "${folder}" DIRECTORY)
    set(lf_patch "${parent}/${name}")
    file(WRITE "${lf_patch}" "${text}")
    execute_process(
        COMMAND "${PATCH}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch --reject-file=- -d "${folder}" -i "${lf_patch}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(REMOVE "${lf_patch}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to JUCE's modules (${PATCH} exited with ${result}):\n${output}")
    endif()

    foreach(path IN LISTS crlf_files)
        file(READ "${path}" content)
        string(REPLACE "\n" "\r\n" content "${content}")
        file(WRITE "${path}" "${content}")
    endforeach()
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
