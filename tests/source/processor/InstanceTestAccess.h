#pragma once

#include "processor/PluginInstance.h"

/** What the tests of the processor reach inside an instance: its host state
    calls. One definition for every test file of a suite. */
struct CalvexaPluginInstance::TestAccess
{
    static HostStateCalls& hostState (CalvexaPluginInstance& instance) { return instance.hostState; }
};
