#include "processor/PluginInstance.h"
#include "gui/editor/PluginEditor.h"
#include "processor/StateTree.h"
#include "qv_core/commands/QvCommand.h"

namespace
{
    int channelsOf (const juce::AudioProcessor::Bus* bus)
    {
        return bus != nullptr ? bus->getNumberOfChannels() : 0;
    }
}

CalvexaPluginInstance::CalvexaPluginInstance()
    : QvPluginInstance (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                       std::make_unique<CalvexaParamsManager>()),
      manager (dynamic_cast<CalvexaParamsManager*> (&getParamsManager())),
      connectionHandOff (*manager, ParamData::naIsConnected),
      readinessHandOff (*manager, ParamData::naProcessorReadyToPlay)
{
    jassert (manager != nullptr);
    bridge = std::make_unique<CalvexaHidBridge> (*this, *manager);
    deviceManager = CalvexaHidManager::acquire();
    addCommandListener (manager);
    startTimer (autoConnectIntervalMs);
}

CalvexaPluginInstance::~CalvexaPluginInstance()
{
    if (bridge != nullptr)
    {
        if (deviceManager != nullptr)
            deviceManager->disconnect (bridge.get());

        bridge.reset();
    }

    stopTimer();
    timerRestart.cancelPendingUpdate();
    CalvexaHidManager::release (deviceManager);
    deviceManager = nullptr;
    removeCommandListener (manager);
}

juce::StringArray CalvexaPluginInstance::getAlternateDisplayNames() const
{
    return { "QV Calvexing EQ", "QV Calvex EQ", "QV CVX" };
}

//==============================================================================
void CalvexaPluginInstance::prepareToPlay (double, int)
{
    stereoLayout = channelsOf (getBus (true, 0)) == 2 && channelsOf (getBus (false, 0)) == 2;
    readinessHandOff.setValue (true);
}

void CalvexaPluginInstance::releaseResources()
{
    readinessHandOff.setValue (false);
}

void CalvexaPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Channels without an input are silent, not left with stale samples.
    for (auto ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

//==============================================================================
juce::AudioProcessorEditor* CalvexaPluginInstance::createEditor()
{
    auto* editor = new CalvexaAudioProcessorEditor (*this, *manager);
    editors.add (editor);

    if (parkedCommand != nullptr)
        sendCommand (std::move (parkedCommand));

    return editor;
}

void CalvexaPluginInstance::commandFallback (std::unique_ptr<juce::QvCommand> command)
{
    if (command != nullptr && command->getName() == Ids::qvCalvexa::showDeviceSelector && editors.isEmpty())
        parkedCommand = std::move (command);
}

void CalvexaPluginInstance::timerCallback()
{
    const auto shouldBeConnected = manager->getNonAutomatableParamValue (ParamData::naShouldBeConnected);

    if (shouldBeConnected == juce::var (false))
        return;

    stopTimer();
    const auto isConnected = manager->getNonAutomatableParamValue (ParamData::naIsConnected);

    if (isConnected != juce::var (false) || deviceManager == nullptr)
    {
        startAutoConnectTimer();
        return;
    }

    auto candidate = std::make_unique<CalvexaHidBridge> (*this, *manager);
    const auto remembered = (juce::int64)manager->getNonAutomatableParamValue (ParamData::naConnectedDevSn);

    // A previous bridge that still waits for its unit gives it up first.
    if (bridge != nullptr)
        deviceManager->disconnect (bridge.get());

    const auto result = deviceManager->claimUnit (*candidate, remembered);

    if (result.claimed)
    {
        if (remembered == 0)
            manager->setNonAutomatableParamValue (nullptr, ParamData::naConnectedDevSn, (int)result.claimedSerialNumber);

        bridge = std::move (candidate);
        stopTimer(); // restarted by the bridge when its unit is lost or released
        timerRestart.cancelPendingUpdate();
        return;
    }

    if (result.shouldShowDeviceSelector && remembered == 0)
        sendCommand (std::make_unique<juce::QvCommand> (Ids::qvCalvexa::showDeviceSelector));

    startAutoConnectTimer();
}

void CalvexaPluginInstance::unitConnectionLost()
{
    connectionHandOff.setValue (false);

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
    StateTree::writeState (*manager, destData);
}

void CalvexaPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        StateTree::readState (*manager, data, sizeInBytes, false);
        return;
    }

    // The manager belongs to the message thread: a host that restores state
    // from another thread has the load carried out there.
    if (data == nullptr || sizeInBytes <= 0 || (size_t) sizeInBytes > StateTree::maxStateBytes)
        return;

    juce::MemoryBlock copy (data, (size_t) sizeInBytes);
    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<CalvexaPluginInstance> (this), copy]
    {
        if (auto* self = safeThis.get())
            StateTree::readState (*self->manager, copy.getData(), (int) copy.getSize(), false);
    });
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CalvexaPluginInstance();
}
