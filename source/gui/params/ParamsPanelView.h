#pragma once

#include "gui/params/FilterParamsBox.h"

/**
    The band controls under the chart: a row of seven filter boxes per channel
    (HPF, EQ1-EQ4, passive section, LPF), of which the row of the selected
    channel is shown. It also keeps the gain lock of each parametric band on
    the band's two gain sliders whenever a band's lock or the channel mode
    changes (a lock acts only in "MS MODE" and "DUAL MONO").

    Built with the manager by the main view, which gives it its bounds (design
    size 1250 x 165). Message thread only.
*/
class ParamsPanelView : public juce::Component,
                        public juce::QvParamsManager::NonAutomatableParamListener,
                        public juce::QvParamsManager::AutomatableParamListener
{
public:
    explicit ParamsPanelView (CalvexaParamsManager& manager);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Message thread: "SELECTED CHANNEL" chooses the visible row. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Message thread: the band locks and "EQ MODE" re-apply the gain lock. */
    void paramValueChanged (int id, float value) override;

    /** The box of a filter position (0 HPF ... 6 LPF) of a channel's row. */
    FilterParamsBox* getBox (int channel, int position) const noexcept;

    static constexpr int numBoxesPerRow = 7;

private:
    void applyLockOfBand (int band, float mode);

    CalvexaParamsManager& manager;
    juce::OwnedArray<FilterParamsBox> leftRow, rightRow;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamsPanelView)
};

/** Sets the lock limits of a band's two gain sliders, `a` of the first channel
    and `b` of the second, by the gain-lock rule: unlocked, each slider's full
    range; locked, the gains over which both can move by the same number of
    gain-table steps. Does nothing when a slider is missing. */
void applyGainLock (ParamSlider* a, ParamSlider* b, bool locked);
