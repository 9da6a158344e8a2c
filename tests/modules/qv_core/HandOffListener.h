#pragma once

#include "qv_core/params/QvParamsManager.h"
#include <gtest/gtest.h>
#include <vector>

namespace qv_test
{

/** Records every value a hand-off delivers and checks it arrives on the message thread. */
struct CountingListener : juce::QvParamsManager::NonAutomatableParamListener
{
    std::vector<juce::var> values;
    void nonAutomatableParamValueChanged (int, juce::var value) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        values.push_back (value);
    }
};

} // namespace qv_test
