#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>
#include "qv_core/params/QvDawParameter.h"
#include "qv_core/plugin/QvPluginInstance.h"
#include <atomic>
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
    std::atomic<bool> hostStateCallUnderway { false };

    bool isHostStateCallUnderway() const override { return hostStateCallUnderway; }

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

// A host write that the store has not taken yet when the store announces
// another value (an edit made on the message thread meanwhile) is the newer
// one: the host's side keeps it, and the store takes it next.
TEST_F (DawParameterFixture, aHostWriteWaitingWhenTheStoreAnnouncesAValueIsNotOverwritten)
{
    level->setValue (0.75f); // 5 dB, not collected yet
    store->setParamValue (nullptr, 0, -2.0f);

    EXPECT_FLOAT_EQ (level->getValue(), 0.75f);
    EXPECT_TRUE (level->hasPendingHostWrite());
    EXPECT_TRUE (host.values.empty()) << "the host was told a value older than its own write";

    EXPECT_TRUE (level->forwardPendingHostWrite());
    EXPECT_FLOAT_EQ (store->getParamValue (0), 5.0f);
    EXPECT_FLOAT_EQ (level->getValue(), 0.75f);

    // Taken, the write no longer holds the store's changes back.
    store->setParamValue (nullptr, 0, -2.0f);
    EXPECT_FLOAT_EQ (level->getValue(), 0.4f);
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values[0], 0.4f);
}

TEST_F (DawParameterFixture, storeGesturesReachTheHostAsPairs)
{
    store->beginParamGesture (nullptr, 0);
    store->beginParamGesture (nullptr, 0);
    store->endParamGesture (nullptr, 0);
    store->endParamGesture (nullptr, 0);

    EXPECT_EQ (host.gestures, (std::vector<bool> { true, false }));
}

// While the store holds host gestures back (a host restoring a state), a
// gesture begun is not shown to the host, and neither is its end; one shown
// before is ended. The host never hears an end without its begin.
TEST_F (DawParameterFixture, heldGesturesReachTheHostAsPairsOrNotAtAll)
{
    struct Case
    {
        const char* what;
        bool heldAtBegin, heldAtEnd;
        std::vector<bool> heard;
    };

    const Case cases[] = {
        { "not held", false, false, { true, false } },
        { "held throughout", true, true, {} },
        { "held from before the begin until before the end", true, false, {} },
        { "held from after the begin", false, true, { true, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.gestures.clear();

        store->holdHostGestures (c.heldAtBegin);
        store->beginParamGesture (nullptr, 0);
        store->holdHostGestures (c.heldAtEnd);
        store->endParamGesture (nullptr, 0);
        store->holdHostGestures (false);

        EXPECT_EQ (host.gestures, c.heard);
    }
}

TEST_F (DawParameterFixture, hostTextsAndTypedTexts)
{
    EXPECT_FLOAT_EQ (level->getValueForText ("+ 3,5"), (float) ((3.5 + 10.0) / 20.0));
    EXPECT_FLOAT_EQ (level->getValueForText ("abc"), 0.5f); // 0 dB
    EXPECT_FLOAT_EQ (level->getValueForText ("99"), 1.0f);  // clamped
    EXPECT_EQ (level->getText (0.75f, 10), "5.00");

    EXPECT_FLOAT_EQ (mode->getValueForText ("MS MODE"), 0.5f);
    EXPECT_FLOAT_EQ (mode->getValueForText ("ms mode"), 0.0f);
    EXPECT_EQ (mode->getText (1.0f, 10), "DUAL MONO");
    EXPECT_EQ (engage->getText (0.0f, 10), "OFF");
    EXPECT_EQ (engage->getText (1.0f, 10), "ON");
    EXPECT_TRUE (engage->isBoolean());
    EXPECT_EQ (mode->getNumSteps(), 3);
}

TEST_F (DawParameterFixture, nonFiniteHostValuesNeverReachTheStoreAndAreAnswered)
{
    level->setValue (std::numeric_limits<float>::quiet_NaN());
    level->setValue (std::numeric_limits<float>::infinity());
    instance->collectHostWritesNow();

    EXPECT_TRUE (store->writes.empty());
    EXPECT_FLOAT_EQ (level->getValue(), 0.5f);
    EXPECT_EQ (host.values, std::vector<float> { 0.5f }) << "the host is told the value that stands";
}

// A host that queues the plug-in's notices may hand the last one back after
// a restore of its state, on the thread it restores on. The guard against
// that lasts a bounded number of the collector's ticks once no state call
// is under way, and a restore on the message thread leaves none.
TEST_F (DawParameterFixture, theGuardOfARestoreLastsABoundedNumberOfTicksAfterTheCall)
{
    struct Case
    {
        const char* what;
        int ticksDuringTheCall, ticksAfterIt;
        bool laterRestoreOnTheMessageThread, handBackTaken;
    };

    constexpr auto lifetime = juce::QvDawParameter::guardTicksAfterCalls;
    const Case cases[] = {
        { "no tick counts while the call is under way", 3 * lifetime, lifetime - 1, false, false },
        { "it ends after its ticks", 0, lifetime, false, true },
        { "a later restore on the message thread leaves none", 0, 0, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store->setParamValue (nullptr, 0, 5.0f); // heard by the host, which may queue it
        const auto notice = level->getValue();

        juce::WaitableEvent handBack;
        std::thread hostThread ([&] {
            handBack.wait();
            level->setValue (notice);
        });

        store->hostStateCallUnderway = true;
        level->beginHostStateRestore ({ hostThread.get_id(), juce::Time::getMillisecondCounterHiRes() });
        store->setParamValue (nullptr, 0, 0.0f); // the state
        const auto restored = level->getValue();

        for (int i = 0; i < c.ticksDuringTheCall; ++i)
            instance->collectHostWritesNow();

        store->hostStateCallUnderway = false;

        for (int i = 0; i < c.ticksAfterIt; ++i)
            instance->collectHostWritesNow();

        if (c.laterRestoreOnTheMessageThread)
            level->beginHostStateRestore ({ std::this_thread::get_id(), juce::Time::getMillisecondCounterHiRes() });

        store->writes.clear();
        host.values.clear();
        handBack.signal();
        hostThread.join();
        instance->collectHostWritesNow();

        if (c.handBackTaken)
        {
            EXPECT_FLOAT_EQ (store->getParamValue (0), 5.0f);
            EXPECT_EQ (store->writes.size(), 1u);
        }
        else
        {
            EXPECT_FLOAT_EQ (store->getParamValue (0), 0.0f);
            EXPECT_TRUE (store->writes.empty());
            EXPECT_EQ (host.values, std::vector<float> { restored }) << "answered with the value that stands";
        }
    }
}

// A host thread keeps writing while the message thread forwards its writes,
// drops them for restores and announces store values back: the host value
// and the store end up agreeing on the legal step of the last write.
TEST (HostWriteThreaded, hostWritesOverlapForwardingDroppingAndAnnouncing)
{
    auto s = std::make_unique<StoreWrites>();
    auto* store = s.get();
    auto* level = new juce::QvDawParameter (*s, 0, "OUT LEVEL L", juce::NormalisableRange<double> (-10.0, 10.0, 0.5), 0.0f, {});
    s->addHostParameter (level);
    TestInstance instance (std::move (s));

    std::atomic<bool> finished { false };
    std::thread hostThread ([&] {
        juce::Random random (7);

        for (int i = 0; i < 20000; ++i)
            level->setValue (random.nextFloat());

        finished = true;
    });

    int round = 0;

    while (! finished)
    {
        qv_test::runMessageLoopFor (1);

        switch (round++ % 3)
        {
        case 0: level->forwardPendingHostWrite(); break;
        case 1: // as a restore does: drop what waits, then announce the store's value
            level->discardPendingHostWrite();
            store->setParamValue (nullptr, 0, store->getParamValue (0));
            break;
        default: store->setParamValue (nullptr, 0, store->getParamValue (0)); break;
        }
    }

    hostThread.join();

    // Whatever the race left, the next writes land.
    level->setValue (0.0f);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store->getParamValue (0) == -10.0f; }));
    EXPECT_FLOAT_EQ (level->getValue(), 0.0f);
    level->setValue (0.81f);
    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return store->getParamValue (0) == 6.0f; }));
    EXPECT_FLOAT_EQ (level->getValue(), 0.8f);
    EXPECT_FLOAT_EQ (level->getValueInRealUnits(), store->getParamValue (0));
}

