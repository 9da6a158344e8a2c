// qv_host: a small console host that loads a VST3 bundle the way a DAW does,
// prints what a host sees of it, runs audio through it and round-trips its
// state. Exit status 0 when every check passed, 1 when one failed, 2 for a
// usage error or a bundle that could not be loaded.

#include <cmath>
#include <iostream>

#include "PluginLoader.h"

namespace
{

// Defaults for a run: 8 full blocks of 512 samples at 48 kHz, plus one short block.
struct Options
{
    juce::File bundle;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int numBlocks = 8;
};

void printUsage()
{
    std::cerr << "usage: qv_host [--sample-rate <Hz>] [--block-size <samples>] [--blocks <count>] <bundle.vst3>\n";
}

// Each option takes the next argument as its value; the first argument not starting with "--"
// becomes the bundle, resolved against the working directory.
bool parseOptions (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Without a following value an option falls to the last branch and fails, as do an unknown
        // option and a second bundle path.
        const bool hasValue = i + 1 < args.size();

        if (arg == "--sample-rate" && hasValue)
            options.sampleRate = args[++i].getDoubleValue();
        else if (arg == "--block-size" && hasValue)
            options.blockSize = args[++i].getIntValue();
        else if (arg == "--blocks" && hasValue)
            options.numBlocks = args[++i].getIntValue();
        else if (! arg.startsWith ("--") && options.bundle == juce::File())
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
            return false;
    }

    // Non-numeric values parse to 0, so they fail here; sample rates below 8000 Hz are rejected
    // too.
    return options.bundle != juce::File() && options.sampleRate >= 8000.0 && options.blockSize > 0 && options.numBlocks > 0;
}

void printLine (const juce::String& text)
{
    std::cout << text << std::endl;
}

//==============================================================================
void printDescription (const juce::PluginDescription& description)
{
    printLine ("Plug-in:     " + description.name);
    printLine ("Vendor:      " + description.manufacturerName);
    printLine ("Version:     " + description.version);
    printLine ("Category:    " + description.category);
    printLine ("Format:      " + description.pluginFormatName + ", id " + juce::String::toHexString (description.uniqueId));
    printLine ("Channels:    " + juce::String (description.numInputChannels) + " in, " + juce::String (description.numOutputChannels) + " out");
}

void printBuses (juce::AudioPluginInstance& plugin)
{
    for (const bool isInput : { true, false })
    {
        const int count = plugin.getBusCount (isInput);
        printLine (juce::String (isInput ? "Input buses: " : "Output buses:") + " " + juce::String (count));

        for (int i = 0; i < count; ++i)
        {
            const auto* bus = plugin.getBus (isInput, i);
            // The last enabled layout is shown even for a disabled bus, marked as such at the end
            // of the line.
            const auto set = bus->getLastEnabledLayout();
            printLine ("  \"" + bus->getName() + "\": " + set.getDescription() + ", " + juce::String (set.size()) + " channels" + (bus->isEnabled() ? "" : " (disabled)"));
        }
    }

    printLine ("MIDI:        " + juce::String (plugin.acceptsMidi() ? "in" : "no in") + ", " + (plugin.producesMidi() ? "out" : "no out"));
    printLine ("Latency:     " + juce::String (plugin.getLatencySamples()) + " samples; tail " + juce::String (plugin.getTailLengthSeconds()) + " s");
}

void printPrograms (juce::AudioPluginInstance& plugin)
{
    printLine ("Programs:    " + juce::String (plugin.getNumPrograms()));

    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        printLine ("  " + juce::String (i) + ": \"" + plugin.getProgramName (i) + "\"");
}

// Boolean is tested first, so a switch that also reports itself discrete prints as "switch", not
// as a step count.
juce::String describeSteps (const juce::AudioProcessorParameter& parameter)
{
    if (parameter.isBoolean())
        return "switch";

    if (parameter.isDiscrete())
        return juce::String (parameter.getNumSteps()) + " steps";

    return "continuous";
}

