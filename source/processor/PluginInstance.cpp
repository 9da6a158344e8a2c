#include "processor/PluginInstance.h"
#include "processor/StateTree.h"
#include "qv_core/commands/QvCommand.h"

namespace
{
int channelsOf (const juce::AudioProcessor::Bus* bus)
{
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}
}

CalvexaPluginInstance::CalvexaPluginInstance (EditorFactory editorFactory, PresetFiles::Locations presetLocations)
    : QvPluginInstance (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        std::make_unique<CalvexaParamsManager>())
    , manager (dynamic_cast<CalvexaParamsManager*> (&getParamsManager()))
    , makeEditor (std::move (editorFactory))
    , readinessHandOff (*manager, ParamData::naProcessorReadyToPlay)
    , presets (*manager, hostState, *this, unitLink, std::move (presetLocations))
{
    jassert (manager != nullptr);

    // JUCE makes the weak-reference master on first use, without a lock: made
    // here, before any other thread can see the instance, it is only read later.
    masterReference.getSharedPointer (this);

    audioPath.registerParamListeners();
    unitLink.start();
    unitLink.startAutoConnectTimer();
}

CalvexaPluginInstance::~CalvexaPluginInstance()
{
    // A host may drop the instance on its own thread, with or without the
    // message manager's lock, while the message thread works for this
    // instance and the others. What the message thread would do for this
    // one stops first, each part waiting for a step under way (never for the
    // message thread to get to anything). The answers of the preset dialogs
    // come first: an answer loads or saves a preset, which uses everything
    // stopped after it, so it ends whole before anything else stops. Then
    // the command dispatch, the late
    // apply of a host state, the store's recall, its hand-offs and its
    // linkers' and auto-Q setters' messages (so the gestures closed while
    // the instance goes, the unit's knobs below for one, are not mirrored or
    // passed on), the readiness hand-off, forwarding host writes, and the
    // unit link's auto-connect ticks and reports. The bridge's release is not
    // handed over as a loss of the unit, which would post to the message
    // thread. The analyser's engine stops its own ticks when it goes: they
    // touch nothing else.
    presets.stopAnswering();
    stopDispatching();
    hostState.stop();
    manager->stopMessageThreadWork();
    readinessHandOff.stopApplying();
    stopCollectingHostWrites();
    unitLink.stopReacting();

    // The bridge goes first (its values and timers stop with its collector),
    // then the reference on the device manager.
    unitLink.shutDown();

    // Whatever is still open (an editor's gesture, or one a linker or an
    // auto-Q setter began) ends now, while every listener is still here: the
    // host hears one end for every begin, and no host parameter is destroyed
    // inside a gesture.
    manager->endOpenGestures();
}

juce::StringArray CalvexaPluginInstance::getAlternateDisplayNames() const
{
    return { "QV Calvexing EQ", "QV Calvex EQ", "QV CVX" };
}

//==============================================================================
void CalvexaPluginInstance::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    audioPath.prepare (sampleRate, maximumExpectedSamplesPerBlock,
                       channelsOf (getBus (true, 0)), channelsOf (getBus (false, 0)));
    readinessHandOff.setValue (true);
}

void CalvexaPluginInstance::releaseResources()
{
    audioPath.release();
    readinessHandOff.setValue (false);
}

void CalvexaPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    audioPath.process (buffer, getTotalNumInputChannels());
}

//==============================================================================
juce::AudioProcessorEditor* CalvexaPluginInstance::createEditor()
{
    if (makeEditor == nullptr)
        return nullptr;

    auto* editor = makeEditor (*this, *manager);
    editors.add (editor);

    if (parkedCommand != nullptr)
        sendCommand (std::move (parkedCommand));

    return editor;
}

void CalvexaPluginInstance::commandFallback (std::unique_ptr<juce::QvCommand> command)
{
    if (command == nullptr)
        return;

    // The parameter manager's commands (copy, paste, undo...) come after
    // every listener's, as they did when it listened first. It is asked here
    // rather than registered, since hosts build and drop instances on their
    // own threads and the listener list belongs to the message thread.
    if (manager->commandListenerCallback (command.get()))
        return;

    namespace Cmd = Ids::qvCalvexa;
    const auto& name = command->getName();

    if (presets.perform (name))
        return;

    if (name == Cmd::revertHardwareSettings)
    {
        unitLink.requestHardwareRecall();
    }
    else if (name == Cmd::showDeviceSelector)
    {
        if (editors.isEmpty())
            parkedCommand = std::move (command);
    }
}

//==============================================================================
void CalvexaPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    hostState.writeChunk (destData);
}

void CalvexaPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    hostState.readChunk (data, sizeInBytes);
}

void CalvexaPluginInstance::restoreHostState (const SavedSettings& settings)
{
    // Values the unit reported before the restore must not land after it;
    // host writes made before the host's call returned are dropped by the
    // reader, and later ones land after the state.
    unitLink.discardPendingFromUnit();

    manager->loadSettings (settings, CalvexaParamsManager::SettingsSource::hostState);
}
