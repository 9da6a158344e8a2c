#include "LinkTestSupport.h"
#include "parameters/ParameterTools.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

// How late a knob turned on the unit reaches the host, and a host's value
// reaches the unit, after the link has been idle, through the real HID thread
// and a streaming simulated unit. The knob's delay is also given from the
// moment the unit sends the frame that carries it, which leaves out the wait
// for the unit's next frame of that bank. The figures are printed (and
// recorded as test properties); only their arrival is checked here, since
// timing is measured, not asserted, on a shared machine.

using namespace link_test;
namespace pd = ParamData;

namespace
{
constexpr int eq1GainLByte = 11;
constexpr int idleSpellMs = 250;
constexpr int framesPerCycle = 3; // main, bank A, bank B
constexpr int samples = 12;

int gainPosition (float db)
{
    return ParameterTools::nearestEntryPosition (pd::eq_GainArray.data(), (int) pd::eq_GainArray.size(), juce::roundToInt (db * 10.0f));
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

struct Figures
{
    std::vector<double> ms;

    double median()
    {
        std::sort (ms.begin(), ms.end());
        return ms.empty() ? 0.0 : ms[ms.size() / 2];
    }

    double worst() const { return ms.empty() ? 0.0 : *std::max_element (ms.begin(), ms.end()); }
};

/** Notes the time at which the host hears a value of one parameter. */
struct ArrivalListener : juce::AudioProcessorListener
{
    explicit ArrivalListener (int index)
        : watched (index) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index == watched)
            arrivedAt = nowMs();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    const int watched;
    std::atomic<double> arrivedAt { 0.0 };
};

/** A streaming unit that notes when it sends the first bank-A settings
    frame whose byte holds the value watched for (on the HID thread, which
    takes the frame at that moment). */
struct StampingUnit : qvhid::SimulatedUnit
{
    StampingUnit()
        : SimulatedUnit (UnitUsbIds::vendorId, UnitUsbIds::productId, demoSerialNumber) {}

    void watchFor (int byte, std::uint8_t value)
    {
        watchedByte = byte;
        watchedValue = value;
        sentAt = 0.0;
    }

    int nextStreamedReport (double now, std::uint8_t* report) override
    {
        const auto length = SimulatedUnit::nextStreamedReport (now, report);

        if (length > 0 && report[0] == 1 && report[watchedByte.load()] == watchedValue.load() && sentAt.load() == 0.0)
            sentAt = nowMs();

        return length;
    }

    std::atomic<int> watchedByte { 0 };
    std::atomic<std::uint8_t> watchedValue { 0 };
    std::atomic<double> sentAt { 0.0 };
};

class LinkLatencyThreaded : public LinkFixture
{
};
} // namespace

TEST_F (LinkLatencyThreaded, knobToHostAndHostToUnitAfterAnIdleSpell)
{
    auto unit = std::make_shared<StampingUnit>();
    unit->startStreaming (framePeriodMs);
    qvhid::SimulatedHidBus::getInstance().plug (unit);
    auto& instance = addInstance();
    ASSERT_TRUE (waitForProbedUnits (1));
    ASSERT_TRUE (connect (instance));
    qv_test::runMessageLoopFor (1500); // every value pushed at connect echoed

    ArrivalListener arrival (pd::idEq1GainL);
    instance.addListener (&arrival);
    Figures knobToHost, frameToHost, hostToUnit;

    // Each change starts at a random point of the unit's cycle of three
    // frames, so that the figures do not depend on where the previous
    // sample left the stream.
    juce::Random phase (32);

    for (int i = 0; i < samples; ++i)
    {
        // A knob turned on the unit after a quiet spell.
        qv_test::runMessageLoopFor (idleSpellMs + phase.nextInt (framesPerCycle * framePeriodMs));
        const auto knobDb = i % 2 == 0 ? 4.0f : -4.0f;
        arrival.arrivedAt = 0.0;
        unit->watchFor (eq1GainLByte, (std::uint8_t) gainPosition (knobDb));
        const auto turnedAt = nowMs();
        unit->turnKnob (eq1GainLByte, (std::uint8_t) gainPosition (knobDb));
        ASSERT_TRUE (qv_test::runMessageLoopUntil ([&] { return arrival.arrivedAt.load() > 0.0; }, 3000));
        knobToHost.ms.push_back (arrival.arrivedAt.load() - turnedAt);
        frameToHost.ms.push_back (arrival.arrivedAt.load() - unit->sentAt.load());

        // A host's automation point after a quiet spell, written on a host
        // thread; a watcher notes when the unit holds it.
        qv_test::runMessageLoopFor (idleSpellMs + 300 + phase.nextInt (framesPerCycle * framePeriodMs)); // the knob's gesture has closed
        const auto hostDb = i % 2 == 0 ? 6.0f : -6.0f;
        auto* hostParam = dynamic_cast<juce::QvDawParameter*> (instance.getParameters()[pd::idEq1GainL]);
        ASSERT_NE (hostParam, nullptr);
        const auto target = (std::uint8_t) gainPosition (hostDb);
        std::atomic<double> heldAt { 0.0 };
        const auto writtenAt = nowMs();

        std::thread hostThread ([&] { hostParam->setValue ((float) hostParam->getNormalisableRange().convertTo0to1 (hostDb)); });
        std::thread watcher ([&] {
            while (nowMs() - writtenAt < 3000.0)
            {
                if (unit->getSettingsFrame (0)[eq1GainLByte] == target)
                {
                    heldAt = nowMs();
                    return;
                }

                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

        const auto held = qv_test::runMessageLoopUntil ([&] { return heldAt.load() > 0.0; }, 3000);
        hostThread.join();
        watcher.join();
        ASSERT_TRUE (held);
        hostToUnit.ms.push_back (heldAt.load() - writtenAt);
    }

    instance.removeListener (&arrival);

    std::cout << "knob to host: median " << knobToHost.median() << " ms, worst " << knobToHost.worst() << " ms; "
              << "its frame to host: median " << frameToHost.median() << " ms, worst " << frameToHost.worst() << " ms; "
              << "host to unit: median " << hostToUnit.median() << " ms, worst " << hostToUnit.worst() << " ms "
              << "(unit frames every " << framePeriodMs << " ms, " << samples << " samples each after "
              << idleSpellMs << " ms idle)" << std::endl;
    RecordProperty ("knobToHostMedianMs", juce::String (knobToHost.median(), 1).toStdString());
    RecordProperty ("knobToHostWorstMs", juce::String (knobToHost.worst(), 1).toStdString());
    RecordProperty ("frameToHostMedianMs", juce::String (frameToHost.median(), 1).toStdString());
    RecordProperty ("frameToHostWorstMs", juce::String (frameToHost.worst(), 1).toStdString());
    RecordProperty ("hostToUnitMedianMs", juce::String (hostToUnit.median(), 1).toStdString());
    RecordProperty ("hostToUnitWorstMs", juce::String (hostToUnit.worst(), 1).toStdString());
}
