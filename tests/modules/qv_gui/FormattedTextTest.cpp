/*
 * Tests QvFormattedText, which marks styled runs with open and close tokens kept in its text.
 * findRuns is checked for finding runs in token-table order, and defineTokens for building one
 * font per token from the base font. Rendering through the label's text editor is checked by
 * measuring widths: each run must be drawn in its own style's font, tokens must take no visible
 * width, and a second render must match the first. The rendering fixture installs the toolkit
 * look-and-feel as the default before creating the label.
 */
#include "qv_core/text/QvFormattedText.h"
#include "qv_gui/laf/QvLookAndFeel.h"

#include <qv_test/ImageChecks.h>

#include <vector>

namespace
{
using namespace gui_toolkit_test;

// Two bold runs in one help string, used for both parsing and rendering.
const juce::String outputLevelHelp = "<b>OUTPUT LEVEL:</b> Controls the plugin's final output gain. "
                                     "<b>Tip:</b> Match loudness when A/B comparing.";

struct RunCase
{
    juce::String text;
    // Each expected run gives its text including both tokens, together with the token's table
    // entry.
    std::vector<std::pair<juce::String, int>> runs; // run text with its tokens, token entry
};

TEST (FormattedText, findsRunsInTableOrder)
{
    // Runs come out grouped by table entry (bold 1, underline 2, italic 3) and in text order
    // within one token. A nested run is reported along with the run that contains it. An empty
    // pair still counts as a run. A close token seen before any open token ends the search for
    // that token, so the later pair in the fourth case is not found.
    const RunCase cases[] = {
        { outputLevelHelp, { { "<b>OUTPUT LEVEL:</b>", 1 }, { "<b>Tip:</b>", 1 } } },
        { "<b>abc", {} },        // no closing token
        { "</b>x<b>y", {} },     // closing token first
        { "</b>x<b>y</b>", {} }, // ... which ends the search for that token
        { "<b>a<i>b</i></b>", { { "<b>a<i>b</i></b>", 1 }, { "<i>b</i>", 3 } } },
        { "<b>A</b> and <b>B</b>", { { "<b>A</b>", 1 }, { "<b>B</b>", 1 } } },
        { "<i>it</i> <u>under</u> <b>bold</b>", { { "<b>bold</b>", 1 }, { "<u>under</u>", 2 }, { "<i>it</i>", 3 } } },
        { "<b></b>", { { "<b></b>", 1 } } },
        { "text without tokens", {} },
        { "", {} },
    };

    // Relies on a default-constructed label already holding <b>, <u> and <i> at entries 1 to 3.
    const juce::QvFormattedText label;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto runs = juce::QvFormattedText::findRuns (c.text, label.openTokens, label.closeTokens);
        ASSERT_EQ (runs.size(), c.runs.size());

        for (size_t i = 0; i < runs.size(); ++i)
        {
            // Each run's range spans from the start of its open token to the end of its close
            // token.
            EXPECT_EQ (c.text.substring (runs[i].range.getStart(), runs[i].range.getEnd()), c.runs[i].first);
            EXPECT_EQ (runs[i].token, c.runs[i].second);
        }
    }
}

// Entry 0 has empty tokens and keeps the base font. Underline is added without bold, and every
// font keeps the base height of 14.
TEST (FormattedText, tokenTableIsBuiltFromTheBaseFont)
{
    juce::QvFormattedText label;
    label.baseFont = juce::Font (14.0f);
    label.defineTokens();

    EXPECT_EQ (label.openTokens, juce::StringArray ({ "", "<b>", "<u>", "<i>" }));
    EXPECT_EQ (label.closeTokens, juce::StringArray ({ "", "</b>", "</u>", "</i>" }));
    ASSERT_EQ (label.tokenFonts.size(), 4);
    EXPECT_EQ (label.tokenFonts[0], label.baseFont);
    EXPECT_EQ (label.tokenFonts[1], label.baseFont.boldened());
    EXPECT_TRUE (label.tokenFonts[2].isUnderlined());
    EXPECT_FALSE (label.tokenFonts[2].isBold());
    EXPECT_EQ (label.tokenFonts[3], label.baseFont.italicised());

    for (const auto& font : label.tokenFonts)
        EXPECT_EQ (font.getHeight(), 14.0f);
}

/** A label laid out on one wide line, its styles drawn in distinct Lato faces
    (the toolkit look-and-feel picks the face by style), large enough for the
    faces' widths to differ by several pixels. */
class FormattedTextRendering : public ::testing::Test
{
protected:
    // The 4000-pixel width keeps the text on one line, and the 64-pixel fonts widen the gaps
    // between styles.
    FormattedTextRendering()
    {
        label.setSize (4000, 100);
        label.baseFont = juce::Font (fontHeight);
        label.defineTokens();
    }

