# Plug-in formats that load where they are copied. A musician copies Vintor.vst3 or Vintor.lv2 to a
# machine that has a host but none of our build packages, so a shared library that such a machine
# rarely has travels inside each format, beside the binary that loads it (Contents/Frameworks in a
# macOS bundle), and the binary finds it relative to itself: RUNPATH $ORIGIN on Linux,
# @loader_path on macOS. A static library needs none of this.
#
# SLEEF is the one such library: Debian ships it as a shared library only, Homebrew and MacPorts
# likewise. Building it from source for a static link would cost every build (and every CI run)
# SLEEF's own generator programs and its per-instruction-set kernels.
#
# tests/bundles/CheckBundleDependencies.cmake holds every built format to this.

function(vintor_carry_shared_library library)
    set(formats ${ARGN})
    if(NOT library MATCHES "\\.(so|dylib)(\\.[0-9]+)*$")
        return()
    endif()
    get_filename_component(library_file "${library}" REALPATH)

    if(APPLE)
        # The name under which the binaries record the library is its install name (otool -D).
        execute_process(COMMAND otool -D "${library_file}" OUTPUT_VARIABLE otool_output RESULT_VARIABLE failed)
        string(REGEX REPLACE "^[^\n]*\n" "" install_name "${otool_output}")
        string(STRIP "${install_name}" install_name)
        if(failed OR install_name STREQUAL "")
            message(FATAL_ERROR "Cannot read the install name of ${library_file}")
        endif()
        get_filename_component(carried_name "${install_name}" NAME)

        foreach(format IN LISTS formats)
            set(target Vintor_${format})
            if(format STREQUAL "LV2")
                # An LV2 bundle is a plain folder: the library sits beside the plug-in's binary.
                set(folder "$<TARGET_FILE_DIR:${target}>")
                set(reference "@loader_path/${carried_name}")
                set(signed "$<TARGET_FILE:${target}>")
            else()
                set(folder "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks")
                set(reference "@loader_path/../Frameworks/${carried_name}")
                set(signed "$<TARGET_BUNDLE_DIR:${target}>")
            endif()
            # Changing a load command voids the linker's signature; Apple Silicon loads only signed
            # code, so the copy and then the binary are signed again (ad hoc, as the linker does).
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
                COMMAND "${CMAKE_COMMAND}" -E copy "${library_file}" "${folder}/${carried_name}"
                COMMAND install_name_tool -id "@loader_path/${carried_name}" "${folder}/${carried_name}"
                COMMAND codesign --force --sign - "${folder}/${carried_name}"
                COMMAND install_name_tool -change "${install_name}" "${reference}" "$<TARGET_FILE:${target}>"
                COMMAND codesign --force --sign - "${signed}"
                VERBATIM)
        endforeach()
    else()
        # The loader looks the library up by its SONAME.
        execute_process(COMMAND "${CMAKE_READELF}" -d "${library_file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
        if(failed OR NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
            message(FATAL_ERROR "Cannot read the SONAME of ${library_file}")
        endif()
        set(carried_name "${CMAKE_MATCH_1}")

        foreach(format IN LISTS formats)
            set(target Vintor_${format})
            set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND "${CMAKE_COMMAND}" -E copy "${library_file}" "$<TARGET_FILE_DIR:${target}>/${carried_name}"
                VERBATIM)
        endforeach()
    endif()
    message(STATUS "The plug-in formats carry ${library_file} as ${carried_name}")
endfunction()
