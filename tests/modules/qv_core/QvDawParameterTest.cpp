#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "qv_core/params/QvDawParameter.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include <thread>

using juce::QvParamsManager;

namespace
{

struct StoreWrites : QvParamsManager
{
    struct Write
    {
        AutomatableParamListener* source;
        int id;
        float value;
        bool onMessageThread;
    };

    std::vector<Write> writes;

    void setParamValue (AutomatableParamListener* source, int id, float value) override
    {
        writes.push_back ({ source, id, value, juce::MessageManager::existsAndIsCurrentThread() });
        QvParamsManager::setParamValue (source, id, value);
    }
};

struct TestInstance : juce::QvPluginInstance
{
    explicit TestInstance (std::unique_ptr<QvParamsManager> s)
        : QvPluginInstance (BusesProperties(), std::move (s)) {}

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
};

struct HostListener : juce::AudioProcessorParameter::Listener
{
    std::vector<float> values;
    std::vector<bool> gestures;
    void parameterValueChanged (int, float v) override { values.push_back (v); }
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
};

struct DawParameterFixture : ::testing::Test
{
    DawParameterFixture()
    {
        auto s = std::make_unique<StoreWrites>();
        store = s.get();
        level = new juce::QvDawParameter (*s, 0, "OUT LEVEL L", juce::NormalisableRange<double> (-10.0, 10.0, 0.5), 0.0f, {});
        mode = new juce::QvDawParameterChoice (*s, 1, "EQ MODE", { "STEREO", "MS MODE", "DUAL MONO" }, 0, {});
        engage = new juce::QvDawParameterBool (*s, 2, "ENGAGE L", true, {});
        s->addHostParameter (level);
        s->addHostParameter (mode);
        s->addHostParameter (engage);

        instance = std::make_unique<TestInstance> (std::move (s));
        level->addListener (&host);
    }

    ~DawParameterFixture() override { level->removeListener (&host); }

    StoreWrites* store = nullptr;
    juce::QvDawParameter* level = nullptr;
    juce::QvDawParameterChoice* mode = nullptr;
    juce::QvDawParameterBool* engage = nullptr;
    std::unique_ptr<TestInstance> instance;
    HostListener host;
};

} // namespace

TEST_F (DawParameterFixture, registersInIndexOrderWithDefaults)
{
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 3);
    EXPECT_EQ (params[0]->getName (100), "OUT LEVEL L");
    EXPECT_EQ (params[2]->getName (100), "ENGAGE L");
    EXPECT_FLOAT_EQ (level->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (engage->getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (store->getParamValue (0), 0.0f);
    EXPECT_FLOAT_EQ (store->getParamValue (2), 1.0f);
}

TEST_F (DawParameterFixture, aHostWriteOfTheHeldValuePostsNothing)
{
    level->setValue (level->getValue());
    EXPECT_FALSE (level->hasPendingHostWrite());

    qv_test::runMessageLoopFor (30);
    EXPECT_TRUE (store->writes.empty());
}

TEST_F (DawParameterFixture, hostWritesCoalesceIntoOneStoreWriteOnTheMessageThread)
{
    std::thread hostThread ([this] {
        for (int i = 1; i <= 10; ++i)
            level->setValue ((float) i / 10.0f);
    });
    hostThread.join();

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! store->writes.empty(); }));
    qv_test::runMessageLoopFor (30);

    ASSERT_EQ (store->writes.size(), 1u);
    EXPECT_EQ (store->writes[0].source, level);
    EXPECT_FLOAT_EQ (store->writes[0].value, 10.0f);
    EXPECT_TRUE (store->writes[0].onMessageThread);
}

TEST_F (DawParameterFixture, aStoreChangeReachesTheHostOnceAndNeverComesBack)
{
    store->setParamValue (nullptr, 0, 5.2f); // snapped to 5.0 for the host

    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values[0], 0.75f);
    EXPECT_FALSE (level->hasPendingHostWrite());

    qv_test::runMessageLoopFor (30);
    EXPECT_EQ (store->writes.size(), 1u);
}

TEST_F (DawParameterFixture, storeGesturesReachTheHostAsPairs)
{
    store->beginParamGesture (nullptr, 0);
    store->beginParamGesture (nullptr, 0);
    store->endParamGesture (nullptr, 0);
    store->endParamGesture (nullptr, 0);

    EXPECT_EQ (host.gestures, (std::vector<bool> { true, false }));
}

TEST_F (DawParameterFixture, hostTextsAndTypedTexts)
{
    EXPECT_FLOAT_EQ (level->getValueForText ("+ 3,5"), (float) ((3.5 + 10.0) / 20.0));
    EXPECT_FLOAT_EQ (level->getValueForText ("abc"), 0.5f); // 0 dB
    EXPECT_FLOAT_EQ (level->getValueForText ("99"), 1.0f);   // clamped
    EXPECT_EQ (level->getText (0.75f, 10), "5.00");

    EXPECT_FLOAT_EQ (mode->getValueForText ("MS MODE"), 0.5f);
    EXPECT_FLOAT_EQ (mode->getValueForText ("ms mode"), 0.0f);
    EXPECT_EQ (mode->getText (1.0f, 10), "DUAL MONO");
    EXPECT_EQ (engage->getText (0.0f, 10), "OFF");
    EXPECT_EQ (engage->getText (1.0f, 10), "ON");
    EXPECT_TRUE (engage->isBoolean());
    EXPECT_EQ (mode->getNumSteps(), 3);
}

TEST_F (DawParameterFixture, nonFiniteHostValuesNeverReachTheStore)
{
    level->setValue (std::numeric_limits<float>::quiet_NaN());
    level->setValue (std::numeric_limits<float>::infinity());
    qv_test::runMessageLoopFor (30);

    EXPECT_TRUE (store->writes.empty());
    EXPECT_FLOAT_EQ (level->getValue(), 0.5f);
}
