#include "Gallery.h"

#include "../support/qv_test/ManualFrameClock.h"
#include "../support/qv_test/TestMouse.h"
#include "../source/gui/chart/ReadOutTestAccess.h"

#include "gui/chart/BandToggles.h"
#include "gui/chart/ChartPanel.h"
#include "gui/chart/ChartPopUpFilterSettingsButton.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
void setParam (CalvexaParamsManager& m, int id, float v)
{
    m.setParamValue (nullptr, id, v);
}

/** Shows the chart with the pointer over the editor and one filter pressed, every fade at its end. */
void showPressed (CalvexaParamsManager& manager, ChartPanel& panel, int pressedFilter)
{
    manager.setNonAutomatableParamValue (nullptr, naMouseOverEditor, true);
    manager.setNonAutomatableParamValue (nullptr, naMouseDragFilter, pressedFilter);
    panel.getGraphRoot().onAnimationEnd();

    // Every digital read-out shown, as the handle's fade shows the pressed one.
    for (auto id : { filterHpfL, filterEq1L, filterEq2L, filterEq3L, filterEq4L, filterLpfL })
        if (auto* readOut = panel.findHandle (id)->getReadOut())
        {
            readOut->setVisible (true);
            readOut->setAlpha (1.0f);
        }
}

/** Clicks a read-out's option button as the chart panel forwards it, and shows
    the panel it opens at full strength. */
void openOptionPanel (ChartTextBox& readOut)
{
    auto& button = *ReadOutAccess::optionButton (readOut);
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (toolkit2_test::mouseEvent (button, centre, toolkit2_test::leftButton, centre));
    button.mouseUp (toolkit2_test::mouseEvent (button, centre, {}, centre));
    ReadOutAccess::optionPanel (readOut)->setAlpha (1.0f);
}
} // namespace

// EQ1 (bell, 90 Hz) and EQ4 (shelf, 4 kHz) at the top, a quarter down, the
// middle, three quarters down and the bottom of both gain scales, each with its
// read-out and its option panel open; the HPF's read-out and panel beside them.
QV_GALLERY_EXHIBIT (band_read_outs_by_gain)
{
    for (const auto fraction : { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f })
    {
        for (const auto& [scale, top] : { std::pair { 0, 15.0f }, std::pair { 1, 6.0f } })
        {
            CalvexaParamsManager manager;
            manager.setNonAutomatableParamValue (nullptr, naGraphScale, scale);

            for (auto id : { idHpfBypassL, idEq1BypassL, idEq4BypassL })
                setParam (manager, id, 0.0f);

            const auto gain = top * fraction;
            setParam (manager, idHpfFreqL, 30.0f);
            setParam (manager, idEq1FreqL, 90.0f);
            setParam (manager, idEq1GainL, gain);
            setParam (manager, idEq4FreqL, 4000.0f);
            setParam (manager, idEq4GainL, gain);
            setParam (manager, idEq4ShelfEnableL, 1.0f);

            qv_test::ManualFrameClock clock;
            ChartPanel panel (manager, {}, clock);
            panel.getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
            panel.setBounds (0, 0, 1038, 379);
            showPressed (manager, panel, filterEq1L);

            for (auto id : { filterEq2L, filterEq3L, filterLpfL })
                panel.findHandle (id)->getReadOut()->setVisible (false);

            for (auto id : { filterHpfL, filterEq1L, filterEq4L })
                openOptionPanel (*panel.findHandle (id)->getReadOut());

            sheet.add (juce::String (gain, 1) + " dB on +-" + juce::String ((int) top) + " dB", panel);
        }

        sheet.newRow();
    }
}

// The HPF, the four bands and the LPF on the chart with their read-outs: all engaged with EQ2 dragged; then all bypassed with EQ3 dragged.
QV_GALLERY_EXHIBIT (digital_handles)
{
    CalvexaParamsManager manager;

    for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL })
        setParam (manager, id, 0.0f);

    setParam (manager, idHpfFreqL, 60.0f);
    setParam (manager, idHpfResonantEnableL, 1.0f);
    setParam (manager, idHpfResonanceL, 60.0f);
    setParam (manager, idEq1GainL, 4.0f);
    setParam (manager, idEq1ShelfEnableL, 1.0f);
    setParam (manager, idEq2GainL, -6.0f);
    setParam (manager, idEq2BandwidthL, 0.8f);
    setParam (manager, idEq3GainL, 3.0f);
    setParam (manager, idEq4GainL, -4.0f);
    setParam (manager, idLpfFreqL, 25000.0f);
    setParam (manager, idEq3AutoQL, 1.0f);

    qv_test::ManualFrameClock clock;
    ChartPanel panel (manager, {}, clock);
    panel.getGraphRoot().setChartFrequencyRange_Impl ({ 6.0f, 50000.0f }, true);
    panel.setBounds (0, 0, 1038, 379);
    showPressed (manager, panel, filterEq2L);
    sheet.add ("engaged, EQ2 dragged", panel);

    sheet.newRow();

    for (auto id : { idHpfBypassL, idLpfBypassL, idEq1BypassL, idEq2BypassL, idEq3BypassL, idEq4BypassL })
        setParam (manager, id, 1.0f);

    showPressed (manager, panel, filterEq3L);
    sheet.add ("bypassed, EQ3 dragged", panel);
}

// The AUTO-Q toggle on the chart and in the band boxes, and the LOCK toggle.
QV_GALLERY_EXHIBIT (band_toggles)
{
    // Toggles drawn on their own, with an owner that does nothing.
    struct IdleOwner : ChartAutoQToggle::Owner,
                       EqLockToggle::Owner
    {
        void autoQPressed() override {}
        void autoQEntered() override {}
        void autoQReleased() override {}
        void autoQClicked (bool) override {}
        void lockClicked (bool) override {}
    } owner;

    ChartAutoQToggle chartToggle (owner, Cvx_GUI::filterEq2Colour);
    AutoQToggle boxToggle (owner, Cvx_GUI::filterEq3Colour);
    EqLockToggle lock (owner, Cvx_GUI::filterEq4Colour);
    chartToggle.setBounds (0, 0, 25, 18);
    boxToggle.setBounds (0, 0, 38, 24);
    lock.setBounds (0, 0, 38, 24);

    for (juce::Button* b : { (juce::Button*) &chartToggle, (juce::Button*) &boxToggle, (juce::Button*) &lock })
    {
        for (bool engaged : { true, false })
        {
            chartToggle.setUsesFilterColour (engaged);
            boxToggle.setUsesFilterColour (engaged);
            lock.setUsesFilterColour (engaged);

            for (bool on : { true, false })
            {
                b->setToggleState (on, juce::dontSendNotification);
                b->setState (juce::Button::buttonNormal);
                sheet.add (juce::String (on ? "on" : "off") + (engaged ? "" : ", bypassed"), *b);
            }
        }

        b->setToggleState (true, juce::dontSendNotification);
        b->setState (juce::Button::buttonOver);
        sheet.add ("hovered", *b);
        b->setState (juce::Button::buttonDown);
        sheet.add ("pressed", *b);
        sheet.newRow();
    }
}
