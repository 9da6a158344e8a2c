#pragma once

#include "curves/CppDrawFunctions.h"
#include "parameters/ParamLayout.h"
#include "qv_core/params/QvParamsManager.h"
#include "qv_meters/analyser/QvFilterSpectralPlot.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace juce
{
class QvFftProcessor;
}

/**
    The settings of the unit's curve that the analyser's input correction
    follows, for its two channels (index 0 takes the "L" or mid parameters,
    index 1 the "R" or side ones), plus the analyser resolution.

    Plain values only: the message thread fills them from the parameters and
    hands a copy to the FFT thread, which builds its own filter models from it.
*/
struct CorrectionSettings
{
    /** The passive section's knobs and frequencies, in parameter order. */
    enum PassiveValue
    {
        loBoost,
        loCut,
        loFrequency,
        hiBoost,
        hiBoostBandwidth,
        hiBoostFrequency,
        hiCut,
        hiCutFrequency,
        numPassiveValues
    };

    struct Channel
    {
        bool engaged = false;
        float outputLevel = -10000.0f;

        bool hpfBypassed = true;
        float hpfFrequency = 10.0f;
        float hpfResonance = 0.0f;
        bool hpfResonant = false;
        bool hpfSteep = false; // 24 dB/oct

        bool lpfBypassed = true;
        float lpfFrequency = 20000.0f;

        std::array<bool, 4> eqEngaged {};
        std::array<float, 4> eqFrequency { 1000.0f, 1000.0f, 1000.0f, 1000.0f };
        std::array<float, 4> eqGain {};
        std::array<float, 4> eqBandwidth { 1.6f / 0.333f, 1.6f / 0.333f, 1.6f / 0.333f, 1.6f / 0.333f };
        bool eq1Shelf = false;
        bool eq4Shelf = false;

        bool passiveEngaged = false;
        std::array<float, numPassiveValues> passive { 0.0f, 0.0f, 20.0f, 0.0f, 0.0f, 3000.0f, 0.0f, 5000.0f };
    };

    std::array<Channel, 2> channels;
    int resolution = 10;
};

//==============================================================================
/**
    Hands the newest CorrectionSettings from the message thread to the FFT
    thread. Both sides copy under a short lock (a few hundred bytes); the audio
    thread never comes near it. Shared by the parameter mirror and the plots it
    made, so either may go first.
*/
class CorrectionSettingsExchange
{
public:
    void publish (const CorrectionSettings& settings);
    CorrectionSettings read() const;

private:
    mutable std::mutex lock;
    CorrectionSettings current;
};

//==============================================================================
/**
    The analyser's correction of the input spectrum: per FFT bin, the channel's
    output level minus the level of the unit's modelled curve, so that the
    input spectrum plus this curve shows what the unit puts out.

    It lives on the engine's side: the engine prepares, recalculates and
    destroys it on the FFT thread (or while every analyser thread is paused).
    It registers with nothing; its settings come from the
    CVX_FilterSpectralPlotMirror that made it, read at each recalculation.
    Destroying it touches only its own members and the shared exchange.
*/
class CVX_FilterSpectralPlot : public juce::QvFilterSpectralPlot
{
public:
    explicit CVX_FilterSpectralPlot (std::shared_ptr<const CorrectionSettingsExchange> settingsSource);

    /** Stores the rate and bin count, sizes both channels' blocks to `count`
        zeroed floats and fills the angular frequency of every bin (bin 0 at
        half a bin). Returns the number of values per channel. */
    int ploterInit (double sampleRate, int count, std::vector<juce::MemoryBlock>& values,
                    std::vector<juce::MemoryBlock>& omegas) override;

    /** Rebuilds the models from the newest settings and evaluates them into
        the value blocks. FFT thread. */
    void recalculatePlotGraph (std::vector<juce::MemoryBlock>& values, std::vector<juce::MemoryBlock>& omegas) override;

    /** The models of one channel, as the last recalculation set them. */
    struct ChannelModels
    {
        HpfStructCPP hpf;
        LpfStructCPP lpf;
        LoShelfStructCPP loShelf;
        std::array<ParametricEqStructCPP, 4> bells;
        HiShelfStructCPP hiShelf;
        PultecStructCPP passive;
    };

    const ChannelModels& getModels (int channel) const { return models[(size_t) channel]; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBinCount() const noexcept { return binCount; }

    /** The bell's Q for a bandwidth parameter value. */
    static constexpr float bellQForBandwidth (float bandwidth) noexcept { return 0.333f * bandwidth; }

private:
    void applySettings (const CorrectionSettings& settings);
    void recalculateChannel (int channel, const CorrectionSettings::Channel& settings, int resolution);
    void softenHighPass (float* levelsDb, int resolution) const noexcept;

    std::shared_ptr<const CorrectionSettingsExchange> settingsSource;
    double sampleRate = 44100.0;
    int binCount = 4096;
    std::array<ChannelModels, 2> models;
    std::array<FilterGraphData, 2> curves {};
};

//==============================================================================
/**
    The message thread's half of the correction: it listens to the unit's
    parameters and "ANALYSER RESOLUTION", keeps them as CorrectionSettings,
    and, when a change alters the curve, publishes the settings and asks the
    engine to recalculate the plot on the FFT thread.

    Owned and destroyed on the message thread by the analyser view; registers
    its listeners at construction (each delivering its current value at once,
    so the settings are complete from the start) and removes them when it goes.
*/
class CVX_FilterSpectralPlotMirror : public juce::QvParamsManager::AutomatableParamListener,
                                     public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit CVX_FilterSpectralPlotMirror (juce::QvParamsManager& manager);

    /** A plot that follows this mirror's settings. */
    std::unique_ptr<CVX_FilterSpectralPlot> createPlot() const;

    /** Where recalculation requests go: the engine and the plot's bus. With
        no engine, or a negative index, changes are kept but nothing is asked. */
    void attachTo (juce::QvFftProcessor* engine, int plotIndex) noexcept;

    const CorrectionSettings& getSettings() const noexcept { return settings; }

    /** How many recalculations this mirror has asked for. */
    int getNumRequests() const noexcept { return numRequests; }

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** The automatable parameters it follows, in the order it registers. */
    static const std::vector<int>& getWatchedParameters();

private:
    bool applyParameter (int id, float value);
    bool applyHpf (size_t channel, ParamLayout::Role role, float value);
    bool applyBand (CorrectionSettings::Channel& settings, ParamLayout::Section band, ParamLayout::Role role, float value);
    bool applyPassive (CorrectionSettings::Channel& settings, ParamLayout::Role role, float value);
    void request();

    juce::QvParamsManager& manager;
    CorrectionSettings settings;
    std::array<HpfStructCPP, 2> hpfModels; // to tell a frequency step from a move within one
    std::array<LpfStructCPP, 2> lpfModels;
    std::shared_ptr<CorrectionSettingsExchange> exchange;
    juce::QvFftProcessor* engine = nullptr;
    int plotIndex = -1;
    int numRequests = 0;
    bool registering = true;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE (CVX_FilterSpectralPlotMirror)
};
