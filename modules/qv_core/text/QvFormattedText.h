#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce
{

/** A short text with bold ("<b>...</b>"), underlined ("<u>...</u>") and
    italic ("<i>...</i>") runs, shown in a read-only text editor.

    Owners write the raw text, tokens included, into textEditor and then call
    renderText(). The tokens stay in the editor's text but are drawn at a
    height of 0.1, so they take no visible room. After changing baseFont, call
    defineTokens() and renderText(); after changing the editor's colours, call
    renderText().

    Runs of one token are found from the start of the text; the tokens are
    applied one after another (bold, underline, italic), so a run inside a run
    of an earlier token gets the later token's font alone.

    Message thread only.
*/
class QvFormattedText : public Component
{
public:
    QvFormattedText();
    ~QvFormattedText() override;

    /** Rebuilds the token table from baseFont: plain text, then bold,
        underline and italic. */
    void defineTokens();

    /** Styles the editor's current text by the token table. Rendering twice
        gives the same result as rendering once. */
    void renderText();

    void resized() override;

    /** One styled run: the characters of `range` (its tokens included) take
        the font of token table entry `token`; the tokens at both ends are
        openLength and closeLength characters long. */
    struct Run
    {
        Range<int> range;
        int token = 0;
        int openLength = 0;
        int closeLength = 0;
    };

    /** The runs that renderText() styles in `text`, in the order it styles
        them. Entry 0 of the tables, the plain text, is left out. */
    static std::vector<Run> findRuns (const String& text, const StringArray& openTokens, const StringArray& closeTokens);

    TextEditor textEditor;
    StringArray openTokens;
    StringArray closeTokens;
    Array<Font> tokenFonts;
    Font baseFont;

private:
    Font plainFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFormattedText)
};

} // namespace juce
