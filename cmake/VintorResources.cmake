# The files the plug-in carries inside itself, in five groups. Each group is a JUCE binary-data
# library with its own namespace, its resource list and the two lookups by resource name.

set(VINTOR_RESOURCES_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources")

function(vintor_add_resource_group target namespace header)
    set(files ${ARGN})
    list(LENGTH files count)
    if(count GREATER 0)
        juce_add_binary_data(${target} NAMESPACE ${namespace} HEADER_NAME ${header} SOURCES ${files})
        # juceaide's rule depends on the file list only; rebuild when a file's bytes change too.
        set(folder "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode")
        add_custom_command(OUTPUT "${folder}/BinaryData1.cpp" APPEND DEPENDS ${files})
    else()
        # A group without files still offers its (empty) lists and lookups.
        set(folder "${CMAKE_CURRENT_BINARY_DIR}/resource_group_${target}")
        configure_file("${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmptyResourceGroup.h.in" "${folder}/${header}" @ONLY)
        configure_file("${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmptyResourceGroup.cpp.in" "${folder}/${target}.cpp" @ONLY)
        add_library(${target} STATIC "${folder}/${target}.cpp")
        target_include_directories(${target} INTERFACE "${folder}")
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()

file(GLOB VINTOR_FACTORY_PRESET_FILES CONFIGURE_DEPENDS "${VINTOR_RESOURCES_DIR}/presets/*.xml")
list(SORT VINTOR_FACTORY_PRESET_FILES)

vintor_add_resource_group(VintorBackgroundImage BackgroundImageData BackgroundImageData.h
    "${VINTOR_RESOURCES_DIR}/background.png")
vintor_add_resource_group(VintorInitialState InitialStateData InitialStateData.h
    "${VINTOR_RESOURCES_DIR}/Init.xml")
vintor_add_resource_group(VintorFactoryPresets FactoryPresetData FactoryPresetData.h
    ${VINTOR_FACTORY_PRESET_FILES})
vintor_add_resource_group(VintorMonospacedFont MonospacedFontData MonospacedFontData.h
    "${VINTOR_RESOURCES_DIR}/CascadiaCode.ttf")
vintor_add_resource_group(VintorThemeFonts ThemeFontData ThemeFontData.h
    "${VINTOR_RESOURCES_DIR}/Changa-Regular.ttf"
    "${VINTOR_RESOURCES_DIR}/Exo2-Regular.ttf")

add_library(VintorResources INTERFACE)
target_link_libraries(VintorResources INTERFACE
    VintorBackgroundImage VintorInitialState VintorFactoryPresets VintorMonospacedFont VintorThemeFonts)
