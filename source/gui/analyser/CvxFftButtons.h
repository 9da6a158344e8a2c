#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The buttons of the analyser settings window. All of them toggle on a
    click; none has a hover look. Message thread only.
*/
class CvxFftButton : public juce::Button
{
public:
    CvxFftButton();

    const juce::Colour outlineColour { 0x26ffffff };
    const juce::Colour textColour { 0xffb3b6bd };
};

/** An intermediate class of the family; draws nothing itself. */
class CvxFftShapeButton : public CvxFftButton
{
public:
    void resized() override {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

/** A flat rounded button with a centred text: lit background when on, a faint
    look when it or a parent is disabled. */
class CvxFftTextButton : public CvxFftShapeButton
{
public:
    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    void paintEnabledLook (juce::Graphics& g);

    juce::Path textPath, backgroundPath, outlinePath;
};

/** The Input and Output buttons: the text button's look without a disabled look. */
class CvxFftInputFftButton : public CvxFftTextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

/**
    The round metallic power button. Its off, on and pressed faces are rendered
    once at twice the button's height and shared by every power button of the
    process through the image cache.
*/
class CvxFftMainButton : public juce::Button
{
public:
    CvxFftMainButton();

    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    enum ImageHash : juce::int64
    {
        offImageHash = 57,
        onImageHash = 58,
        pressedImageHash = 59
    };

    /** The three faces for a button of the given height, as rendered for the cache. */
    struct Faces
    {
        juce::Image off, on, pressed;
    };

    static Faces renderFaces (int height);

    /** Disc sizes of a face of side s, in pixels. */
    struct Geometry
    {
        int discDiameter, shadowDiameter, outer, middle, inner, cap;
        float unit;
    };

    static Geometry geometryFor (int side);

private:
    juce::Image offImage, onImage, pressedImage;
};
