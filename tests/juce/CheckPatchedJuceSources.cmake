# Every JUCE source compiles from the patched copy of JUCE's modules in the build folder, with the
# copy's headers: no compile command names the system's module folder.
# Usage: cmake -D COMMANDS=<compile_commands.json> -D SYSTEM_MODULES=<folder> -D COPY=<folder> -P CheckPatchedJuceSources.cmake
file(READ "${COMMANDS}" commands)
string(FIND "${commands}" "${SYSTEM_MODULES}" at)
if(NOT at EQUAL -1)
    string(SUBSTRING "${commands}" ${at} 200 context)
    message(FATAL_ERROR "A compile command names ${SYSTEM_MODULES}: ...${context}...")
endif()
foreach(source IN ITEMS juce_audio_basics/juce_audio_basics.cpp juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
                        juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
    string(FIND "${commands}" "\"file\": \"${COPY}/${source}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "No compile command for ${COPY}/${source}")
    endif()
endforeach()
message(STATUS "JUCE compiles from ${COPY} alone")