    void show (const juce::String& text)
    {
        // The text, tokens included, goes into the editor unchanged, and renderText then applies
        // the run fonts.
        label.textEditor.setText (text, false);
        label.renderText();
    }

    // Measures the first occurrence of `part` by the editor's bounds around that character range,
    // so a repeated substring always measures its first copy.
    float shownWidth (const juce::String& part) const
    {
        const auto start = label.textEditor.getText().indexOf (part);
        return (float) label.textEditor.getTextBounds ({ start, start + part.length() }).getBounds().getWidth();
    }

    // Gives the reference width of `text` in a plain font of the same height with the given style
    // flags.
    static float widthIn (int styleFlags, const juce::String& text)
    {
        return juce::Font (fontHeight, styleFlags).getStringWidthFloat (text);
    }

    /** True when `part` is shown at a width nearer to the style it should have
        than to the other one (the two differ by several pixels). */
    ::testing::AssertionResult shownIn (int expectedStyle, int otherStyle, const juce::String& part) const
    {
        const auto shown = shownWidth (part);
        const auto expected = widthIn (expectedStyle, part);
        const auto other = widthIn (otherStyle, part);

        // If the two styles differ by less than 4 pixels, the width cannot decide, so the check
        // fails instead of passing by chance.
        if (std::abs (expected - other) < 2.0f * pixelSlack)
            return ::testing::AssertionFailure() << "the two styles are too alike to tell \"" << part << "\" apart";

        if (std::abs (shown - expected) < std::abs (shown - other))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "\"" << part << "\" is " << shown << " wide: expected style "
                                             << expected << ", other style " << other;
    }

    static constexpr float fontHeight = 64.0f;

    // The editor reports whole-pixel bounds around each run.
    static constexpr float pixelSlack = 2.0f;

    // Declared in this order so the label is created after `asDefault` installs `laf` and
    // destroyed before it, with `laf` outliving both.
    juce::QvLookAndFeel laf;
    ScopedDefaultLookAndFeel asDefault { laf };
    juce::QvFormattedText label;
};

// The editor text keeps its tokens. Only the run texts are bold, and each token is at most 2
// pixels wide.
TEST_F (FormattedTextRendering, boldRunsOfTheHelpTextAndInvisibleTokens)
{
    show (outputLevelHelp);

    EXPECT_EQ (label.textEditor.getText(), outputLevelHelp);

    EXPECT_TRUE (shownIn (juce::Font::bold, juce::Font::plain, "OUTPUT LEVEL:"));
    EXPECT_TRUE (shownIn (juce::Font::plain, juce::Font::bold, " Controls the plugin's final output gain. "));
    EXPECT_TRUE (shownIn (juce::Font::plain, juce::Font::bold, " Match loudness when A/B comparing."));

    EXPECT_LE (shownWidth ("<b>"), pixelSlack);
    EXPECT_LE (shownWidth ("</b>"), pixelSlack);
}

// The italic run inside the bold run takes italic alone, not bold italic, while the outer text
// before it is bold.
TEST_F (FormattedTextRendering, innerRunTakesItsOwnFontAlone)
{
    show ("<b>aaaaaaaa<i>bbbbbbbbbbbb</i></b>");

    EXPECT_TRUE (shownIn (juce::Font::italic, juce::Font::bold | juce::Font::italic, "bbbbbbbbbbbb"));
    EXPECT_TRUE (shownIn (juce::Font::italic, juce::Font::bold, "bbbbbbbbbbbb"));
    EXPECT_TRUE (shownIn (juce::Font::bold, juce::Font::plain, "aaaaaaaa"));
}

// With no matching pair, the whole string, tokens included, stays in the plain font.
TEST_F (FormattedTextRendering, unmatchedTokensStayPlainText)
{
    for (const auto* text : { "<b>abcdefgh", "</b>abcdefgh<b>y" })
    {
        SCOPED_TRACE (text);
        show (text);
        EXPECT_TRUE (shownIn (juce::Font::plain, juce::Font::bold, text));
    }
}

TEST_F (FormattedTextRendering, renderingTwiceLooksLikeRenderingOnce)
{
    show (outputLevelHelp);
    const auto once = label.createComponentSnapshot (label.getLocalBounds());

    label.renderText();
    const auto twice = label.createComponentSnapshot (label.getLocalBounds());

    // The ink check is over 100 pixels wide, so the equality cannot pass on two blank snapshots.
    EXPECT_GT (inkBounds (once).getWidth(), 100);
    EXPECT_EQ (countDifferentPixels (once, twice), 0);
}
} // namespace
