/*
 * Draws a swatch of every listed Cvx_GUI colour, six per row, with its hex value. It also draws
 * two lines of sample text in each embedded font.
 */
#include "Gallery.h"

#include "gui/theme/Cvx_GUI.h"

namespace
{
void addSwatch (gallery::Sheet& sheet, const char* name, juce::Colour colour)
{
    // The colour is captured by value.
    sheet.add (name, 110, 40, [colour] (juce::Graphics& g) {
        // A checkerboard shows through translucent colours.
        g.fillCheckerBoard ({ 0.0f, 0.0f, 110.0f, 40.0f }, 8.0f, 8.0f, juce::Colour (0xff808080), juce::Colour (0xff404040));
        g.setColour (colour);
        g.fillRect (0, 0, 110, 40);
        // The alpha is forced to 1 so the label stays opaque even on a translucent swatch.
        g.setColour (colour.contrasting (0.8f).withAlpha (1.0f));
        g.setFont (Cvx_GUI::qv_latoFont.withHeight (12.0f));
        // toDisplayString (true) includes alpha; for example, 0xff292a30 displays as 0xFF292A30.
        g.drawText ("0x" + colour.toDisplayString (true), 4, 24, 102, 14, juce::Justification::left);
    });
}
} // namespace

QV_GALLERY_EXHIBIT (theme_colours)
{
    const std::pair<const char*, juce::Colour> colours[] = {
        { "analBackground", Cvx_GUI::analBackgroundColour },
        { "analRulerFont", Cvx_GUI::analRulerFontColour },
        { "menuBarFont", Cvx_GUI::menuBarFontColour },
        { "chartLabel", Cvx_GUI::chartLabelColour },
        { "label", Cvx_GUI::labelColour },
        { "headerBackground", Cvx_GUI::headerBackgroundColour },
        { "background", Cvx_GUI::backgroundColour },
        { "element", Cvx_GUI::elementColour },
        { "selectedElement", Cvx_GUI::selectedElementColour },
        { "monitoRuller", Cvx_GUI::monitoRullerColour },
        { "mouseOver", Cvx_GUI::mouseOverColour },
        { "logo", Cvx_GUI::logoColour },
        { "realDiodeLight", Cvx_GUI::realDiodeLightColour },
        { "flatDiodeLight", Cvx_GUI::flatDiodeLightColour },
        { "chartMainNode", Cvx_GUI::chartMainNodeColour },
        { "selectedLabel", Cvx_GUI::selectedLabelColour },
        { "headerText", Cvx_GUI::headerTextColour },
        { "filterHpf", Cvx_GUI::filterHpfColour },
        { "filterLpf", Cvx_GUI::filterLpfColour },
        { "filterEq1", Cvx_GUI::filterEq1Colour },
        { "filterEq2", Cvx_GUI::filterEq2Colour },
        { "filterEq3", Cvx_GUI::filterEq3Colour },
        { "filterEq4", Cvx_GUI::filterEq4Colour },
        { "filterPas", Cvx_GUI::filterPasColour },
    };

    // Counts the swatches in the current row.
    int inRow = 0;

    for (const auto& [name, colour] : colours)
    {
        // The post-increment sees 6 only at the seventh swatch; the count is then reset to 1 for
        // that swatch, so 24 colours give four rows of six.
        if (inRow++ == 6)
        {
            sheet.newRow();
            inRow = 1;
        }

        addSwatch (sheet, name, colour);
    }
}

QV_GALLERY_EXHIBIT (theme_fonts)
{
    const std::pair<const char*, const Cvx_GUI::EmbeddedFont*> fonts[] = {
        { "qv_latoFont", &Cvx_GUI::qv_latoFont },
        { "qv_latoBoltFont", &Cvx_GUI::qv_latoBoltFont },
        { "qv_latoItalicFont", &Cvx_GUI::qv_latoItalicFont },
        { "qv_latoItalicBoldFont", &Cvx_GUI::qv_latoItalicBoldFont },
    };

    for (const auto& [name, font] : fonts)
    {
        sheet.newRow();
        sheet.add (
            name, 420, 56, [font = font] (juce::Graphics& g) {
                g.setColour (Cvx_GUI::chartLabelColour);
                // Each font is shown at 14 px and at 24 px.
                g.setFont (font->withHeight (14.0f));
                g.drawText ("EQ1 L frequency 1.5 kHz  -3.0 dB  Q 0.71", 8, 4, 404, 18, juce::Justification::left);
                g.setFont (font->withHeight (24.0f));
                g.drawText ("Snapshot A/B  0123456789", 8, 24, 404, 28, juce::Justification::left);
            },
            Cvx_GUI::backgroundColour);
    }
}