void printParameters (juce::AudioPluginInstance& plugin)
{
    const auto& parameters = plugin.getParameters();
    printLine ("Parameters:  " + juce::String (parameters.size()));

    for (auto* parameter : parameters)
    {
        const auto defaultValue = parameter->getDefaultValue();
        // One row per parameter: index padded to 3, name padded to 28, the default as a normalised
        // number and as the plug-in's own text, the label only when it has one.
        printLine ("  " + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 3) + "  " + parameter->getName (64).paddedRight (' ', 28) + "  default " + juce::String (defaultValue, 6) + "  \"" + parameter->getText (defaultValue, 64) + "\"" + (parameter->getLabel().isNotEmpty() ? " [" + parameter->getLabel() + "]" : juce::String()) + "  " + describeSteps (*parameter) + (parameter->isAutomatable() ? "" : ", not automatable"));
    }
}

//==============================================================================
// A deterministic test signal: a different tone per channel plus a little noise.
void fillTestSignal (juce::AudioBuffer<float>& buffer, double sampleRate, int64_t startSample, juce::Random& noise)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Channel 0 gets 443 Hz, channel 1 883 Hz and so on.
        const double frequency = 440.0 * (channel + 1) + 3.0;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The phase is computed from the absolute sample position, so the tone runs on without
            // a jump across block boundaries.
            const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) (startSample + i) / sampleRate;
            // Amplitude 0.5 plus noise in ±0.05; the noise comes from the caller's generator,
            // seeded in runAudio, so every run produces the same signal.
            buffer.setSample (channel, i, (float) (0.5 * std::sin (phase)) + 0.1f * (noise.nextFloat() - 0.5f));
        }
    }
}

// Passes only when the plug-in leaves every output sample exactly as it came in.
bool runAudio (juce::AudioPluginInstance& plugin, const Options& options)
{
    plugin.prepareToPlay (options.sampleRate, options.blockSize);

    // Sized for the larger of input and output channels, since the block is processed in place.
    const int numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, options.blockSize);
    juce::AudioBuffer<float> original (numChannels, options.blockSize);
    juce::MidiBuffer midi;
    juce::Random noise (1234);

    int64_t position = 0;
    float largestDifference = 0.0f;
    int changedSamples = 0;

    // The last block is shorter: hosts do not always fill the prepared size.
    for (int b = 0; b <= options.numBlocks; ++b)
    {
        // With 512 the extra block is 170 samples; a block size below 3 gives 0, raised to 1.
        const int length = b < options.numBlocks ? options.blockSize : juce::jmax (1, options.blockSize / 3);
        // avoidReallocating is set, so shrinking for the short block reuses the memory allocated
        // for the first one.
        block.setSize (numChannels, length, false, false, true);
        original.setSize (numChannels, length, false, false, true);

        fillTestSignal (block, options.sampleRate, position, noise);
        original.makeCopyOf (block, true);
        plugin.processBlock (block, midi);

        // Only output channels are compared; extra input-only channels are ignored.
        for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < length; ++i)
            {
                const auto difference = std::abs (block.getSample (channel, i) - original.getSample (channel, i));
                largestDifference = juce::jmax (largestDifference, difference);
                changedSamples += difference != 0.0f ? 1 : 0;
            }

        position += length;
    }

    plugin.releaseResources();

    // The summary reports the same short-block length as the loop computed.
    const auto summary = juce::String (options.numBlocks) + " blocks of " + juce::String (options.blockSize) + " samples and one of " + juce::String (juce::jmax (1, options.blockSize / 3)) + " at " + juce::String (options.sampleRate) + " Hz";

    if (changedSamples == 0)
    {
        printLine ("Audio:       " + summary + ": output unchanged");
        return true;
    }

    printLine ("Audio:       FAIL " + summary + ": " + juce::String (changedSamples) + " samples changed, largest difference " + juce::String (largestDifference));
    return false;
}

