/*
 * Gallery exhibit of the round filter handles: for each of six filters, a handle in that filter's
 * colour is captured in seven looks, one row per filter. The subclass overrides positioning and
 * dragging with empty bodies, fixes a 40 x 40 chart with ranges of -15 to 15 dB and 10 Hz to 10
 * kHz, and centres its node, so only the look set through test access changes between tiles.
 */
#include "Gallery.h"

#include "../source/gui/chart/ChartHandleTestAccess.h"
#include "gui/chart/ChartHandle.h"
#include "gui/theme/Cvx_GUI.h"

using namespace ParamData;

namespace
{
/** A round node drawn at the centre of its small chart. */
struct CentredHandle : DigitalFilterHandle
{
    CentredHandle (CalvexaParamsManager& m, int id, juce::Colour c)
        : DigitalFilterHandle (m, nullptr, static_cast<FilterHandleId> (id), 0, c)
    {
        defaultResizeImpl (0.0f);
        setChartSize (40, 40);
        setChartGainRange ({ -15.0f, 15.0f });
        setChartFreqRange ({ 10.0f, 10000.0f });
    }

    void setHandleFreq (const float&) override {}
    void setHandleGain (const float&) override {}
    void setHandleCurv (const float&) override {}
    void recallPositionForAllParams (const float&, const float&, const float&) override {}
    void performDragging (const juce::Point<float>&, const juce::MouseEvent&) override {}

    // The centre of the 40 x 40 chart is (20, 20), on the line each tile draws at y 20, so the
    // handle's background disc shows against that line.
    void updateHandlePosition() override
    {
        centreNodeOn ({ (float) getChartWidth() / 2.0f, (float) getChartHeight() / 2.0f });
    }

    // Sets the look, then ends the animation at once, so the tile shows the look after the change
    // rather than on its way to it.
    void show (bool overEditor, bool engaged, bool hovered, bool dragged)
    {
        ChartHandle::TestAccess::setLook (*this, overEditor, engaged, hovered, dragged);
        onAnimationEnd();
    }
};
} // namespace

// The round filter nodes in their alpha states, over a curve-coloured line to show the background disc.
QV_GALLERY_EXHIBIT (chart_handle)
{
    CalvexaParamsManager manager;
    const std::pair<int, juce::Colour> filters[] = {
        { filterHpfL, Cvx_GUI::filterHpfColour }, { filterEq1L, Cvx_GUI::filterEq1Colour }, { filterEq2L, Cvx_GUI::filterEq2Colour }, { filterEq3L, Cvx_GUI::filterEq3Colour }, { filterEq4L, Cvx_GUI::filterEq4Colour }, { filterLpfL, Cvx_GUI::filterLpfColour }
    };

    struct State
    {
        const char* caption;
        bool overEditor, engaged, hovered, dragged;
    };

    // All but the last state have the pointer over the editor; each tile paints the handle as
    // show() left it just before.
    const State states[] = { { "engaged", true, true, false, false },
                             { "engaged, hovered", true, true, true, false },
                             { "engaged, dragged", true, true, false, true },
                             { "bypassed", true, false, false, false },
                             { "bypassed, hovered", true, false, true, false },
                             { "bypassed, dragged", true, false, false, true },
                             { "pointer outside, engaged", false, true, false, false } };

    for (const auto& [id, colour] : filters)
    {
        // A new handle for each filter, so each row starts from its own fresh state.
        CentredHandle handle (manager, id, colour);

        for (const auto& state : states)
        {
            handle.show (state.overEditor, state.engaged, state.hovered, state.dragged);
            sheet.add (state.caption, 40, 40, [&handle] (juce::Graphics& g) {
                           g.fillAll (Cvx_GUI::backgroundColour);
                           g.setColour (Cvx_GUI::chartMainNodeColour);
                           g.drawHorizontalLine (20, 0.0f, 40.0f);
                           handle.paintHandle (g); });
        }

        sheet.newRow();
    }
}
