// One libFuzzer entry point per reader of outside input, chosen at compile
// time by QV_FUZZ_READER_<name>:
//   chunk      host state chunks (setStateInformation)
//   qvrp       the plug-in's own preset files, through the file loader
//   aupreset   property-list presets
//   vstpreset  the byte scanner (".vstpreset" and ".fxp")
//   tfx        embedded-XML presets with the scanner as fallback
//
// Besides crashes and sanitizer reports, every input checks the promise made
// to hosts: a block that is not applied changes nothing, and no read leaves
// the restoring flag set.

#include "processor/ForeignPresets.h"
#include "processor/PluginInstance.h"
#include "processor/StateTree.h"
#include <cstdlib>
#include <cstdio>

namespace
{
struct FuzzContext
{
    FuzzContext()
    {
        // A read of a bad file must not wait for anybody to answer a dialog.
        PresetLibrary::Dialogs silent;
        silent.showWarning = [] (const juce::String&, const juce::String&) {};
        silent.chooseFile = [] (const PresetLibrary::FileRequest&, std::function<void (const juce::File&)>) {};
        instance.getPresets().setDialogs (std::move (silent));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    CalvexaPluginInstance instance;
    CalvexaParamsManager& manager = instance.getCalvexaParamsManager();
    juce::TemporaryFile presetFile { ".qvrp" };
};

FuzzContext& context()
{
    static FuzzContext c;
    return c;
}

/** Everything a read may change: the rows, the current snapshot, the host
    values and the saved internal values. Cheaper than writing a chunk. */
struct Settings
{
    explicit Settings (CalvexaParamsManager& m)
        : rows (m.getPreset().getSnapshotRows())
        , snapshot (m.getCurrentSnapshot())
    {
        for (int id = 0; id < ParamData::numAutomatableParams; ++id)
            values[(size_t) id] = m.getParamValue (id);

        for (auto index : StateTree::savedInternalValues)
            internals.add (m.getNonAutomatableParamValue (index));
    }

    bool operator== (const Settings& o) const
    {
        return rows == o.rows && snapshot == o.snapshot && values == o.values && internals == o.internals;
    }

    std::array<SnapshotRow, CalvexaPreset::numSnapshots> rows;
    int snapshot;
    SnapshotRow values {};
    juce::Array<juce::var> internals;
};

void check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

StateTree::ReadResult readPresetBlock (CalvexaParamsManager& manager, const juce::MemoryBlock& block)
{
    return StateTree::readState (manager, block.getData(), (int) block.getSize(), true);
}

/** Runs the reader; true when a state was applied. */
bool runReader (FuzzContext& c, const juce::MemoryBlock& input)
{
#if QV_FUZZ_READER_chunk
    return StateTree::readState (c.manager, input.getData(), (int) input.getSize(), false) == StateTree::ReadResult::applied;
#elif QV_FUZZ_READER_qvrp
    c.presetFile.getFile().replaceWithData (input.getData(), input.getSize());
    return c.instance.getPresets().loadPresetFromFile (c.presetFile.getFile());
#elif QV_FUZZ_READER_aupreset
    return readPresetBlock (c.manager, ForeignPresets::importStateFrom ("x.aupreset", input)) == StateTree::ReadResult::applied;
#elif QV_FUZZ_READER_vstpreset
    return readPresetBlock (c.manager, ForeignPresets::importStateFrom ("x.vstpreset", input)) == StateTree::ReadResult::applied;
#elif QV_FUZZ_READER_tfx
    return readPresetBlock (c.manager, ForeignPresets::importStateFrom ("x.tfx", input)) == StateTree::ReadResult::applied;
#else
#error "Define one QV_FUZZ_READER_<name>"
#endif
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& c = context();
    const juce::MemoryBlock input (data, size);
    const Settings before (c.manager);

    const bool applied = runReader (c, input);

    if (applied)
    {
        // A load finishes on the message loop, with the recall it queued. The
        // bound is wall time, generous enough for a loaded machine.
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

        while (c.manager.isRestoringState() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    else
    {
        check (Settings (c.manager) == before, "a refused input changed the state");
    }

    check (! c.manager.isRestoringState(), "a read left the restoring flag set");
    return 0;
}
