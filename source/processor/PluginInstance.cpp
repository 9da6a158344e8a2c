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
    addCommandListener (manager);
    startTimer (1000);
}

CalvexaPluginInstance::~CalvexaPluginInstance()
{
    stopTimer();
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
