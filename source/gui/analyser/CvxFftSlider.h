#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CvxFftSlider;

/** A caption on the knob's arc; clicking a tick caption sets the knob to its value. */
class CvxFftSliderLabel : public juce::Label
{
public:
    void mouseDown (const juce::MouseEvent& e) override;

    bool isTick = false;
    double tickValue = 0.0;
    CvxFftSlider* ownerSlider = nullptr;
};

/** The knob's name above it. */
class CvxFftSliderDescLabel : public juce::Label
{
};

/** Draws a knob from the images its layout rendered. */
class CvxFftSliderLAF : public juce::LookAndFeel_V4
{
public:
    CvxFftSliderLAF();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;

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

    juce::Label valueLabel;
    bool hasValueBox = true;
    CvxFftSliderDescLabel descriptionLabel;
    juce::OwnedArray<CvxFftSliderLabel> tickLabels;
    const juce::Colour tickTextColour { 0xffb3b6bd };
    const juce::Colour backgroundColour { 0xff181419 };
    float defaultValue = 0.0f;
    float fineFactor = 1.0f;
    int resetModifiers = juce::ModifierKeys::commandModifier;
    int fineModifiers = juce::ModifierKeys::shiftModifier;

protected:
    /** The event's keys without the mouse buttons, as a mask. */
    static int keysOf (const juce::ModifierKeys& mods) noexcept;
    bool onlyFineHeld (const juce::ModifierKeys& mods) const noexcept { return keysOf (mods) == fineModifiers; }
    bool onlyResetHeld (const juce::ModifierKeys& mods) const noexcept { return keysOf (mods) == resetModifiers; }
    void reanchorDrag();

    juce::Time lastWheelTime;
    float dragStartValue = 0.0f;
    float dragStartY = 0.0f, lastY = 0.0f;
    bool fineMode = false;
    bool altHeld = false;
    bool noDrag = false;
    bool valueChangedFlag = false;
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
    void renderImages();
    void placeLabels (int x, int y, int w, int h);
    int tickAt (juce::Point<float> position) const;

    CvxFftSliderLAF knobLook;
    juce::int16 hoveredTick = -1;
};
