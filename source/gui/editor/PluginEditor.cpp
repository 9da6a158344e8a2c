#include "gui/editor/PluginEditor.h"
#include "processor/PluginInstance.h"

CalvexaAudioProcessorEditor::CalvexaAudioProcessorEditor (CalvexaPluginInstance& i, CalvexaParamsManager& m)
    : AudioProcessorEditor (i)
    , instance (i)
    , manager (m)
{
    setSize (1000, 590);
}

CalvexaAudioProcessorEditor::~CalvexaAudioProcessorEditor()
{
    instance.editorBeingDeleted (this);
}

void CalvexaAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e1f22));
    g.setColour (juce::Colours::white);
    g.setFont (18.0f);
    g.drawText (instance.getName(), getLocalBounds(), juce::Justification::centred);
}
