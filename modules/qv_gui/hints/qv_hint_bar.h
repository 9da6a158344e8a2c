#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_core/params/QvParamsManager.h"
#include "qv_core/text/QvFormattedText.h"

namespace juce
{

/** A one-line bar that shows the help text published in a non-automatable
    value of the parameter store, with bold, underlined and italic runs.

    White text on black at height 14 in the default typeface; the bar ignores
    the mouse. A text wider than the bar is cut at the last character that fits
    and ends in an ellipsis, so it never wraps onto a clipped second line.
    Derived bars lay out their own children in hintBarResized().
*/
class qv_hint_bar : public Component,
                    public QvParamsManager::NonAutomatableParamListener
{
public:
    /** Registers with `manager` for `hintParamId` and shows its current value
        at once. The manager must outlive the bar. */
    qv_hint_bar (QvParamsManager& manager, int hintParamId);

    void paint (Graphics& g) override;

    /** Lays the text out again at height 14, then calls hintBarResized(). */
    void resized() override;

    /** Shows the value of hintParamId as text; other indexes are ignored.
        Called on the message thread. */
    void nonAutomatableParamValueChanged (int index, var value) override;

    /** For derived bars: called at the end of every resized(), after the text
        has been laid out. Empty here. */
    virtual void hintBarResized();

    /** The text as the bar shows it in `maxWidth` pixels: unchanged when it
        fits, else cut after the last character that fits together with an
        ellipsis, with any open style token closed again. Tokens take no room;
        each character is measured in the font of the innermost open token. */
    static String elideToWidth (const String& text, const QvFormattedText& fonts, float maxWidth);

    /** The text last received, before any cutting. */
    const String& getFullText() const noexcept { return fullText; }

protected:
    /** Lays the last received text out again in the current token fonts,
        cut to the bar's width. */
    void showText();

    QvParamsManager& manager;
    const int hintParamId;
    Colour barColour { 0xff000000 };
    QvFormattedText hintText;

private:
    String fullText;
    QvParamsManager::Registration hintListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (qv_hint_bar)
};

} // namespace juce
