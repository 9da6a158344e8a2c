# The plug-in and its shared-code library.
#
# juce_add_plugin makes the static library `Calvexa` (all product and toolkit
# code plus the JUCE modules) and the VST3 wrapper `Calvexa_VST3` around it.
# Tests and benchmarks link `Calvexa` through qv_use_shared_code(), so model
# code is tested without loading the plug-in and JUCE is compiled once.

juce_add_plugin(Calvexa
    COMPANY_NAME "Quorvane"
    PRODUCT_NAME "QV Calvexa"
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

file(GLOB_RECURSE QV_SHARED_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/modules/*.cpp
    ${CMAKE_SOURCE_DIR}/source/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/*.cpp)
target_sources(Calvexa PRIVATE ${QV_SHARED_SOURCES})

# Our own code builds with JUCE's recommended warnings; JUCE's module sources
# compiled into the same library keep their own (they are not ours to fix).
add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wsign-compare -Wunreachable-code
    -Wcast-align -Wreorder -Wuninitialized
    -Wno-implicit-fallthrough -Wno-maybe-uninitialized -Wno-ignored-qualifiers)
set_source_files_properties(${QV_SHARED_SOURCES} PROPERTIES COMPILE_OPTIONS
    "-Wall;-Wextra;-Wpedantic;-Wshadow;-Wsign-compare;-Wunreachable-code;-Wcast-align;-Wreorder;-Wuninitialized;-Wno-implicit-fallthrough;-Wno-maybe-uninitialized;-Wno-ignored-qualifiers")

target_include_directories(Calvexa PUBLIC
    ${CMAKE_SOURCE_DIR}/modules
    ${CMAKE_SOURCE_DIR}/source
    ${CMAKE_SOURCE_DIR}/platform)

target_compile_definitions(Calvexa PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_link_libraries(Calvexa
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        ${CMAKE_DL_LIBS}
        qv_fftw3f)

# FFTW's symbols stay inside the bundle: a host that loads FFTW itself must
# neither take our calls nor share our planner.
get_filename_component(qv_fftw3f_archive ${QV_FFTW3F_STATIC_LIBRARY} NAME)
target_link_options(Calvexa_VST3 PRIVATE "LINKER:--exclude-libs,${qv_fftw3f_archive}")

include(${CMAKE_SOURCE_DIR}/cmake/BinaryData.cmake OPTIONAL)

# Gives `target` the shared code's headers, definitions and library.
function(qv_use_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Calvexa,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Calvexa,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE Calvexa qv_warnings)
endfunction()
