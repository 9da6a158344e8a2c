/*
 * Collects exhibit functions into a registry during static initialisation and lays out each
 * exhibit's tiles as one image. A Registration object appends to the registry, and allExhibits
 * hands out a sorted copy of it. A Sheet gathers tiles into rows, each tile already rendered at
 * tileScale. compose measures every row in one pass and then draws in a second pass with the same
 * spacing. ScopedDefaultLookAndFeel swaps the framework's default look-and-feel for its own
 * lifetime.
 */
#include "Gallery.h"

#include <algorithm>

namespace gallery
{

namespace
{
    // A function-local static is built on first call, so Registration objects in other translation
    // units can push into it during static initialisation, whatever order those units are
    // initialised in.
    std::vector<Exhibit>& registry()
    {
        static std::vector<Exhibit> exhibits;
        return exhibits;
    }

    constexpr int margin = 16;
    constexpr int captionHeight = 20;
    const juce::Colour sheetColour { 0xff1e1e22 };
    const juce::Colour captionColour { 0xffc8c8c8 };
} // namespace

Registration::Registration (const char* name, ExhibitFunction function)
{
    registry().push_back ({ name, function });
}

std::vector<Exhibit> allExhibits()
{
    auto exhibits = registry();
    // Sorts a copy, so the registry keeps registration order; std::sort is not stable, so two
    // exhibits with the same name come out in no fixed order.
    std::sort (exhibits.begin(), exhibits.end(), [] (const Exhibit& a, const Exhibit& b) { return a.name < b.name; });
    return exhibits;
}

//==============================================================================
void Sheet::addTile (const juce::String& caption, juce::Image image)
{
    // startNewRow is true on a fresh sheet and after newRow, and a row only opens here, so
    // repeated or trailing newRow calls leave no empty row.
    if (startNewRow || rows.empty())
        rows.emplace_back();

    startNewRow = false;
    rows.back().push_back ({ caption, std::move (image) });
}

void Sheet::add (const juce::String& caption, juce::Component& component)
{
    addTile (caption, component.createComponentSnapshot (component.getLocalBounds(), true, tileScale));
}

void Sheet::add (const juce::String& caption, int width, int height,
                 const std::function<void (juce::Graphics&)>& draw, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * tileScale),
                       juce::roundToInt ((float) height * tileScale), true);
    {
        // The Graphics has its own scope so drawing ends before the image is moved into the tile;
        // the fill comes before the scale, so it covers the whole scaled image.
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (tileScale));
        draw (g);
    }
    addTile (caption, std::move (image));
}

void Sheet::newRow()
{
    startNewRow = true;
}

juce::Image Sheet::compose() const
{
    // Both passes use the same arithmetic. For example, one row with tiles 240x60 and 180x100
    // gives width 16+256+196 = 468 and height 16+100+20+16 = 152.
    int width = margin, height = margin;

    for (const auto& row : rows)
    {
        int rowWidth = margin, rowHeight = 0;

        for (const auto& tile : row)
        {
            rowWidth += tile.image.getWidth() + margin;
            rowHeight = std::max (rowHeight, tile.image.getHeight());
        }

        width = std::max (width, rowWidth);
        height += rowHeight + captionHeight + margin;
    }

    juce::Image sheet (juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);
    g.setFont (juce::Font (13.0f));

    int y = margin;

    for (const auto& row : rows)
    {
        int x = margin, rowHeight = 0;

        for (const auto& tile : row)
        {
            g.drawImageAt (tile.image, x, y);
            g.setColour (captionColour);
            g.drawFittedText (tile.caption, x, y + tile.image.getHeight() + 2,
                              std::max (tile.image.getWidth(), 60), captionHeight - 4, juce::Justification::topLeft, 1);

            x += tile.image.getWidth() + margin;
            rowHeight = std::max (rowHeight, tile.image.getHeight());
        }

        y += rowHeight + captionHeight + margin;
    }

    return sheet;
}

void Sheet::addPlainImage (const juce::String& name, juce::Image image)
{
    plainImages.push_back ({ name, std::move (image) });
}

//==============================================================================
ScopedDefaultLookAndFeel::ScopedDefaultLookAndFeel (juce::LookAndFeel& laf)
    : previous (juce::LookAndFeel::getDefaultLookAndFeel())
{
    // Typefaces cached under the old default are dropped here and again on restore, so fonts made
    // from a name resolve through the current default.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    juce::Typeface::clearTypefaceCache();
}

ScopedDefaultLookAndFeel::~ScopedDefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    juce::Typeface::clearTypefaceCache();
}

} // namespace gallery
