# The plug-in: the top layer.
#
# juce_add_plugin makes the static library `Calvexa` (the plug-in's own code in
# source/plugin plus JUCE's plug-in client) and the VST3 wrapper `Calvexa_VST3`
# around it. Everything below it comes from the layer libraries
# (cmake/Layers.cmake), which tests, benchmarks and tools link in their test
# flavour (cmake/Juce.cmake); JUCE is compiled once, in qv_juce.

juce_add_plugin(Calvexa
    COMPANY_NAME "Quorvane"
    PRODUCT_NAME "${QV_PLUGIN_PRODUCT_NAME}"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE QVRN
    PLUGIN_CODE Qlvx
    FORMATS VST3
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD ${QV_INSTALL_PLUGIN})

file(GLOB_RECURSE qv_plugin_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/source/plugin/*.cpp)
target_sources(Calvexa PRIVATE ${qv_plugin_sources})
# Its headers are offered as plugin/... like every layer's (cmake/Layers.cmake).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include/Calvexa)
if (NOT IS_SYMLINK ${CMAKE_BINARY_DIR}/include/Calvexa/plugin)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/source/plugin ${CMAKE_BINARY_DIR}/include/Calvexa/plugin SYMBOLIC)
endif()
target_include_directories(Calvexa PUBLIC ${CMAKE_BINARY_DIR}/include/Calvexa)
target_link_libraries(Calvexa PUBLIC qv_editor qv_model PRIVATE qv_warnings)

# FFTW's symbols stay inside the bundle: a host that loads FFTW itself must
# neither take our calls nor share our planner.
get_filename_component(qv_fftw3f_archive ${QV_FFTW3F_STATIC_LIBRARY} NAME)
target_link_options(Calvexa_VST3 PRIVATE "LINKER:--exclude-libs,${qv_fftw3f_archive}")
