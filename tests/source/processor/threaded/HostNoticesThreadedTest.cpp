// The notices that tell a host the store's values, met by host writes made
// on other threads. JUCE's VST3 client takes every notice it is given on the
// message thread over as the parameter's newest value: it sets the
// parameter to it and passes it to the host as an edit, which the host sends
// back. A notice that a host write overtook must not leave the host, the
// store or the chunk with the older value. Meant to be run under
// ThreadSanitizer as well.

#include <gtest/gtest.h>
#include <qv_test/MessageLoop.h>

#include "StateTestHelpers.h"
#include "processor/PluginInstance.h"

#include <functional>
#include <mutex>
#include <thread>

namespace
{
using namespace ParamData;

/**
    A parameter's notices as JUCE's VST3 client handles those it is given on
    the message thread (while the host does not play): it sets the parameter
    to the value it was told when the parameter reads another one, telling
    the other listeners but not itself, and passes the value to the host as
    an edit (performEdit), which the host takes over as its newest value.
*/
struct VstClientEar : juce::AudioProcessorParameter::Listener
{
    explicit VstClientEar (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~VstClientEar() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override
    {
        // Notices from other threads go to the audio thread's output queue.
        if (settingValue || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        const std::lock_guard<std::mutex> guard (lock);
        const auto before = parameter.getValue();

        if (before != value)
        {
            const juce::ScopedValueSetter<bool> setting (settingValue, true);
            parameter.setValueNotifyingHost (value);
        }

        // A host write overtook the notice: the parameter read another value.
        // Taking the notice's value over then put an older value over it.
        if (before != value && parameter.getValue() == value)
            ++olderValuesTakenOver;

        if (before != value)
            ++overtakenNotices;

        hostValue = value;
        ++edits;
    }

    void parameterGestureChanged (int, bool) override {}

    /** A host write, as the host makes it (and then knows it wrote). */
    void hostWrites (float value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        parameter.setValue (value);
        hostValue = value;
    }

    float valueTheHostHolds()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return hostValue;
    }

    juce::AudioProcessorParameter& parameter;
    bool settingValue = false; // the client's own flag: no notice of its own setting
    std::mutex lock;           // the host's bookkeeping
    float hostValue = parameter.getValue();
    int edits = 0, overtakenNotices = 0, olderValuesTakenOver = 0;
};

/** Runs `write` once, on a host thread, from inside the first notice it
    hears: a host write that lands between the store's announcement and the
    notice the client gets. Added after the client's ear, it hears the
    notice first (the framework tells listeners last-added first). */
struct WriteDuringTheNotice : juce::AudioProcessorParameter::Listener
{
    WriteDuringTheNotice (juce::AudioProcessorParameter& p, std::function<void()> w)
        : parameter (p)
        , write (std::move (w))
    {
        parameter.addListener (this);
    }

    ~WriteDuringTheNotice() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        if (std::exchange (written, true) || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        std::thread host (write);
        host.join();
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    const std::function<void()> write;
    bool written = false;
};


/** What has the store tell the host a value of EQ1 L gain. */
struct NoticeCase
{
    const char* name;
    int hostWritesBefore; // host writes that the case itself makes
    std::function<void (CalvexaParamsManager&, juce::QvDawParameter&)> tellTheHost;
};

void PrintTo (const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

const NoticeCase noticeCases[] = {
    { "anEditorChange", 0, [] (CalvexaParamsManager& m, juce::QvDawParameter&) {
         m.beginParamGesture (nullptr, idEq1GainL);
         m.setParamValue (nullptr, idEq1GainL, -3.0f);
         m.endParamGesture (nullptr, idEq1GainL);
     } },

    // A host write between two legal steps: the host is told the step.
    { "theStepOfAnOffStepHostWrite", 1, [] (CalvexaParamsManager&, juce::QvDawParameter& parameter) {
         const auto step = state_test::stepOf (parameter, -3.0f);
         parameter.setValue (step + 0.001f);
         parameter.forwardPendingHostWrite();
     } },
};

class HostNoticeOvertaken : public ::testing::TestWithParam<NoticeCase>
{
};
} // namespace

// A host write lands while the host is told the store's older value. The
// client's setting of that older value is not taken for a host write, and
// the host hears its own write's value at once: host, store and chunk end
// with the write, which counts once.
TEST_P (HostNoticeOvertaken, theHostWriteSurvivesAtTheHostInTheStoreAndInTheChunk)
{
    const auto& c = GetParam();
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    auto& parameter = *m.getHostParameter (idEq1GainL);
    const auto written = 4.5f;
    const auto writesBefore = parameter.getNumHostWritesMade();

    VstClientEar client (parameter);
    WriteDuringTheNotice meanwhile (parameter, [&] { client.hostWrites (state_test::stepOf (parameter, written)); });

    c.tellTheHost (m, parameter);
    ASSERT_TRUE (meanwhile.written) << "the host was told nothing";
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! parameter.hasPendingHostWrite(); }));
    qv_test::runMessageLoopFor (30);