// A host write between two legal steps is snapped as it arrives, and the
// host is told the snapped value once the message thread has forwarded it.
TEST_F (DawParameterFixture, offStepHostWritesAreSnappedAndTheHostHearsTheStep)
{
    level->setValue (0.81f); // 6.2 dB: the step is 6.0 dB
    EXPECT_FLOAT_EQ (level->getValue(), 0.8f);

    ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! host.values.empty(); }));
    EXPECT_FLOAT_EQ (host.values.back(), 0.8f);
    ASSERT_EQ (store->writes.size(), 1u);
    EXPECT_FLOAT_EQ (store->writes[0].value, 6.0f);

    // Writing another off-step value of the same step changes nothing in the
    // store but still tells the host the step.
    host.values.clear();
    level->setValue (0.79f);
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([this] { return ! host.values.empty(); }));
    EXPECT_FLOAT_EQ (host.values.back(), 0.8f);
    EXPECT_EQ (store->writes.size(), 1u);

    // Choices and switches snap to a whole choice.
    mode->setValue (0.3f);
    engage->setValue (0.4f);
    EXPECT_FLOAT_EQ (mode->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (engage->getValue(), 0.0f);
}

TEST_F (DawParameterFixture, nonFiniteProportionsGiveAChoiceText)
{
    for (const auto proportion : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        EXPECT_TRUE (mode->getText (proportion, 10).isNotEmpty()) << proportion;
        EXPECT_TRUE (engage->getText (proportion, 10).isNotEmpty()) << proportion;
        EXPECT_TRUE (level->getText (proportion, 10).isNotEmpty()) << proportion;
    }

    EXPECT_EQ (mode->getText (std::numeric_limits<float>::quiet_NaN(), 10), "STEREO");
    EXPECT_EQ (mode->getText (std::numeric_limits<float>::infinity(), 10), "DUAL MONO");
}
