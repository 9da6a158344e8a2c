#pragma once

#include "gui/editor/HeaderComponent.h"
#include "qv_gui/widgets/QvSlider.h"

/**
    A small rotary output-level knob with its value text beside it.

    The knob is one filled path: an arc track, an upright needle at 0 dB and,
    for any other value, a second needle at the value with the sector between
    the two filled (153 degrees either way at +-10 dB). It is dragged
    vertically (250 units for the whole range, Shift for the framework's
    velocity drag), turned by the wheel (each wheel event one gesture, Shift a
    fifth of the step), reset to 0 dB with Cmd held, and typed into after a
    double-click on the value text. Every change reaches the parameter manager
    inside one gesture, with the knob as its source.

    Message thread only.
*/
class HeaderMasterSlider : public juce::QvSlider,
                           public juce::Slider::Listener,
                           public juce::Label::Listener,
                           public juce::QvParamsManager::AutomatableParamListener
{
public:
    HeaderMasterSlider (CalvexaParamsManager& manager, int paramId);
    ~HeaderMasterSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void paramValueChanged (int id, float value) override;

    /** Rebuilds the knob path for a value in dB. */
    void setKnobPathValue (double value);

    const juce::Path& getKnobPath() const noexcept { return knobPath; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    int getParamId() const noexcept { return paramId; }

    /** The knob's colour: full while the mouse is over it or drags it, else dimmed. */
    juce::Colour getKnobColour() const;

    /** Angles, clockwise from 12 o'clock, of the track's ends and the needle
        at full scale. */
    static constexpr double trackStartAngle = 3.586128;
    static constexpr double trackEndAngle = 8.980243;
    static constexpr double fullScaleAngle = 2.670354;

private:
    juce::String textForCurrentValue() const { return valueToText ((float) getValue()); }
    void showCurrentValue();

    juce::Label valueLabel;
    juce::Path knobPath;
    CalvexaParamsManager& manager;
    const int paramId;
    const juce::Colour editingTextColour;
    juce::NormalisableRange<double> range;
    juce::int64 lastWheelTime = 0;

    std::function<juce::String (float)> valueToText;
    bool mouseInside = false;
    bool dragging = false;
    juce::QvParamsManager::Registration valueListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderMasterSlider)
};

//==============================================================================
/**
    The "OUTPUT" group: one knob for "OUT LEVEL L" and one for "OUT LEVEL R",
    showing the one of the channel being edited (always the first in stereo),
    re-evaluated whenever "SELECTED CHANNEL" is announced.

    Message thread only.
*/
class MasterGain : public HeaderComponent,
                   public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit MasterGain (CalvexaParamsManager& manager);

    void resized() override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    HeaderMasterSlider& getKnob (int index) const { return *knobs[index]; }

private:
    juce::OwnedArray<HeaderMasterSlider> knobs;
    juce::QvParamsManager::Registration channelListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterGain)
};
