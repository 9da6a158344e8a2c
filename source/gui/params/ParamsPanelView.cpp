/*
 * Lays out one row of filter boxes per channel at fixed design positions and shows only the row of
 * the selected channel. Both rows are built at once, and only visibility switches with the
 * selection. The view also links the gain sliders of each EQ band across the two rows, applying
 * gain-lock limits computed from both sliders whenever a band's lock or the EQ mode changes.
 */
#include "gui/params/ParamsPanelView.h"

#include "gui/chart/GainLock.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParameterTools.h"

namespace
{
using namespace ParamData;

// A box position in a row, by its first-channel filter id.
struct BoxPlace
{
    int leftFilterId, x, width;
};

/** Positions in a panel 1250 design pixels wide, 1 pixel apart and from the left edge. */
constexpr BoxPlace boxPlaces[ParamsPanelView::numBoxesPerRow] = {
    { filterHpfL, 1, 138 },
    { filterEq1L, 140, 138 },
    { filterEq2L, 279, 138 },
    { filterEq3L, 418, 138 },
    { filterEq4L, 557, 138 },
    { filterLoBoostL, 696, 415 },
    { filterLpfL, 1112, 138 },
};

/** The lock parameters of EQ1 ... EQ4 and the box positions of those bands. */
constexpr int bandLocks[] = { idEq1Lock, idEq2Lock, idEq3Lock, idEq4Lock };
// EQ1 sits at index 1 of boxPlaces, so band b is at position 1 + b.
constexpr int firstBandPosition = 1;

bool isSwitchedOn (float value) { return ParameterTools::roundToIntSafe (value) != 0; }

gain_lock::Control controlOf (const ParamSlider& slider)
{
    const auto& range = slider.getContinuousRange();
    // Value and bounds of the slider's continuous range, as limitsFor takes them.
    return { (float) slider.getValue(), range.start, range.end };
}
} // namespace

void applyGainLock (ParamSlider* a, ParamSlider* b, bool locked)
{
    // Boxes without a gain slider pass nullptr and get no limits.
    if (a == nullptr || b == nullptr)
        return;

    // Both controls go in together, so each slider's limits can depend on the other's value and
    // range.
    const auto limits = gain_lock::limitsFor (controlOf (*a), controlOf (*b), locked);
    a->setLockLimits (limits.a);
    b->setLockLimits (limits.b);
}

//==============================================================================
ParamsPanelView::ParamsPanelView (CalvexaParamsManager& m)
    : manager (m)
{
    setOpaque (true);

    for (const auto& place : boxPlaces)
        leftRow.add (new FilterParamsBox (manager, place.leftFilterId, 0));

    for (const auto& place : boxPlaces)
        rightRow.add (new FilterParamsBox (manager, place.leftFilterId << secondChannelShift, 1));

    for (auto* row : { &leftRow, &rightRow })
        for (auto* box : *row)
            addChildComponent (box);

    // Each registration delivers the current value: the gain lock and the
    // visible row are set up at once.
    for (auto id : bandLocks)
        registrations.add (manager.addParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    registrations.add (manager.addParamListener (this, idEqMode, juce::QvParamsManager::sendInitialValue));
    registrations.add (manager.addNonAutomatableParamListener (this, naSelectedChannel, juce::QvParamsManager::sendInitialValue));
}

FilterParamsBox* ParamsPanelView::getBox (int channel, int position) const noexcept
{
    // Position is the index into boxPlaces, e.g. 1 for EQ1.
    return (channel == 0 ? leftRow : rightRow)[position];
}

void ParamsPanelView::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
}

void ParamsPanelView::resized()
{
    for (auto* row : { &leftRow, &rightRow })
        for (int i = 0; i < numBoxesPerRow; ++i)
            (*row)[i]->setBounds (boxPlaces[i].x, 1, boxPlaces[i].width, getHeight() - 2);

    repaint();
}

void ParamsPanelView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != naSelectedChannel)
        return;

    // Any value above 0 selects the second row; 0 or less selects the first.
    const auto rightSelected = (int) value > 0;

    for (auto* box : leftRow)
        box->setVisible (! rightSelected);

    for (auto* box : rightRow)
        box->setVisible (rightSelected);
}

void ParamsPanelView::paramValueChanged (int id, float value)
{
    if (id == idEqMode)
    {
        // A mode change reapplies all four bands with the new mode value.
        for (int band = 0; band < 4; ++band)
            applyLockOfBand (band, value);

        return;
    }

    for (int band = 0; band < 4; ++band)
        if (id == bandLocks[band])
            applyLockOfBand (band, manager.getParamValue (idEqMode));
}

void ParamsPanelView::applyLockOfBand (int band, float mode)
{
    // A lock acts only while the channels are independent ("MS MODE", "DUAL MONO").
    const auto locked = isSwitchedOn (manager.getParamValue (bandLocks[band])) && isSwitchedOn (mode);
    const auto position = firstBandPosition + band;
    applyGainLock (leftRow[position]->getGainSlider(), rightRow[position]->getGainSlider(), locked);
}