//==============================================================================
std::vector<float> readValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// Waits until the state the plug-in saves differs from `before` and has
// stopped changing: host writes reach the plug-in's own thread asynchronously.
bool waitForStateToSettle (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& before)
{
    // previous starts as the current state so the first check has something to compare with.
    juce::MemoryBlock previous = saveState (plugin);

    return qv_host::runMessageLoopUntil ([&] {
                                             // Runs the loop a full 100 ms each check, since the
                                             // condition never holds; the state must then be
                                             // unchanged across that gap and differ from before.
                                             qv_host::runMessageLoopUntil ([] { return false; }, 100);
                                             const auto current = saveState (plugin);
                                             const bool settled = current != before && current == previous;
                                             previous = current;
                                             // Gives up after 3 s and returns false, which the
                                             // caller only reports as a note.
                                             return settled; },
                                         3000);
}

bool roundTripState (juce::AudioPluginInstance& plugin)
{
    const auto saved = saveState (plugin);
    const auto savedValues = readValues (plugin);

    // Move every parameter to the other end of its range, then restore.
    for (auto* parameter : plugin.getParameters())
        parameter->setValue (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

    const bool changed = waitForStateToSettle (plugin, saved);
    // Restores the state captured before any parameter was touched.
    plugin.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restored = [&] {
        const auto values = readValues (plugin);

        for (size_t i = 0; i < values.size(); ++i)
            if (std::abs (values[i] - savedValues[i]) > 1.0e-6f)
                return false;

        return true;
    };

    // Restoring may also reach the plug-in asynchronously, so values are polled for up to 3 s,
    // each within 1e-6 of its saved value.
    const bool allRestored = qv_host::runMessageLoopUntil (restored, 3000);
    const auto header = "State:       " + juce::String ((int) saved.getSize()) + " bytes saved; " + juce::String ((int) savedValues.size()) + " parameters changed";

    // An unchanged state is only noted; the result rests on the restore.
    if (! changed)
        printLine (header + "; note: the saved state did not change with them");

    if (allRestored)
    {
        printLine (header + " and restored: every value back");
        return true;
    }

    printLine (header + "; FAIL after restoring:");
    const auto values = readValues (plugin);

    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs (values[i] - savedValues[i]) > 1.0e-6f)
            printLine ("  " + plugin.getParameters()[(int) i]->getName (64) + ": " + juce::String (values[i], 6) + ", saved " + juce::String (savedValues[i], 6));

    return false;
}

//==============================================================================
int run (const Options& options)
{
    juce::String error;
    // On failure the instance is null and error holds the reason, giving exit status 2.
    auto loaded = qv_host::loadVst3Bundle (options.bundle, options.sampleRate, options.blockSize, error);

    if (loaded.instance == nullptr)
    {
        std::cerr << "qv_host: " << error << std::endl;
        return 2;
    }

    auto& plugin = *loaded.instance;

    printDescription (loaded.description);
    printBuses (plugin);
    printPrograms (plugin);
    printParameters (plugin);

    const bool audioOk = runAudio (plugin, options);
    const bool stateOk = roundTripState (plugin);

    // Destroys the plug-in before the final verdict and before main tears down shared framework
    // objects.
    loaded.instance.reset();
    printLine (audioOk && stateOk ? "PASS" : "FAIL");
    return audioOk && stateOk ? 0 : 1;
}

} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;

    if (! parseOptions (args, options))
    {
        printUsage();
        return 2;
    }

    // Started only after the arguments are valid, so a usage error exits without initialising the
    // framework.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Makes this thread the message thread, so the message-loop waits above can dispatch the
    // plug-in's asynchronous updates here.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const int result = run (options);
    // Deletes the framework's shutdown-registered singletons before the initialiser shuts the
    // framework down.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
