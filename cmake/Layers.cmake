# The layers of the code as build targets, from the bottom up:
#
#   qv_platform   platform/          the platform seams (HID backends, simulated unit)
#   qv_core       modules/qv_core    parameter framework, command queue, text, hand-offs
#   qv_hid        modules/qv_hid     HID device layer and hardware parameters
#   qv_meters     modules/qv_meters  FFT engine, analyser maths, chart builder and ruler
#   qv_gui        modules/qv_gui     widgets, animator, shadows, look-and-feel base
#   qv_model      source/parameters, source/processor, source/hardware, source/curves
#                                    the product code that needs no window
#   qv_editor     source/gui         the product's editor
#   Calvexa       source/plugin      the plug-in itself (cmake/Plugin.cmake)
#
# Each layer is a static library whose sources are the *.cpp files found under
# its folders, so a new file joins its layer without a change here. A layer
# sees only its own headers and those of the layers it links: its folders are
# offered to the compiler through a folder of links under the build tree
# (include/<layer>/<name> -> the source folder), never through a parent folder
# shared with other layers. An include that climbs a layer therefore fails to
# compile, and a call that climbs one fails to link.
include_guard(GLOBAL)

# qv_add_layer(<target> [FOLDERS <dir>...] [ROOTS <dir>...] [LINKS <target>...])
#   FOLDERS  folders (relative to the source tree) included as <last path part>/...
#   ROOTS    folders (relative to the source tree) whose subfolders are included as they stand
#   LINKS    the layers and libraries this layer may use
function(qv_add_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;ROOTS;LINKS")

    set(include_root ${CMAKE_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${include_root})
    set(globs)

    foreach (folder IN LISTS arg_FOLDERS)
        get_filename_component(name ${folder} NAME)
        if (NOT IS_SYMLINK ${include_root}/${name})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${include_root}/${name} SYMBOLIC)
        endif()
        list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    endforeach()

    foreach (root IN LISTS arg_ROOTS)
        list(APPEND globs ${CMAKE_SOURCE_DIR}/${root}/*.cpp)
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
    add_library(${target} STATIC ${sources})

    list(TRANSFORM arg_ROOTS PREPEND ${CMAKE_SOURCE_DIR}/)
    target_include_directories(${target} PUBLIC ${include_root} ${arg_ROOTS})
    target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE qv_warnings)
endfunction()

find_package(Threads REQUIRED)

qv_add_layer(qv_platform
    ROOTS platform
    LINKS ${CMAKE_DL_LIBS} Threads::Threads)

qv_add_layer(qv_core
    FOLDERS modules/qv_core
    LINKS qv_juce)

qv_add_layer(qv_hid
    FOLDERS modules/qv_hid
    LINKS qv_core qv_platform)

qv_add_layer(qv_gui
    FOLDERS modules/qv_gui
    LINKS qv_core)

qv_add_layer(qv_meters
    FOLDERS modules/qv_meters
    LINKS qv_core qv_gui qv_fftw3f)

qv_add_layer(qv_model
    FOLDERS source/parameters source/processor source/hardware source/curves
    LINKS qv_core qv_hid qv_meters)

qv_add_layer(qv_editor
    FOLDERS source/gui
    LINKS qv_model qv_gui)
