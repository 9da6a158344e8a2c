#pragma once

#include "gui/chart/IOMeter.h"

/**
    One side of the level meters beside the chart: the L and R bar meters with
    their hold diodes, the dB scale and the labels "L", "R", "INPUT" or
    "OUTPUT", and "PEAK" or "RMS".

    Two scales: peak (+3 dB at the top, 18 dB range) and RMS (0 dB at the top,
    27 dB range). The owner turns a dB value into a level with levelFromDb and
    writes it into the meters. A pure display: it takes no mouse clicks.
    Message thread only.
*/
class IOMeterPanel : public juce::Component
{
public:
    /** The input panel (false) has its scale on the left, toward the window's edge,
        and its meters on the right, toward the chart; the output panel the other way round. */
    explicit IOMeterPanel (bool isOutput);
    ~IOMeterPanel() override;

    /** 0 switches to the peak scale, any other value to the RMS scale. Switching
        to the scale the panel already shows does nothing. */
    void setPeakRms (int mode);

    int getMeterMode() const noexcept { return meterMode; }
    float getTopDb() const noexcept { return topDb; }
    float getRangeDb() const noexcept { return rangeDb; }

    /** A meter value in dB as a meter level on the current scale: 0 at the top
        or above it, the negated range at the bottom or below it. */
    float levelFromDb (float db) const noexcept;

    /** Channel 0 is L, 1 is R. */
    IOMeter& getMeter (int channel) noexcept { return channel == 0 ? meterL : meterR; }
    IOMeterPeak& getHoldDiode (int channel) noexcept { return channel == 0 ? holdL : holdR; }
    IOMeterRuller& getRuler() noexcept { return ruler; }
    juce::String getModeText() const { return modeLabel.getText(); }
    juce::String getSideText() const { return sideLabel.getText(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int rulerHeight = 356;

private:
    const bool isOutput;
    juce::Label channelLabelL, channelLabelR, sideLabel, modeLabel;
    int meterMode = 0;
    float topDb = 3.0f;
    float rangeDb = 18.0f;
    IOMeterRuller ruler { 3, -15, 3 };
    IOMeterPeak holdL { IOMeterPeak::roundedLeft }, holdR { IOMeterPeak::roundedRight };
    IOMeter meterL { IOMeterPeak::roundedLeft }, meterR { IOMeterPeak::roundedRight };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeterPanel)
};
