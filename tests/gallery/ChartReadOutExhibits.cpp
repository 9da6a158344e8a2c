/*
 * Shows the chart's read-out group for the gallery in its states: engaged, bypassed, one value box
 * hovered, the engage button hovered and pressed, disabled, and a one-row read-out. It also shows
 * a passive read-out with its frequency on a step and between steps. Two local types let this run
 * without a full chart: a handle whose positioning overrides do nothing, and a ChartTextBox
 * subclass that builds its own value boxes, engage button, bounds and two plain backgrounds. The
 * read-outs are children of a bare 400 x 200 component, and hover is set by calling mouseEntered
 * with points in that component's coordinates.
 */
#include "Gallery.h"

#include "gui/chart/ChartHandle.h"
#include "gui/chart/ChartTextBox.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
/** A handle that only owns the read-out's identity. */
struct PlainHandle : DigitalFilterHandle
{
    // The filter id is cast to FilterHandleId; the empty overrides below keep the handle from
    // moving or reacting to drags.
    PlainHandle (CalvexaParamsManager& m, int id, juce::Colour c)
        : DigitalFilterHandle (m, nullptr, static_cast<FilterHandleId> (id), 0, c) {}

    void setHandleFreq (const float&) override {}
    void setHandleGain (const float&) override {}
    void setHandleCurv (const float&) override {}
    void recallPositionForAllParams (const float&, const float&, const float&) override {}
    void performDragging (const juce::Point<float>&, const juce::MouseEvent&) override {}
    void updateHandlePosition() override {}
};

/** An EQ read-out of three rows at its chart size (94 x 72), the engage button
    at its top left, over a plain stand-in for the backgrounds that the
    concrete read-outs render. */
struct ThreeRowReadOut : ChartTextBox
{
    ThreeRowReadOut (CalvexaParamsManager& m, ChartHandle& h, int filter, juce::Colour colour,
                     std::initializer_list<std::pair<int, const char*>> rows, int x, int y, int curv)
        : ChartTextBox (m, 0, h, { h.getBypassParamId() })
    {
        // Each row gets a HandleValueTextBox with fixed text, so the picture does not depend on
        // parameter values; all boxes share the same x, y and curv ids.
        for (const auto& [param, text] : rows)
            addValueBox (std::make_unique<HandleValueTextBox> (m, param, *this, x, y, curv, static_cast<FilterHandleId> (filter)),
                         juce::Justification::centred)
                .showValue (text, 0.0f);

        showEngageButton (colour);
        // Rows are 19.2 high when there are several and 25.6 when there is one, times uiScale; 3 ×
        // 19.2 × 1.25 = 72 gives the 72 named above, and one row at the same scale gives 32.
        setBounds (0, 0, 94, juce::roundToInt ((float) rows.size() * (rows.size() > 1 ? 19.2f : 25.6f) * uiScale));
        getEngageButton().setBounds (3, 3, 15, 15);
        const auto& boxes = getValueBoxes();
        // Integer division: 72 / 3 gives 24 px per row, and any remainder is left at the bottom.
        const auto rowHeight = getHeight() / boxes.size();

        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setBounds (18, i * rowHeight, 72, rowHeight);

        juce::Image backgrounds[2];

        for (int i = 0; i < 2; ++i)
        {
            // Each image is twice the read-out's size in each direction (188 wide) and starts
            // fully transparent.
            backgrounds[i] = juce::Image (juce::Image::ARGB, 188, 2 * getHeight(), true);
            juce::Graphics g (backgrounds[i]);
            const auto area = backgrounds[i].getBounds().toFloat().reduced (1.0f);
            g.setColour (juce::Colour (0xe0101114));
            g.fillRoundedRectangle (area, 8.0f);
            // The first background has its rim in the filter colour and the second in the label
            // colour, both at half alpha; they go to setBackgrounds in that order.
            g.setColour ((i == 0 ? colour : Cvx_GUI::labelColour).withAlpha (0.5f));
            g.drawRoundedRectangle (area, 8.0f, 2.0f);
        }

        setBackgrounds (backgrounds[0], backgrounds[1]);
    }

    void show (bool engaged)
    {
        // One flag drives the background, the toggle and the greying, and dontSendNotification
        // keeps the toggle from reporting a click.
        showBypassedBackground (! engaged);
        getEngageButton().setToggleState (engaged, juce::dontSendNotification);

        for (auto* box : getValueBoxes())
            box->setGreyed (! engaged);
    }

