#include "processor/PluginInstance.h"
#include "processor/ForeignPresets.h"
#include "processor/StateTree.h"
#include "qv_core/commands/QvCommand.h"

namespace
{
int channelsOf (const juce::AudioProcessor::Bus* bus)
{
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

const juce::String openFailedTitle ("The preset file could not be opened.");
const juce::String openFailedMessage ("It could be corrupt, from another Quorvane plug-in, or it was written by an incompatible version of this plug-in.");
const juce::String saveFailedTitle ("The preset file could not be saved.");
const juce::String replaceTitle ("A preset with this name already exists.");
}

CalvexaPluginInstance::CalvexaPluginInstance (EditorFactory editorFactory)
    : QvPluginInstance (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        std::make_unique<CalvexaParamsManager>())
    , manager (dynamic_cast<CalvexaParamsManager*> (&getParamsManager()))
    , makeEditor (std::move (editorFactory))
    , connectionHandOff (*manager, ParamData::naIsConnected)
    , readinessHandOff (*manager, ParamData::naProcessorReadyToPlay)
{
    jassert (manager != nullptr);

    // JUCE makes the weak-reference master on first use, without a lock: made
    // here, before any other thread can see the instance, it is only read later.
    masterReference.getSharedPointer (this);

    installHardwareLinkHooks();
    audioPath.registerParamListeners();
    bridge = makeBridge();
    deviceManager = CalvexaHidManager::acquire();
    addCommandListener (manager);
    startTimer (autoConnectIntervalMs);
}

CalvexaPluginInstance::~CalvexaPluginInstance()
{
    // A host may drop the instance on its own thread while the message thread
    // works for the other instances. What the message thread would do for
    // this one stops first: forwarding host writes, the auto-connect ticks,
    // and (with the bridge) applying the unit's values, each collector
    // waiting for a collection under way. The bridge's release is not handed
    // over as a loss of the unit, which would post to the message thread.
    stopCollectingHostWrites();
    closing = true;
    stopTimer();
    timerRestart.cancelPendingUpdate();
    connectionNotice.cancelPendingUpdate();

    // The gestures closed while the instance goes (the unit's knobs below, for
    // one) must not be mirrored or passed on: those messages would never be
    // carried out.
    manager->stopLinking();

    if (bridge != nullptr)
    {
        if (deviceManager != nullptr)
            deviceManager->disconnect (bridge.get());

        bridge.reset(); // its hardware parameter objects end their knob gestures
    }

    CalvexaHidManager::release (deviceManager);
    deviceManager = nullptr;
    removeCommandListener (manager);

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

    namespace Cmd = Ids::qvCalvexa;
    const auto& name = command->getName();

    if (name == Cmd::resetPreset)
    {
        resetCurrentSnapshot();
    }
    else if (name == Cmd::revertHardwareSettings)
    {
        if (hardwareLink.recallMainFrame)
            hardwareLink.recallMainFrame();
    }
    else if (name == Cmd::showDeviceSelector)
    {
        if (editors.isEmpty())
            parkedCommand = std::move (command);
    }
    else if (name == Cmd::overrideCurrentPreset)
    {
        overrideCurrentPreset();
    }
    else if (name == Cmd::saveHiddenPreset)
    {
        saveHiddenPreset();
    }
    else if (name == Cmd::savePresetToDefaultDirectory)
    {
        writeFactoryDefaultPreset();
    }
    else if (name == Cmd::savePresetAsDefault)
    {
        savePresetAsDefault();
    }
    else if (name == Cmd::loadHiddenPreset)
    {
        loadHiddenPreset();
    }
}

//==============================================================================
void CalvexaPluginInstance::rescanPresetFiles (juce::Array<juce::File>& list, bool, bool)
{
    list.clearQuick();
    list.minimiseStorageOverheads();

    for (const auto& folder : presetLocations.getPresetFolders())
        addPresetFilesFromDirectory (folder, list, false, false);
}

void CalvexaPluginInstance::addPresetFilesFromDirectory (const juce::File& folder, juce::Array<juce::File>& list, bool, bool)
{
    PresetFiles::addPresetFilesFromDirectory (folder, list);
}

void CalvexaPluginInstance::createDefaultPresetsFile()
{
    pendingDefaultPresetPath = getDefaultPresetFullPath();
    sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::savePresetToDefaultDirectory));
}

