#pragma once

#include "parameters/ParamLayout.h"
#include "processor/CVX_DspEq.h"
#include "qv_core/params/QvParamsManager.h"

#include <array>
#include <atomic>

/**
    The message-thread side of filter audition.

    It listens to the band being auditioned per channel ("FILTER AUDITION
    (LEFT)" and "(RIGHT)", ParamData::AuditionFilterId values), to "AUDITING
    OPTION" and to the parameters that shape the auditioned band, and turns
    them into high-pass and low-pass requests, mute requests and a focus value
    for the audio thread:

    - focus 0: no channel focus; 1 and 2: "DUAL MONO" with the first or second
      channel auditioned (the other one muted); 3 and 4: "MS MODE" with the
      first or second channel auditioned.

    Every callback runs on the message thread. The audio thread sees the
    results only through the atomics of the filters and the focus.
*/
class CVX_DspEqManager : public juce::QvParamsManager::AutomatableParamListener,
                         public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit CVX_DspEqManager (juce::QvParamsManager& paramsManager);

    /** Registers with the manager, each registration delivering the current
        value at once: "AUDITING OPTION", then the band parameters and "EQ
        MODE". Registering again adds nothing. Message thread. */
    void registerParamListeners();

    using juce::QvParamsManager::AutomatableParamListener::paramValueChanged;

    /** A band parameter or "EQ MODE" changed. Called on the message thread. */
    void paramValueChanged (int id, float value) override;

    /** "AUDITING OPTION", "FILTER AUDITION (LEFT)" or "(RIGHT)" changed.
        Called on the message thread. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    CVX_DspEq<float>& getFilters() noexcept { return filters; }

    /** Read by the audio thread. */
    int getFocus() const noexcept { return focus.load (std::memory_order_relaxed); }

    int getAuditionedFilter (int channel) const noexcept { return auditionedFilter[(size_t) channel]; }

    /** The band-pass edges a bell is auditioned with: a fixed fraction of the
        chart's 6 Hz ... 50 kHz log axis either side of the frequency, narrower
        for a larger bandwidth value (0.1 ... 10). */
    struct BandEdges
    {
        float lower;
        float upper;
    };

    static BandEdges getBellBandEdges (float frequency, float bandwidth) noexcept;

    /** The hi-boost window for a frequency and bandwidth knob (0 ... 10). */
    static BandEdges getHiBoostWindow (float frequency, float bandwidthKnob) noexcept;

private:
    /** Where the one-sided filter of a band heard below or above its frequency
        sits (its distance from that frequency) and how steep it is. */
    struct EdgeFilter
    {
        float offsetHz = 0.0f;
        int mode = 0;
    };

    void auditionChanged (int channel, int filterId);
    void auditingOptionChanged (bool isOn);
    void eqModeChanged (float value);
    void settingChanged (int channel, ParamLayout::Section section, ParamLayout::Role role, float value);
    void applyFocusStep (int channel);
    void muteOtherChannel (int channel);

    /** The edge filter of an audition when it starts, or after its band's frequency moved. */
    EdgeFilter edgeFilterFor (int channel, int audition, bool afterChange) const;

    /** Requests what lets the band through on the channel, from its frequency
        and width (a bell's bandwidth or the hi boost's knob). */
    void writeBand (int channel, const ParamLayout::AuditionBand& band, float frequency, float width, EdgeFilter edge);

    void writeBellEdges (int channel, float frequency, float bandwidth);
    void writeHiBoostWindow (int channel, float frequency, float bandwidthKnob);
    void writeLowPass (int channel, double frequency, int mode);
    void writeHighPass (int channel, double frequency, int mode);
    void writeSlopes (int channel, int highPassMode, int lowPassMode);

    /** The current value of a section's setting on the channel. */
    float param (ParamLayout::Section section, ParamLayout::Role role, int channel) const;

    juce::QvParamsManager* manager;
    CVX_DspEq<float> filters;
    std::array<int, 2> auditionedFilter { 0, 0 };
    std::atomic<int> focus { 0 };

    // Removed when the controller goes, on the message thread.
    juce::QvParamsManager::Registrations registrations;
    juce::QvParamsManager::Registration auditionListening[2]; ///< while auditioning is on

    JUCE_DECLARE_NON_COPYABLE (CVX_DspEqManager)
};
