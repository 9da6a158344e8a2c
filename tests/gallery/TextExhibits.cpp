/*
 * Renders QvFormattedText with a set of rich strings, first under the product look and then under
 * the toolkit's QvLookAndFeel. It also shows the hint bar for several values of the hint
 * parameter.
 */
#include "Gallery.h"

#include "parameters/ParamData.h"
#include "qv_core/params/QvParamsManager.h"
#include "qv_core/text/QvFormattedText.h"
#include "qv_gui/hints/qv_hint_bar.h"
#include "qv_gui/laf/QvLookAndFeel.h"

namespace
{
// Includes unbalanced and nested tokens, so malformed markup is shown as well.
const char* const richTexts[] = {
    "<b>OUTPUT LEVEL:</b> Controls the plugin's final output gain. <b>Tip:</b> Match loudness when A/B comparing.",
    "<b>abc (no closing token)",
    "</b>x<b>y (closing token first)",
    "<b>bold <i>italic inside bold</i></b> plain",
    "<b>A</b> and <b>B</b>, <u>underlined</u>, <i>italic</i>",
    "text without tokens",
};

void addRichTexts (gallery::Sheet& sheet, const juce::String& look)
{
    for (const auto* text : richTexts)
    {
        // A fresh label for each text: tokens are defined before the text is set, and rendering
        // comes last.
        juce::QvFormattedText label;
        label.setSize (620, 26);
        label.baseFont = juce::Font (14.0f);
        label.defineTokens();
        label.textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
        label.textEditor.setText (text, false);
        label.renderText();

        sheet.newRow();
        // The caption keeps only the first 60 characters of the text.
        sheet.add (look + ": " + juce::String (text).substring (0, 60), label);
    }
}

// A params manager that has only the non-automatable parameters, added in index order so
// ParamData's ids match.
struct HintStore : juce::QvParamsManager
{
    HintStore()
    {
        for (int i = 0; i < ParamData::numNonAutomatableParams; ++i)
            addNonAutomatableParam (ParamData::getNonAutomatableInitValue (i));
    }
};
} // namespace

QV_GALLERY_EXHIBIT (rich_text)
{
    // In the editor every named font is Lato Bold, so runs differ only by
    // underline; under the toolkit's look each style has its own face.
    addRichTexts (sheet, "product look");

    juce::QvLookAndFeel menuLook;
    // Makes menuLook the default look for the second pass and restores the previous one when the
    // scope ends.
    gallery::ScopedDefaultLookAndFeel asDefault (menuLook);
    addRichTexts (sheet, "toolkit look");
}

QV_GALLERY_EXHIBIT (hint_bar)
{
    HintStore store;
    juce::qv_hint_bar bar (store, ParamData::naHintDescription);
    bar.setSize (1000, 40);

    // An empty string, rich text and an integer, so the bar is shown with each kind of value.
    const std::pair<const char*, juce::var> values[] = {
        { "empty", juce::String() },
        { "help text", "<b>OUTPUT LEVEL:</b> Controls the plugin's final output gain. <b>Tip:</b> Match loudness when A/B comparing." },
        { "a number", 42 },
    };

    for (const auto& [caption, value] : values)
    {
        store.setNonAutomatableParamValue (nullptr, ParamData::naHintDescription, value);
        sheet.newRow();
        sheet.add (caption, bar);
    }
}
