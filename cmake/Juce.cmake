# JUCE, compiled once per build configuration.
#
# qv_juce: every JUCE module the product uses, in a static library with the
# plug-in's JUCE settings. Each layer of ours links it and gets JUCE's headers
# and module definitions from it, so no target compiles JUCE a second time.
#
# qv_test_flavour: what test programs, benchmarks and developer tools add on
# top. JUCE_MODAL_LOOPS_PERMITTED=1 lets them pump the message loop
# (MessageManager::runDispatchLoopUntil); the shipped plug-in must never run a
# modal loop inside a host, so the define stays off every target it is built
# from. Only juce_events carries code behind that switch for our use (the modal
# parts of juce_gui_basics are never called), so it alone is compiled a second
# time, with the switch on, and its object file is linked ahead of qv_juce:
# the linker then never takes the plug-in's copy from the archive.
include_guard(GLOBAL)

set(QV_JUCE_MODULES
    juce_audio_utils
    juce_audio_processors
    juce_dsp
    juce_gui_basics
    juce_gui_extra)

# JUCE settings shared by the plug-in and everything built from its code.
set(QV_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Settings that only test programs and tools may have. scripts/check-plugin-definitions.sh
# fails when one of them reaches a file compiled into the plug-in.
set(QV_TEST_ONLY_DEFINITIONS
    JUCE_MODAL_LOOPS_PERMITTED=1)

list(TRANSFORM QV_JUCE_MODULES PREPEND juce:: OUTPUT_VARIABLE qv_juce_module_targets)

add_library(qv_juce STATIC)
target_link_libraries(qv_juce
    PRIVATE
        ${qv_juce_module_targets}
    PUBLIC
        juce::juce_recommended_config_flags
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(qv_juce
    PUBLIC ${QV_JUCE_DEFINITIONS}
    # The product name JUCE reports to accessibility clients and JACK.
    PRIVATE JucePlugin_Name="${QV_PLUGIN_PRODUCT_NAME}"
    INTERFACE $<TARGET_PROPERTY:qv_juce,COMPILE_DEFINITIONS>)
target_include_directories(qv_juce INTERFACE $<TARGET_PROPERTY:qv_juce,INCLUDE_DIRECTORIES>)

# The test flavour's message loop: juce_events again, with modal loops allowed.
get_target_property(qv_juce_events_sources juce::juce_events INTERFACE_SOURCES)
add_library(qv_juce_modal_loops OBJECT ${qv_juce_events_sources})
target_compile_definitions(qv_juce_modal_loops PRIVATE
    JucePlugin_Name="${QV_PLUGIN_PRODUCT_NAME}"
    ${QV_TEST_ONLY_DEFINITIONS})
target_link_libraries(qv_juce_modal_loops PRIVATE qv_juce)

add_library(qv_test_flavour INTERFACE)
target_compile_definitions(qv_test_flavour INTERFACE ${QV_TEST_ONLY_DEFINITIONS})
target_link_libraries(qv_test_flavour INTERFACE qv_juce)

# Builds `target` (a test program, benchmark or tool, never the plug-in) in the
# test flavour. The object library is linked directly, so its objects come
# before every archive on the link line.
function(qv_use_test_flavour target)
    target_link_libraries(${target} PRIVATE qv_juce_modal_loops qv_test_flavour)
endfunction()