    auto expected = m.getSavedSettings();
    expected.rows[0][idEq1GainL] = written;

    EXPECT_EQ (client.valueTheHostHolds(), state_test::stepOf (parameter, written));
    EXPECT_EQ (parameter.getValue(), state_test::stepOf (parameter, written));
    EXPECT_EQ (m.getParamValue (idEq1GainL), written);
    EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (expected));
    EXPECT_EQ (client.olderValuesTakenOver, 0);
    EXPECT_EQ (parameter.getNumHostWritesMade(), writesBefore + (juce::uint32) c.hostWritesBefore + 1) << "the client's setting counted as a host write";
    EXPECT_EQ (m.getGestureDepth (idEq1GainL), 0);
}

INSTANTIATE_TEST_SUITE_P (HostNotices, HostNoticeOvertaken, ::testing::ValuesIn (noticeCases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

// A host writes a parameter every millisecond while the store changes the
// same parameter about as often. No notice that the client takes over puts a
// value older than a host write over it, and once both stop and the loop
// settles, host, store and chunk hold one value.
TEST (HostNoticesThreaded, aHostWritingWhileTheStoreChangesTheSameParameterEndsInAgreement)
{
    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    auto& parameter = *m.getHostParameter (idEq1GainL);
    VstClientEar client (parameter);

    // DUAL MONO: the stereo linker mirrors nothing to the other channel.
    m.setParamValue (nullptr, idEqMode, 2.0f);
    qv_test::drainMessageQueue();

    // The host's values and the store's are apart: what ends where shows.
    const float hostGains[] = { 4.5f, 6.0f, 7.5f };
    const float storeGains[] = { -3.0f, -4.5f, -6.0f };

    std::atomic<bool> stop { false };
    std::atomic<int> hostWrites { 0 };
    std::thread host ([&] {
        for (int i = 0; ! stop; ++i)
        {
            client.hostWrites (state_test::stepOf (parameter, hostGains[i % 3]));
            ++hostWrites;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The store takes the host's writes as the collector's tick does, and
    // changes the value right after: a notice goes out whenever no host
    // write waits, and host writes land while it does.
    int storeChanges = 0;
    const auto until = juce::Time::getMillisecondCounter() + 1500;

    while (juce::Time::getMillisecondCounter() < until)
    {
        instance.collectHostWritesNow();
        m.setParamValue (nullptr, idEq1GainL, storeGains[storeChanges++ % 3]);
    }

    stop = true;
    host.join();
    ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return ! parameter.hasPendingHostWrite(); }));
    qv_test::runMessageLoopFor (50);

    EXPECT_GT (hostWrites.load(), 100);
    EXPECT_GT (storeChanges, 100);
    EXPECT_EQ (client.olderValuesTakenOver, 0) << "of " << client.edits << " notices, " << client.overtakenNotices << " overtaken by a host write";

    const auto hostHolds = client.valueTheHostHolds();
    auto expected = m.getSavedSettings();
    expected.rows[0][idEq1GainL] = parameter.normalisedToReal (hostHolds);

    EXPECT_EQ (parameter.getValue(), hostHolds);
    EXPECT_EQ (state_test::stepOf (parameter, m.getParamValue (idEq1GainL)), hostHolds);
    EXPECT_EQ (state_test::chunkOf (instance), state_test::chunkOf (expected));
}
