#pragma once

#include "qv_core/params/QvDawParameter.h"

namespace juce
{

/**
    The toolkit's audio-processor base of a plug-in instance: it owns the
    parameter store and registers the store's host parameters with the
    framework, in index order, so that the host's parameter index equals the
    automatable index.
*/
class QvPluginInstance : public AudioProcessor
{
public:
    QvPluginInstance (const BusesProperties& layout, std::unique_ptr<QvParamsManager> store);
    ~QvPluginInstance() override;

    using AudioProcessor::processBlock;

    const String getName() const override { return "QV Calvexa"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (AudioBuffer<float>&, MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const String getProgramName (int) override { return {}; }
    void changeProgramName (int, const String&) override {}
    void getStateInformation (MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    QvParamsManager& getParamsManager() const noexcept { return *paramsManager; }

    /** Message thread: forwards host writes that are still waiting for the
        collector's next tick. */
    void collectHostWritesNow()
    {
        if (hostWriteCollector != nullptr)
            hostWriteCollector->collectNow();
    }

protected:
    /** Any thread: from now on host writes are no longer forwarded to the
        store, and none is being forwarded on another thread when this
        returns. The derived destructor calls it first, so that the message
        thread does not change the store while the instance's parts go. */
    void stopCollectingHostWrites() { hostWriteCollector.reset(); }

private:
    std::unique_ptr<QvParamsManager> paramsManager;
    std::unique_ptr<QvHostParameterCollector> hostWriteCollector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvPluginInstance)
};

} // namespace juce
