#pragma once

#include "parameters/ParamsManager.h"
#include "qv_gui/mouse/QvMouseWheelWaitableEvent.h"
#include "qv_gui/widgets/QvSlider.h"

#include <functional>
#include <memory>

/**
    The control of one numeric band parameter under the chart: a rectangle
    whose face is the value text, worked by vertical drag (250 px over the
    whole range, Shift for fine velocity drag), the mouse wheel, double-click
    text entry and Cmd-click (Ctrl on Linux) reset to the default.

    Dragging moves freely over the parameter's continuous range and snaps to a
    legal step of the unit on release. Every change goes to the parameter
    manager inside a gesture, with the slider as source, except for the three
    passive-section frequencies: those publish "HANDLE XYQ DRAG", which the
    chart's passive part node snaps and writes, and they follow that value
    while a chart handle is dragged, showing values between two legal steps in
    italics.

    The text shows the filter's bypass (grey), auto-Q driving the bandwidth
    (dim) and hover (bold). Typed text is outside input: text that does not
    read as a value of the parameter changes nothing and the value text comes
    back.

    Message thread only.
*/
class ParamSlider : public juce::QvSlider,
                    public juce::Slider::Listener,
                    public juce::Label::Listener,
                    public juce::QvParamsManager::AutomatableParamListener,
                    public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** The value text, drawn in a font and alpha chosen by its states. */
    class PrmSliderLabel : public juce::Label
    {
    public:
        enum LabelStateId
        {
            hoveredState = 0,
            autoQState = 1,
            offGridState = 2
        };

        PrmSliderLabel();

        /** Sets one state flag and recomputes the font and alpha. */
        void setLabelState (LabelStateId state, bool on);
        bool getLabelState (LabelStateId state) const noexcept;

        const juce::Font& getStateFont() const noexcept { return stateFont; }
        float getStateAlpha() const noexcept { return alpha; }

        void paint (juce::Graphics&) override;

    private:
        juce::Font stateFont;
        bool hovered = false, autoQ = false, offGrid = false;
        float alpha = 0.75f;
    };

    /** Listens to the filter's bypass, the parameter and the band's auto-Q
        (each delivered at once), and for the passive frequencies to
        "HANDLE XYQ DRAG". */
    ParamSlider (CalvexaParamsManager& manager, int parameterIndex, juce::Colour filterColour);
    ~ParamSlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Message thread: the own parameter (ignored while the button is down),
        the bypass and the auto-Q parameter. */
    void paramValueChanged (int id, float value) override;

    /** Message thread: "HANDLE XYQ DRAG" of the passive filter the slider belongs to. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The value text after every notified change, before the value is written. */
    void sliderValueChanged (juce::Slider*) override;

    /** Typed text, entered when the editor closes. */
    void labelTextChanged (juce::Label*) override;

    /** The reset value while Cmd is held; held by the lock limits while they
        apply (see setLockLimits). The framework calls it on every press and
        drag event. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

    /** Sets the value as one complete gesture (start, write, end) and shows it. */
    void setValueFromLabel (float value);

    /** Snaps the current value to the nearest legal step (and, for a passive
        frequency, publishes it once more so that the step is written). */
    void snapToDiscreteValue();

    //==============================================================================
    /** The gain lock's limits (see applyGainLock); drags, wheel steps, resets and
        typed values of the slider stay inside them once they are set. A value
        that something else has put outside them may move back towards them,
        but the slider never takes it further out and never moves it unasked:
        a press, a double-click or a wheel step that the limits hold back
        writes nothing. */
    void setLockLimits (juce::Range<float> limits);
    juce::Range<float> getLockLimits() const noexcept { return lockLimits; }

    int getParamIndex() const noexcept { return paramIndex; }
    int getFilterId() const noexcept { return filterId; }
    bool isFilterBypassed() const noexcept { return bypassed; }
    bool isAutoQOn() const noexcept { return autoQOn; }
    PrmSliderLabel& getLabel() noexcept { return label; }
    const juce::NormalisableRange<double>& getContinuousRange() const noexcept { return continuousRange; }
    const juce::NormalisableRange<double>& getLegalRange() const noexcept { return legalRange; }

    /** The filter a parameter belongs to, as published in "MOUSE OVER FILTER":
        one channel's filter bit, both lo bits for the passive lo frequency, and
        "no filter" outside the band parameters. */
    static int filterIdOfParam (int parameterIndex) noexcept;

private:
    void writeValue();
    void publishPassiveFrequency();
    double snappedToLegal (double value) const;
    double limitedByLock (double value, double from) const;
    bool isOffGrid (float value) const;
    void showValue (float value, bool offGrid);
    void turnAutoQOff();
    void engageFilter();
    bool applyWord (const juce::String& text);
    bool acceptsWords() const noexcept;
    bool followsDragArray (const juce::var& value) const;
    float clampedToContinuous (double value) const;
    juce::String plainText (double value) const;
    AutomatableParamListener* asSource() noexcept { return this; }

    CalvexaParamsManager& manager;
    std::unique_ptr<juce::QvMouseWheelWaitableEvent> wheelDetector;
    const int paramIndex;
    const int filterId;
    const int bypassIndex;
    const int autoQIndex;
    std::function<juce::String (float, bool)> interpolatingText;
    std::function<juce::String (float)> valueText;
    juce::String suffix;
    bool bypassed = true;
    bool autoQOn = false;
    bool hovered = false;
    juce::Colour filterColour;
    juce::Path hoverPath;
    juce::NormalisableRange<double> legalRange, continuousRange;
    juce::Range<float> lockLimits;
    bool lockLimitsSet = false;
    double lockAnchor = 0.0; // the value a press or wheel step starts from
    juce::int64 lastWheelTime = 0;
    float offGridScale = 1.0f;
    juce::Point<int> lastPointerPosition;
    bool mouseIsDown = false;
    float defaultValue = 0.0f;
    PrmSliderLabel label;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamSlider)
};
