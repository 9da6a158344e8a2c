# The layers of the code as build targets, from the bottom up:
#
#   qv_platform   platform/          the platform seams (HID backends, simulated unit)
#   qv_core       modules/qv_core    parameter framework, command queue, text, hand-offs
#   qv_hid        modules/qv_hid     HID device layer and hardware parameters
#   qv_meters     modules/qv_meters  FFT engine, analyser maths, chart builder and ruler
#   qv_gui        modules/qv_gui     widgets, animator, shadows, look-and-feel base
#   qv_history    source/parameters/history  the undo history, which knows the store
#                                    only through the owner interface it declares
#   qv_parameters source/parameters  the parameter store, catalogue, snapshots, linkers
#   qv_curves     source/curves      the analog circuit models behind the response curves
#   qv_hardware   source/hardware    the frame codecs and the sync bridge with its unit manager
#                                    (beside the curves: neither sees the other)
#   qv_processor  source/processor   the plug-in instance, its audio path, state and presets
#   qv_model      (no sources)       the product code that needs no window: the processor
#                                    and the curves
#   qv_gui_theme    source/gui/theme     the product's look, fonts, colours and hint texts
#   qv_gui_graph    source/gui/graph     the response-curve tree
#   qv_gui_analyser source/gui/analyser  the spectrum analyser's view and settings window
#   qv_gui_chart    source/gui/chart     the chart: handles, read-outs, panel, meters
#                                        (above both the graph and the analyser)
#   qv_gui_params   source/gui/params    the band-controls panel
#   qv_editor       source/gui/editor    the editor window, menus and header
#   Calvexa         source/plugin        the plug-in itself (cmake/Plugin.cmake)
#
# Each layer is a static library whose sources are the *.cpp files found under
# its folders, so a new file joins its layer without a change here; a folder
# that is a layer of its own (declared first) is left out of the layers whose
# folders hold it. A layer sees only its own headers and those of the layers
# it links: its folders are offered to the compiler through a folder of links
# under the build tree (include/<layer>/<name> -> the source folder), never
# through a parent folder shared with other layers. An include that climbs a
# layer, or reaches one beside it, therefore fails to compile, and such a call
# fails to link; tests/layers proves it for the edges that once made circles.
include_guard(GLOBAL)

# qv_add_layer(<target> [FOLDERS <dir>...] [PREFIX <dir>] [ROOTS <dir>...] [LINKS <target>...])
#   FOLDERS  folders (relative to the source tree) included as <last path part>/...
#   PREFIX   FOLDERS are included as <PREFIX>/<last path part>/... instead (the
#            editor's layers, each one folder of source/gui, are included as gui/...)
#   ROOTS    folders (relative to the source tree) whose subfolders are included as they stand
#   LINKS    the layers and libraries this layer may use
function(qv_add_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "FOLDERS;ROOTS;LINKS")

    set(include_root ${CMAKE_BINARY_DIR}/include/${target})
    set(link_root ${include_root})
    if (arg_PREFIX)
        set(link_root ${include_root}/${arg_PREFIX})
    endif()
    # A build tree configured before the layer took a PREFIX holds a link in its
    # place; links made through it would land in the source tree.
    if (IS_SYMLINK ${link_root})
        file(REMOVE ${link_root})
    endif()
    file(MAKE_DIRECTORY ${link_root})
    set(globs)

    foreach (folder IN LISTS arg_FOLDERS)
        get_filename_component(name ${folder} NAME)
        if (NOT IS_SYMLINK ${link_root}/${name})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link_root}/${name} SYMBOLIC)
        endif()
        list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    endforeach()

    foreach (root IN LISTS arg_ROOTS)
        list(APPEND globs ${CMAKE_SOURCE_DIR}/${root}/*.cpp)
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})

    # A folder inside this one that an earlier layer holds is that layer's.
    get_property(held GLOBAL PROPERTY qv_layer_folders)
    foreach (folder IN LISTS held)
        string(REGEX REPLACE "([.+])" "\\\\\\1" folder_pattern ${CMAKE_SOURCE_DIR}/${folder}/)
        list(FILTER sources EXCLUDE REGEX "^${folder_pattern}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY qv_layer_folders ${arg_FOLDERS})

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

# The product code that needs no window, one layer per folder. The hardware
# link reports to its owner through an interface it declares itself, so it
# never sees the plug-in instance; tests/layers holds the probes that keep
# each of these layers below the ones it must not see. The undo history is a
# folder of the parameters and a layer of its own below them.
qv_add_layer(qv_history    FOLDERS source/parameters/history PREFIX parameters LINKS qv_core)
qv_add_layer(qv_parameters FOLDERS source/parameters LINKS qv_history qv_core qv_hid)
qv_add_layer(qv_curves     FOLDERS source/curves     LINKS qv_parameters)
qv_add_layer(qv_hardware   FOLDERS source/hardware   LINKS qv_parameters qv_hid)
qv_add_layer(qv_processor  FOLDERS source/processor  LINKS qv_hardware qv_meters)

add_library(qv_model INTERFACE)
target_link_libraries(qv_model INTERFACE qv_processor qv_curves)

# The editor, one layer per folder of source/gui. Only the editor itself sees
# the processor and the hardware link; the layers below it know the parameters
# (and the graph and the analyser the curves). The graph never sees the
# chart (the chart hands its handles to the graph's part nodes through the
# graph's GraphNodeHandle), and the analyser sees neither the chart nor the
# editor; tests/layers holds the probes that keep it so.
#            layer           its folder, included as gui/<name>   the layers it may use
qv_add_layer(qv_gui_theme    FOLDERS source/gui/theme    PREFIX gui LINKS qv_parameters qv_gui)
qv_add_layer(qv_gui_graph    FOLDERS source/gui/graph    PREFIX gui LINKS qv_gui_theme qv_curves)
qv_add_layer(qv_gui_analyser FOLDERS source/gui/analyser PREFIX gui LINKS qv_gui_theme qv_curves qv_meters)
qv_add_layer(qv_gui_chart    FOLDERS source/gui/chart    PREFIX gui LINKS qv_gui_graph qv_gui_analyser)
qv_add_layer(qv_gui_params   FOLDERS source/gui/params   PREFIX gui LINKS qv_gui_chart)
qv_add_layer(qv_editor       FOLDERS source/gui/editor   PREFIX gui LINKS qv_gui_params qv_gui_analyser qv_model)
# The version the main menu shows is the project's.
target_compile_definitions(qv_editor PRIVATE QV_PRODUCT_VERSION="${PROJECT_VERSION}")