bool CalvexaPluginInstance::loadPresetFromFile (const juce::File& file)
{
    // A host state still queued was set before this load: it lands first.
    hostState.applyQueuedState();
    loadPresetFileContents (file);

    // Whatever refused the file, the flag must not stay set.
    if (! presetLoadSucceeded)
        manager->endPresetLoad();

    return presetLoadSucceeded;
}

void CalvexaPluginInstance::loadPresetFileContents (const juce::File& file)
{
    presetLoadSucceeded = false;
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > CalvexaPreset::maxPresetFileBytes || ! file.loadFileAsData (bytes))
    {
        manager->endPresetLoad();
        return;
    }

    // Foreign files never show the alert: what they carry is either found or not.
    if (ForeignPresets::isForeignPresetFile (file))
    {
        applyPresetBlock (ForeignPresets::importStateFrom (file.getFileName(), bytes));
        return;
    }

    const auto rootType = PresetFiles::rootTypeOf (bytes);

    if (rootType.isEmpty())
    {
        manager->endPresetLoad();
        return;
    }

    // Old "QuorvaneEqV_0_9_0" states exist only as XML, never as a tree: such
    // a file is refused like any other foreign tree rather than taken silently.
    if ((rootType == "CALVEXA_1_3_0" || rootType == "CALVEXA_2_0_0")
        && StateTree::isWellFormedValueTreeStream (bytes.getData(), bytes.getSize()))
    {
        applyPresetBlock (bytes);

        if (presetLoadSucceeded)
            return;
    }

    manager->endPresetLoad();
    dialogs.showWarning (openFailedTitle, openFailedMessage);
}

void CalvexaPluginInstance::applyPresetBlock (const juce::MemoryBlock& block)
{
    if (block.isEmpty())
    {
        manager->endPresetLoad();
        return;
    }

    if (hardwareLink.beginLoadingPreset)
        hardwareLink.beginLoadingPreset();

    const auto result = StateTree::readState (*manager, block.getData(), (int) block.getSize(), true);
    presetLoadSucceeded = result == StateTree::ReadResult::applied;

    if (hardwareLink.pushMainAfterPreset)
        hardwareLink.pushMainAfterPreset();
}

void CalvexaPluginInstance::resetCurrentSnapshot()
{
    hostState.applyQueuedState(); // a host state set before the reset lands first

    if (hardwareLink.beginLoadingPreset)
        hardwareLink.beginLoadingPreset();

    auto applyWithGesture = [this] (int id, float value) {
        manager->beginParamGesture (nullptr, id);
        manager->setParamValue (nullptr, id, value);
        manager->endParamGesture (nullptr, id);
    };

    using namespace ParamData;

    for (int id : { idEqMode, idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock })
        applyWithGesture (id, 0.0f);

    // Every pair of the left (or mid) channel, then every pair of the right.
    for (auto* channel : { &CalvexaParamsManager::leftIds, &CalvexaParamsManager::rightIds })
        for (auto id : *channel)
            applyWithGesture (id, getParamDefaultValue (id));

    if (hardwareLink.pushMainAfterPreset)
        hardwareLink.pushMainAfterPreset();
}

void CalvexaPluginInstance::overrideCurrentPreset()
{
    const auto selected = manager->getNonAutomatableParamValue (ParamData::naSelectedPreset).toString();

    if (selected == "Default")
    {
        const juce::File target (getDefaultPresetFullPath());

        if (writeCurrentState (target))
            setSelectedPreset (target);

        return;
    }

    // "SELECTED PRESET" comes back from host chunks and presets: it may name
    // any file. Only one of our own presets in the preset folders is written
    // over; anything else is saved under a name the user chooses.
    if (juce::File::isAbsolutePath (selected))
    {
        const juce::File target (selected);

        if (PresetFiles::isOwnPresetFileInFolders (target, presetLocations))
        {
            if (writeCurrentState (target))
                setSelectedPreset (target);

            return;
        }
    }

    saveHiddenPreset();
}

