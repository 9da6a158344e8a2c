/*
 * Gives the host a processor with one stereo input and one stereo output that changes no audio;
 * createPluginFilter makes a new one each time it is called. It has one program, no editor and no
 * MIDI, and its state calls save and restore nothing.
 */
#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder processor until the plug-in instance lands: passes audio through.
namespace
{
class PassThroughProcessor final : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                           .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    using AudioProcessor::processBlock;
    const juce::String getName() const override { return "QV Calvexa"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The buffer is left as it is, so output equals input: JUCE hands in one buffer that holds the
    // input channels and takes back the output.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "QV Calvexa"; }
    void changeProgramName (int, const juce::String&) override {}
    // Leaves the block untouched, so a saved session holds no state for this processor.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The JUCE wrapper that calls this owns and deletes the new instance.
    return new PassThroughProcessor();
}
