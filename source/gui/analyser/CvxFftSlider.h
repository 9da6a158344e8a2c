#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CvxFftSlider;

/** A caption on the knob's arc; clicking a tick caption sets the knob to its value. */
class CvxFftSliderLabel : public juce::Label
{
public:
    /** A caption standing for `tickValue`; as a tick (`isTick`) a click on it
        sets its knob to that value, once the knob has placed it. */
    CvxFftSliderLabel (bool isTick, double tickValue);

    void mouseDown (const juce::MouseEvent& e) override;

    /** The knob the caption belongs to, named when the knob places it. */
    void setOwnerSlider (CvxFftSlider& knob) noexcept { ownerSlider = &knob; }

    double getTickValue() const noexcept { return tickValue; }

private:
    const bool isTick;
    const double tickValue;
    CvxFftSlider* ownerSlider = nullptr;
};

/** The knob's name above it. */
class CvxFftSliderDescLabel : public juce::Label
{
};

/** Draws a knob from the images it renders for the knob's size. */
class CvxFftSliderLAF : public juce::LookAndFeel_V4
{
public:
    CvxFftSliderLAF();

    /** Sizes the drawing for a knob of `side` by `side` pixels and renders its
        images: body, shading, outline, pointer, and in `tickColour` a big dot
        for each of `numTicks` captions spread over the arc, with 39 small dots
        between the ends when `withSmallDots` is set. */
    void layOut (int side, int numTicks, bool withSmallDots, juce::Colour tickColour);

    /** The caption whose big dot contains `position` (knob coordinates), or -1. */
    int tickAt (juce::Point<float> position) const;

    /** The knob's side over 75, the size the design is drawn at. */
    float getScale() const noexcept { return scale; }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;

private:
    void renderImages (int numTicks, bool withSmallDots, juce::Colour tickColour);

    float scale = 1.0f;
    int side = 75;
    float centre = 37.5f;
    float bodyDiameter = 55.0f;
    float bodyRadius = 27.5f;
    float margin = 10.0f;
    float rimWidth = 2.0f;
    std::vector<juce::Path> tickHitAreas;
    juce::Image ticksImage, outlineImage, shadingImage, bodyImage;
    juce::Path pointerPath;
};

/**
    A knob of the analyser settings: dragged vertically (finer with the fine
    modifier), wheeled, reset to its default with the reset modifier, set to a
    tick's value by a click on the tick's dot or caption, with a value box
    under it that shows while the mouse is over it and is typed into after a
    double-click. Message thread only.
*/
class CvxFftSlider : public juce::Slider,
                     public juce::Label::Listener
{
public:
    CvxFftSlider();
    ~CvxFftSlider() override;

    /** Name, tick captions (at least two, spread evenly over the range), range,
        reset value, fine factor and whether it has a value box. */
    void defineSliderParams (const juce::String& description, const juce::StringArray& tickTexts,
                             const juce::NormalisableRange<double>& range, float defaultValue, float fineFactor,
                             bool hasValueBox);

    virtual void setLabel (const juce::String&) {}
    virtual void setSliderBounds (int x, int y, int width, int height) = 0;
    virtual void setSliderAffineTransform (const juce::AffineTransform& transform) = 0;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void valueChanged() override;
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    /** The keys that, held alone, reset the knob with a click (`resetModifiers`)
        and make drags and the wheel finer (`fineModifiers`), as modifier-key
        masks; Command and Shift until set. */
    void setModifierMasks (int resetModifiers, int fineModifiers) noexcept;
    int getResetModifiers() const noexcept { return resetModifiers; }
    int getFineModifiers() const noexcept { return fineModifiers; }

    /** The value box under the knob; typing into it sets the knob. */
    juce::Label& getValueLabel() noexcept { return valueLabel; }

    const CvxFftSliderDescLabel& getDescriptionLabel() const noexcept { return descriptionLabel; }
    const juce::OwnedArray<CvxFftSliderLabel>& getTickLabels() const noexcept { return tickLabels; }

    const juce::Colour tickTextColour { 0xffb3b6bd };
    const juce::Colour backgroundColour { 0xff181419 };

protected:
    /** The event's keys without the mouse buttons, as a mask. */
    static int keysOf (const juce::ModifierKeys& mods) noexcept;
    bool onlyFineHeld (const juce::ModifierKeys& mods) const noexcept { return keysOf (mods) == fineModifiers; }
    bool onlyResetHeld (const juce::ModifierKeys& mods) const noexcept { return keysOf (mods) == resetModifiers; }
    void reanchorDrag();

    juce::Label valueLabel;
    bool hasValueBox = true;
    CvxFftSliderDescLabel descriptionLabel;
    juce::OwnedArray<CvxFftSliderLabel> tickLabels;
    float defaultValue = 0.0f;
    float fineFactor = 1.0f;

    juce::Time lastWheelTime;
    float dragStartValue = 0.0f;
    float dragStartY = 0.0f, lastY = 0.0f;
    bool fineMode = false;
    bool altHeld = false;
    bool noDrag = false;
    bool valueChangedFlag = false;

private:
    int resetModifiers = juce::ModifierKeys::commandModifier;
    int fineModifiers = juce::ModifierKeys::shiftModifier;
};

/** The rendered metallic knob with a ring of ticks and captions on an arc. */
class KYT_FFT_RotarySlider : public CvxFftSlider
{
public:
    KYT_FFT_RotarySlider();
    ~KYT_FFT_RotarySlider() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

    /** Lays the knob and its labels out in the parent's coordinates and renders its images. */
    void setSliderBounds (int x, int y, int width, int height) override;
    void setSliderAffineTransform (const juce::AffineTransform& transform) override;

    /** Adds the name, the captions, the knob and (hidden) the value box to the parent. */
    void addSliderToParent (juce::Component& parent);

    const CvxFftSliderLAF& getKnobLookAndFeel() const noexcept { return knobLook; }
    int getHoveredTick() const noexcept { return hoveredTick; }

private:
    void placeLabels (int x, int y, int w, int h);

    CvxFftSliderLAF knobLook;
    juce::int16 hoveredTick = -1;
};
