#include "qv_gui/hints/qv_hint_bar.h"

namespace juce
{

namespace
{
    constexpr float hintFontHeight = 14.0f;

    /** Room kept free at the right end, so rounding never pushes the last
        glyph over the edge. */
    constexpr float rightMargin = 2.0f;

    const String ellipsis = String::charToString ((juce_wchar) 0x2026);

    /** The token of `tokens` (skipping entry 0, the plain text) that starts at
        `pos` in `text`, or -1. */
    int tokenAt (const String& text, int pos, const StringArray& tokens)
    {
        for (int i = 1; i < tokens.size(); ++i)
            if (tokens[i].isNotEmpty() && text.substring (pos, pos + tokens[i].length()) == tokens[i])
                return i;

        return -1;
    }
} // namespace

qv_hint_bar::qv_hint_bar (QvParamsManager& managerToUse, int hintParamIdToShow)
    : manager (managerToUse)
    , hintParamId (hintParamIdToShow)
{
    addAndMakeVisible (hintText);

    hintText.textEditor.setColour (TextEditor::backgroundColourId, barColour);
    hintText.renderText();
    hintText.textEditor.setColour (TextEditor::textColourId, Colours::white);
    hintText.renderText();

    setInterceptsMouseClicks (false, false);
    hintText.setInterceptsMouseClicks (false, false);
    hintText.textEditor.setInterceptsMouseClicks (false, false);
    hintText.textEditor.setMultiLine (false);

    hintListening = manager.addNonAutomatableParamListener (this, hintParamId, QvParamsManager::sendInitialValue);
}

void qv_hint_bar::paint (Graphics& g)
{
    g.fillAll (barColour);
}

void qv_hint_bar::resized()
{
    hintText.setBounds (getLocalBounds());

    // A plain font with the default typeface name, so the default look-and-feel
    // picks its face.
    hintText.baseFont = Font (hintFontHeight);
    hintText.defineTokens();
    showText();

    hintBarResized();
}

void qv_hint_bar::nonAutomatableParamValueChanged (int index, var value)
{
    if (index != hintParamId)
        return;

    fullText = value.toString();
    showText();
    repaint();
}

void qv_hint_bar::showText()
{
    const auto& editor = hintText.textEditor;
    const auto border = editor.getBorder();
    const auto room = (float) (editor.getWidth() - editor.getLeftIndent() - border.getLeftAndRight()) - rightMargin;

    // Before the first layout there is no width to fit into.
    const auto shown = editor.getWidth() > 0 ? elideToWidth (fullText, hintText, room) : fullText;

    hintText.textEditor.setText (shown, false);
    hintText.renderText();
}

String qv_hint_bar::elideToWidth (const String& text, const QvFormattedText& fonts, float maxWidth)
{
    const auto& open = fonts.openTokens;
    const auto& close = fonts.closeTokens;

    if (fonts.tokenFonts.isEmpty())
        return text;

    // One pass that measures every visible character and remembers, for each,
    // where it ends in the raw text and which tokens are still open there.
    struct Cut
    {
        int end;
        float width;
        Array<int> openTokens;
    };

    std::vector<Cut> cuts;
    Array<int> active;
    float width = 0.0f;

    for (int pos = 0; pos < text.length();)
    {
        if (auto t = tokenAt (text, pos, open); t > 0)
        {
            active.add (t);
            pos += open[t].length();
            continue;
        }

        if (auto t = tokenAt (text, pos, close); t > 0)
        {
            active.removeFirstMatchingValue (t);
            pos += close[t].length();
            continue;
        }

        const auto& font = fonts.tokenFonts.getReference (active.isEmpty() ? 0 : active.getLast());
        width += font.getStringWidthFloat (text.substring (pos, pos + 1));
        cuts.push_back ({ ++pos, width, active });
    }

    if (width <= maxWidth)
        return text;

    const auto& plain = fonts.tokenFonts.getReference (0);

    for (auto i = (int) cuts.size() - 1; i >= 0; --i)
    {
        const auto& cut = cuts[(size_t) i];
        const auto& lastFont = fonts.tokenFonts.getReference (cut.openTokens.isEmpty() ? 0 : cut.openTokens.getLast());

        if (cut.width + jmax (plain.getStringWidthFloat (ellipsis), lastFont.getStringWidthFloat (ellipsis)) > maxWidth)
            continue;

        auto result = text.substring (0, cut.end).trimEnd() + ellipsis;

        for (int k = cut.openTokens.size(); --k >= 0;)
            result << close[cut.openTokens[k]];

        return result;
    }

    return ellipsis;
}

void qv_hint_bar::hintBarResized()
{
}

} // namespace juce