void CalvexaPluginInstance::saveHiddenPreset()
{
    dialogs.chooseFile ({ "Save preset...", presetLocations.getUserPresetFolder(), PresetFiles::ownFilePattern, true },
                        [safeThis = juce::WeakReference<CalvexaPluginInstance> (this)] (const juce::File& chosen) {
                            if (auto* self = safeThis.get())
                                self->saveCurrentPresetAs (chosen);
                        });
}

void CalvexaPluginInstance::saveCurrentPresetAs (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = PresetFiles::withPresetExtension (chosen);

    auto save = [safeThis = juce::WeakReference<CalvexaPluginInstance> (this), target] {
        if (auto* self = safeThis.get())
            if (self->writeCurrentState (target))
                self->setSelectedPreset (target);
    };

    // The dialog warned only about the name it was given: a preset it did not
    // name ("Vocal" chosen, "Vocal.qvrp" there) is never replaced unasked.
    if (target != chosen && target.exists())
    {
        dialogs.askToReplace (replaceTitle,
                              "\"" + target.getFileName() + "\" already exists in " + target.getParentDirectory().getFullPathName()
                                  + ". Do you want to replace it with the current settings?",
                              [save] (bool replace) {
                                  if (replace)
                                      save();
                              });
        return;
    }

    save();
}

void CalvexaPluginInstance::writeFactoryDefaultPreset()
{
    if (pendingDefaultPresetPath.isEmpty() || ! juce::File::isAbsolutePath (pendingDefaultPresetPath))
        return;

    // Written unasked when no preset exists: a failure stays pending, unannounced.
    juce::MemoryBlock data;
    juce::MemoryOutputStream out (data, false);
    PresetFiles::createFactoryDefaultTree (*manager).writeToStream (out);
    out.flush();

    if (PresetFiles::writeAtomically (juce::File (pendingDefaultPresetPath), data))
        pendingDefaultPresetPath.clear();
}

void CalvexaPluginInstance::savePresetAsDefault()
{
    if (writeCurrentState (juce::File (getDefaultPresetFullPath())))
        pendingDefaultPresetPath.clear();
}

void CalvexaPluginInstance::loadHiddenPreset()
{
    dialogs.chooseFile ({ "Load preset...", presetLocations.getUserPresetFolder(), PresetFiles::filePattern, false },
                        [safeThis = juce::WeakReference<CalvexaPluginInstance> (this)] (const juce::File& chosen) {
                            if (auto* self = safeThis.get())
                                self->loadChosenPreset (chosen);
                        });
}

void CalvexaPluginInstance::loadChosenPreset (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    presetLoadSucceeded = false;
    loadPresetFromFile (chosen);

    if (presetLoadSucceeded)
        setSelectedPreset (chosen);

    presetLoadSucceeded = false;
}

bool CalvexaPluginInstance::writeCurrentState (const juce::File& target)
{
    juce::MemoryBlock data;
    getStateInformation (data);

    if (PresetFiles::writeAtomically (target, data))
        return true;

    dialogs.showWarning (saveFailedTitle, "Nothing was written to " + target.getFullPathName()
                                              + ". Check that the folder can be written to and that the disk has room.");
    return false;
}

void CalvexaPluginInstance::setSelectedPreset (const juce::File& file)
{
    manager->setNonAutomatableParamValue (nullptr, ParamData::naSelectedPreset, file.getFullPathName());
}

void CalvexaPluginInstance::tryToConnectNow (qvhid::DeviceRef chosenUnit)
{
    const auto shouldBeConnected = manager->getNonAutomatableParamValue (ParamData::naShouldBeConnected);

    if (shouldBeConnected == juce::var (false))
        return;

    stopTimer();
    const auto isConnected = manager->getNonAutomatableParamValue (ParamData::naIsConnected);

    // "IS CONNECTED" follows the bridge a moment later: without a bridge the
    // instance holds no unit, whatever it still says.
    if ((isConnected != juce::var (false) && bridge != nullptr) || deviceManager == nullptr)
    {
        startAutoConnectTimer();
        return;
    }

    auto candidate = makeBridge();
    const auto wanted = getWantedSerialNumber();

    // A previous bridge that still waits for its unit gives it up first.
    if (bridge != nullptr)
        deviceManager->disconnect (bridge.get());

    // Whatever restart is due so far belongs to a unit this instance no
    // longer waits for. It is cancelled before the claim: once the unit is
    // claimed, a restart posted because it vanished again must stand.
    stopTimer();
    timerRestart.cancelPendingUpdate();

    const auto result = deviceManager->claimUnit (*candidate, wanted, chosenUnit);

    if (result.claimed)
    {
        // The timer is restarted by the bridge when its unit is lost or
        // released; the serial number is remembered when the unit opens.
        bridge = std::move (candidate);
        serialNumberOfClaim = result.claimedSerialNumber;
        return;
    }

    if (result.shouldShowDeviceSelector && wanted == 0 && chosenUnit == 0)
        sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::showDeviceSelector));

    startAutoConnectTimer();
}

