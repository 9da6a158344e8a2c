/*
 * Shows a short marked-up text in a read-only, transparent text editor, with bold, underlined and
 * italic runs. defineTokens builds three parallel tables from baseFont, where index i pairs an
 * opening token, a closing token and a font; entry 0 is the plain text. renderText resets the
 * editor's text to the plain font, then rewrites each run that findRuns reports in place, using
 * the same characters: the run's content gets its token's font and the tokens get a tiny one.
 */
#include "qv_core/text/QvFormattedText.h"

namespace juce
{

namespace
{
    // Tokens stay in the text but are drawn this small, so they take no room.
    constexpr float tokenFontHeight = 0.1f;
} // namespace

QvFormattedText::QvFormattedText()
{
    textEditor.setMultiLine (true, true);
    textEditor.setReadOnly (true);

    // Background, outline and shadow have alpha 0, so only the text and its highlight are drawn
    // over the parent.
    textEditor.setColour (TextEditor::backgroundColourId, Colour (0x00000000));
    textEditor.setColour (TextEditor::textColourId, Colour (0xffffffff));
    textEditor.setColour (TextEditor::highlightColourId, Colour (0xff00ffff));
    textEditor.setColour (TextEditor::highlightedTextColourId, Colour (0xff000000));
    textEditor.setColour (TextEditor::outlineColourId, Colour (0x00000000));
    textEditor.setColour (TextEditor::focusedOutlineColourId, Colour (0x00000000));
    textEditor.setColour (TextEditor::shadowColourId, Colour (0x00000000));
    textEditor.setJustification (Justification::centredLeft);

    addAndMakeVisible (textEditor);
    defineTokens();
}

QvFormattedText::~QvFormattedText() = default;

void QvFormattedText::defineTokens()
{
    // The three tables are cleared and filled together, because findRuns and renderText pair them
    // by index; they must keep the same order and length.
    openTokens.clear();
    closeTokens.clear();
    tokenFonts.clear();

    const auto addToken = [this] (const char* open, const char* close, const Font& font) {
        openTokens.add (open);
        closeTokens.add (close);
        tokenFonts.add (font);
    };

    addToken ("", "", baseFont);
    addToken ("<b>", "</b>", baseFont.boldened());
    addToken ("<u>", "</u>", baseFont.withStyle (baseFont.getStyleFlags() | Font::underlined));
    addToken ("<i>", "</i>", baseFont.italicised());
}

Font QvFormattedText::plainFont() const
{
    // With no entries in the table, a default font is used rather than reading entry 0.
    return tokenFonts.isEmpty() ? Font() : tokenFonts.getReference (0);
}

std::vector<QvFormattedText::Run> QvFormattedText::findRuns (const String& text, const StringArray& open,
                                                             const StringArray& close)
{
    std::vector<Run> runs;
    const auto numTokens = jmin (open.size(), close.size());

    // Starts at 1, since entry 0 is the plain text with empty tokens.
    for (int token = 1; token < numTokens; ++token)
    {
        const auto& openToken = open[token];
        const auto& closeToken = close[token];

        if (openToken.isEmpty() || closeToken.isEmpty())
            continue;

        auto openPos = text.indexOf (openToken);
        auto closePos = text.indexOf (closeToken);

        // A run needs its opening token wholly before its closing token.
        while (openPos >= 0 && closePos >= 0 && openPos + openToken.length() <= closePos)
        {
            runs.push_back ({ { openPos, closePos + closeToken.length() }, token, openToken.length(), closeToken.length() });

            // Example: in "<b>a</b> <b>c</b>" the first run is 0..8. The next opening token is
            // sought from 4 and found at 9, and the next closing token from 5 at 13, which gives
            // 9..17. The loop ends at the first pair whose opening token is not wholly before its
            // closing token.
            openPos = text.indexOf (closePos, openToken);
            closePos = text.indexOf (closePos + 1, closeToken);
        }
    }

    return runs;
}

void QvFormattedText::renderText()
{
    const auto text = textEditor.getText();
    // The caret is saved because the highlighting and inserting below move it.
    const auto caret = textEditor.getCaretPosition();
    const auto plain = plainFont();

    // Resetting earlier styling first is what makes a second render match the first.
    textEditor.applyFontToAllText (plain, false);

    const auto tokenFont = plain.withHeight (tokenFontHeight);

    // Each run is replaced by the same characters in its new fonts, so the
    // text, and the positions of later runs, do not change.
    for (const auto& run : findRuns (text, openTokens, closeTokens))
    {
        const auto runText = text.substring (run.range.getStart(), run.range.getEnd());
        const auto content = runText.substring (run.openLength, runText.length() - run.closeLength);

        // The first insert replaces the whole highlighted run, and the later ones continue at the
        // caret. setFont chooses the font for the text inserted next.
        textEditor.setHighlightedRegion (run.range);
        textEditor.setFont (tokenFont);
        textEditor.insertTextAtCaret (runText.substring (0, run.openLength));
        textEditor.setFont (tokenFonts[run.token]);
        textEditor.insertTextAtCaret (content);
        textEditor.setFont (tokenFont);
        textEditor.insertTextAtCaret (runText.substring (runText.length() - run.closeLength));
    }

    textEditor.setFont (plain);
    textEditor.setCaretPosition (caret);
    // Lays the text out again for its new fonts.
    textEditor.resized();
}

void QvFormattedText::resized()
{
    textEditor.setBounds (getLocalBounds());
}

} // namespace juce
