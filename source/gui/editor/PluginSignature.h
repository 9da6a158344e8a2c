#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The maker's logo: one filled vector path, scaled to fit the component with
    its proportions kept and centred both ways.

    Message thread only.
*/
class QvLogoComponent : public juce::Component
{
public:
    QvLogoComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setColour (juce::Colour newColour);

    /** The logo's outline, in its own units: an emblem (a ring crossed by a
        response curve) followed by the maker's name. */
    static juce::Path getLogoPath();

    const juce::Path& getPath() const noexcept { return logoPath; }

private:
    juce::Path logoPath;
    juce::Colour colour;
    juce::AffineTransform transform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvLogoComponent)
};

//==============================================================================
/**
    A line of text drawn as the filled outlines of its glyphs, so that it
    scales like every other shape of the header: laid out on one line at the
    top of the component, centred horizontally, squeezed when too long.

    Message thread only.
*/
class PluginName : public juce::Component
{
public:
    explicit PluginName (const juce::String& text);

    void paint (juce::Graphics& g) override;

    /** Lays the text out again with the current font. */
    void resized() override;

    void setFont (const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const noexcept { return font; }
    const juce::String& getText() const noexcept { return text; }
    const juce::Path& getGlyphPath() const noexcept { return glyphPath; }

private:
    juce::String text;
    juce::Font font;
    juce::Path glyphPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginName)
};

//==============================================================================
/**
    The product's signature in the middle of the header: the maker's logo,
    the product name under it and, for units of the special edition, the
    edition line under that. Everything is a filled path in the logo colour.

    Message thread only.
*/
class PluginSignature : public juce::Component
{
public:
    PluginSignature();

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Adds or removes the edition line; relays out when the signature has a size. */
    void enableAurelleLabel (bool shouldBeShown);

    QvLogoComponent& getLogo() noexcept { return logo; }
    PluginName& getProductName() noexcept { return productName; }

    /** The edition line, nullptr while it is not shown. */
    PluginName* getEditionLabel() const noexcept { return editionLabel.get(); }

    static const juce::String productNameText;
    static const juce::String editionText;

private:
    QvLogoComponent logo;
    PluginName productName { productNameText };
    std::unique_ptr<PluginName> editionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSignature)
};
