# Developer tools built beside the plug-in.
#
# qv_host: a console host on JUCE's own VST3 hosting. It has its own copy of
# JUCE and does not link the plug-in's shared code: it sees the plug-in only
# through the built bundle, as any host does.
#
#   qv_host [--sample-rate <Hz>] [--block-size <samples>] [--blocks <count>] <bundle.vst3>

include(${CMAKE_CURRENT_LIST_DIR}/JuceVst3Host.cmake)

juce_add_console_app(qv_host
    PRODUCT_NAME "qv_host"
    VERSION ${PROJECT_VERSION})

qv_configure_juce_vst3_host(qv_host)
qv_add_host_sources(qv_host
    ${CMAKE_SOURCE_DIR}/tools/qv_host/Main.cpp
    ${CMAKE_SOURCE_DIR}/tools/qv_host/PluginLoader.cpp)

# The bundle qv_host is usually pointed at.
add_dependencies(qv_host Calvexa_VST3)

# qv_link_demo: the hardware link at work against a simulated unit. It links
# the shared code, because the simulated unit lives in-process.
add_executable(qv_link_demo ${CMAKE_SOURCE_DIR}/tools/qv_link_demo/Main.cpp)
target_link_libraries(qv_link_demo PRIVATE qv_model qv_warnings)
qv_use_test_flavour(qv_link_demo)
if (QV_BUILD_TESTS)
    add_test(NAME LinkDemo.runsAgainstTheSimulatedUnit COMMAND qv_link_demo)
    set_tests_properties(LinkDemo.runsAgainstTheSimulatedUnit PROPERTIES LABELS model)
endif()