    /** The engage button's centre in the chart. */
    juce::Point<int> engageCentre() { return (getEngageButton().getBounds() + getPosition()).getCentre(); }

    /** The engage button held down. */
    void pressEngage() { getEngageButton().setState (juce::Button::buttonDown); }

    using ChartTextBox::setMovingFrequencyText;
};
} // namespace

// The read-out group with its value boxes: engaged, bypassed, one box hovered
// (the others dimmed), the engage button hovered and pressed, a passive
// frequency shown between two legal steps, and a disabled read-out.
QV_GALLERY_EXHIBIT (chart_read_out)
{
    CalvexaParamsManager manager;
    PlainHandle handle (manager, filterEq3L, Cvx_GUI::filterEq3Colour);
    ThreeRowReadOut readOut (manager, handle, filterEq3L, Cvx_GUI::filterEq3Colour,
                             { { idEq3FreqL, "2.40 kHz" }, { idEq3GainL, "+4.5 dB" }, { idEq3BandwidthL, "Q = 1.4" } },
                             idEq3FreqL, idEq3GainL, idEq3BandwidthL);
    juce::Component chart;
    chart.setSize (400, 200);
    // addChildComponent leaves the read-out hidden, so it is made visible explicitly.
    chart.addChildComponent (readOut);
    readOut.setVisible (true);

    // The box's position inside the read-out is shifted by the read-out's position, which gives
    // the chart coordinates that mouseEntered is given.
    const auto onBox = [&readOut] (int i) { return (readOut.getValueBoxes()[i]->getBounds() + readOut.getPosition()).getCentre(); };
    const auto onEngage = readOut.engageCentre();
    // This point lies outside every read-out here, which all sit at the origin, so entering it
    // clears any box or button hover.
    const auto away = juce::Point<int> (300, 150);

    readOut.show (true);
    readOut.mouseEntered (away);
    sheet.add ("engaged", readOut);

    // No new mouseEntered call, so the pointer stays away for the bypassed tile.
    readOut.show (false);
    sheet.add ("bypassed", readOut);

    readOut.show (true);
    readOut.mouseEntered (onBox (1));
    sheet.add ("gain box hovered", readOut);

    readOut.show (false);
    readOut.mouseEntered (onBox (2));
    sheet.add ("bypassed, bandwidth hovered", readOut);

    readOut.show (true);
    readOut.mouseEntered (onEngage);
    sheet.add ("engage hovered", readOut);

    readOut.pressEngage();
    sheet.add ("engage pressed", readOut);

    // The hover is cleared before disabling, so the disabled tile shows no hovered part.
    readOut.mouseEntered (away);
    readOut.setEnabled (false);
    sheet.add ("disabled", readOut);
    // Re-enabled only after its tile, leaving the read-out in its normal state.
    readOut.setEnabled (true);
    sheet.newRow();

    PlainHandle passiveHandle (manager, filterHiBoostL, Cvx_GUI::filterPasColour);
    ThreeRowReadOut passive (manager, passiveHandle, filterHiBoostL, Cvx_GUI::filterPasColour,
                             { { idPulHiBoostFreqL, "3 kHz" }, { idPulHiBoostL, "5.0" }, { idPulHiBoostBandwidthL, "5.0" } },
                             idPulHiBoostFreqL, idPulHiBoostL, idPulHiBoostBandwidthL);
    // The text function is installed before any value is shown; per the captions, 3000 Hz lies on
    // a step and 3400 Hz during a node drag lies between steps.
    passive.setMovingFrequencyText (CalvexaParamsManager::getValueToTextWithInterpolationFunction (idPulHiBoostFreqL));
    chart.addChildComponent (passive);
    passive.setVisible (true);
    passive.show (true);
    passive.mouseEntered (away);

    passive.setFrequencyTextBox (3000.0f);
    sheet.add ("passive, on a step", passive);

    passive.setNodeDragInProgress (true);
    passive.setFrequencyTextBox (3400.0f);
    sheet.add ("passive, between steps", passive);

    PlainHandle lpfHandle (manager, filterLpfL, Cvx_GUI::filterLpfColour);
    // -1 stands for the missing y and curv ids, since the LPF read-out has only a frequency row.
    ThreeRowReadOut lpf (manager, lpfHandle, filterLpfL, Cvx_GUI::filterLpfColour, { { idLpfFreqL, "20.0 kHz" } }, idLpfFreqL, -1, -1);
    chart.addChildComponent (lpf);
    lpf.setVisible (true);
    lpf.show (true);
    lpf.mouseEntered (away);
    sheet.add ("one row", lpf);
}
