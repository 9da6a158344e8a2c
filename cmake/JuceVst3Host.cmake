# Settings for an executable that loads the plug-in bundle through JUCE's own
# VST3 hosting (qv_host and the host-level tests). Such a target compiles its
# own JUCE, with hosting switched on, and never links the plug-in's code, so the
# plug-in is seen only through its bundle, and each side keeps its own JUCE
# singletons. Being a host and not the plug-in, it may pump the message loop.
include_guard(GLOBAL)

function(qv_configure_juce_vst3_host target)
    target_compile_definitions(${target} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        ${QV_TEST_ONLY_DEFINITIONS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/qv_host)
    target_link_libraries(${target} PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags)
endfunction()

# Our own sources in such a target build with the project's warnings; JUCE's
# module sources compiled into it keep their own.
function(qv_add_host_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
        "${QV_WARNING_FLAGS}")
endfunction()
