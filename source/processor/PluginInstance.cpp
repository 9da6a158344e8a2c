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
    , connectionHandOff (*manager, ParamData::naIsConnected)
    , readinessHandOff (*manager, ParamData::naProcessorReadyToPlay)
    , presets (*manager, hostState, *this, *this, std::move (presetLocations))
{
    jassert (manager != nullptr);

    // JUCE makes the weak-reference master on first use, without a lock: made
    // here, before any other thread can see the instance, it is only read later.
    masterReference.getSharedPointer (this);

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

    if (presets.perform (name))
        return;

    if (name == Cmd::revertHardwareSettings)
    {
        bridgeRequestHardwareRecall();
    }
    else if (name == Cmd::showDeviceSelector)
    {
        if (editors.isEmpty())
            parkedCommand = std::move (command);
    }
}

//==============================================================================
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

    StateTree::applySettings (*manager, settings);
}