std::unique_ptr<CalvexaHidBridge> CalvexaPluginInstance::makeBridge()
{
    CalvexaHidBridge::Owner& owner = *this;
    return std::make_unique<CalvexaHidBridge> (owner, *manager);
}

bool CalvexaPluginInstance::connectToUnit (const CalvexaHidManager::ConnectionStatus& row)
{
    // Only a unit whose serial number is known can be remembered and claimed.
    if (! row.serialNumber.has_value())
        return false;

    // The choice is kept here, not remembered: a unit that never opens for
    // this instance must not be the one a saved session names.
    manager->setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, true);
    chosenSerialNumber = *row.serialNumber;

    // Leaving the unit this instance holds lets the chosen one be claimed.
    if (manager->getNonAutomatableParamValue (ParamData::naIsConnected) == juce::var (true))
    {
        releaseBridge();
        startAutoConnectTimer();
    }

    tryToConnectNow (row.unit);
    return true;
}

void CalvexaPluginInstance::disconnectUnit()
{
    manager->setNonAutomatableParamValue (nullptr, ParamData::naShouldBeConnected, false);
    chosenSerialNumber.reset();
    releaseBridge();
    startAutoConnectTimer();
}

juce::int64 CalvexaPluginInstance::getWantedSerialNumber() const
{
    if (chosenSerialNumber.has_value())
        return *chosenSerialNumber;

    return (juce::int64) manager->getNonAutomatableParamValue (ParamData::naConnectedDevSn);
}

void CalvexaPluginInstance::rememberConnectedUnit()
{
    if (bridge == nullptr || ! bridge->hasBeenConnected() || ! serialNumberOfClaim.has_value())
        return;

    chosenSerialNumber.reset();

    if ((juce::int64) manager->getNonAutomatableParamValue (ParamData::naConnectedDevSn) != *serialNumberOfClaim)
        manager->setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, *serialNumberOfClaim);
}

void CalvexaPluginInstance::unitConnectionChanged (bool connected)
{
    if (closing)
        return;

    // Posted first, so that the serial number is remembered on the message
    // thread before "IS CONNECTED" turns true there.
    if (connected)
        connectionNotice.triggerAsyncUpdate();

    connectionHandOff.setValue (connected);

    if (connected)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        startAutoConnectTimer();
    else
        timerRestart.triggerAsyncUpdate();
}

void CalvexaPluginInstance::installHardwareLinkHooks()
{
    hardwareLink.beginLoadingPreset = [this] { bridgeBeginLoadingPreset(); };
    hardwareLink.pushMainAfterPreset = [this] { bridgeEndLoadingPreset(); };
    hardwareLink.recallMainFrame = [this] { bridgeRequestHardwareRecall(); };
}

void CalvexaPluginInstance::releaseBridge()
{
    if (bridge != nullptr && deviceManager != nullptr)
        deviceManager->disconnect (bridge.get());

    bridge.reset();
    serialNumberOfClaim.reset();
}

void CalvexaPluginInstance::bridgeBeginLoadingPreset()
{
    if (bridge != nullptr)
        bridge->beginLoadingPreset();
}

void CalvexaPluginInstance::bridgeEndLoadingPreset()
{
    if (bridge != nullptr)
        bridge->endLoadingPreset();
}

void CalvexaPluginInstance::bridgeRequestHardwareRecall()
{
    if (bridge != nullptr)
        bridge->requestHardwareRecall();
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
    // host writes not yet applied are dropped by the reader.
    if (bridge != nullptr)
        bridge->discardPendingFromUnit();

    manager->loadSettings (settings, CalvexaParamsManager::SettingsSource::hostState);
}
