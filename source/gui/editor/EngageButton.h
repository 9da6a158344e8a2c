#pragma once

#include "gui/editor/HeaderComponent.h"

#include <array>

/**
    A round metallic push button of the engage group. Its three looks (off,
    on with the red lamp lit, pressed) are rendered once per process at twice
    the size of the first button laid out, kept in the framework's image cache
    under the keys 0, 1 and 2, and drawn at half scale by every power button.
    Hovering changes nothing. A click toggles it.

    Message thread only.
*/
class HeaderPowerButton : public juce::Qv_ComponentWithHint<juce::Button>
{
public:
    HeaderPowerButton();

    /** Takes the three looks from the image cache, rendering them first when
        the cache does not hold all three. */
    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    enum ImageKey : juce::int64
    {
        offImageKey = 0,
        onImageKey = 1,
        pressedImageKey = 2
    };

    const juce::Image& getOffImage() const noexcept { return offImage; }
    const juce::Image& getOnImage() const noexcept { return onImage; }
    const juce::Image& getPressedImage() const noexcept { return pressedImage; }

    /** The image this button draws for a state, through getImageTransform(). */
    const juce::Image& getImageFor (bool on, bool down) const noexcept;
    juce::AffineTransform getImageTransform() const noexcept { return imageTransform; }

    /** Renders the three looks for an image of side `size` (twice the
        button's height): off, on, pressed. */
    static std::array<juce::Image, 3> renderImages (int size);

    /** The diameters, in pixels, that the looks are drawn with for an image
        of side `size`: the metal disc, its drop shadow, the outer and middle
        rings, the cap and the well of the lamp. */
    struct RingDiameters
    {
        int disc, shadow, outerRing, middleRing, cap, lampWell;
    };

    static RingDiameters ringDiametersFor (int size);

private:
    juce::Image offImage, onImage, pressedImage;
    juce::AffineTransform imageTransform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderPowerButton)
};

//==============================================================================
/**
    The chain-link toggle of the engage group, drawn as a stroked line icon in
    the header toggle colour (a plain toggle, in no radio group).

    Message thread only.
*/
class HeaderLinkButton : public juce::Qv_ComponentWithHint<juce::ToggleButton>
{
public:
    HeaderLinkButton();

    /** A double-click is two clicks, nothing more. */
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    void resized() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    const juce::Path& getIconPath() const noexcept { return iconPath; }

private:
    juce::Path iconPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderLinkButton)
};

//==============================================================================
/**
    The engage group at the left of the header: the power button of the
    channel being edited switches "ENGAGE L" or "ENGAGE R", each click one
    gesture. In dual mono a link toggle under it sets "LINKED ENGAGE", with
    which the parameter model keeps both channels engaged together.

    Which power button shows follows "SELECTED CHANNEL" (always the left one in
    stereo), re-evaluated whenever the selected channel is announced.

    Message thread only.
*/
class EngageButton : public HeaderComponent,
                     public juce::QvParamsManager::NonAutomatableParamListener,
                     public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit EngageButton (CalvexaParamsManager& manager);

    void resized() override;
    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    HeaderPowerButton& getLeftButton() noexcept { return leftButton; }
    HeaderPowerButton& getRightButton() noexcept { return rightButton; }
    HeaderLinkButton& getLinkButton() noexcept { return linkButton; }

private:
    void buildButtons();
    void powerButtonClicked (HeaderPowerButton& button, int id);

    HeaderPowerButton leftButton;
    HeaderPowerButton rightButton;
    HeaderLinkButton linkButton;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageButton)
};
