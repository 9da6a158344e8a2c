#pragma once

#include "qv_meters/analyser/QvFilterSpectralPlot.h"

namespace juce
{

/** A plot that corrects nothing: its blocks are empty and its count is 0. */
class QvDummyFilterSpectralPlot : public QvFilterSpectralPlot
{
public:
    QvDummyFilterSpectralPlot() = default;

    /** Keeps one empty block per channel and asks nothing of the engine. */
    void prepareToPlot (double sampleRate, int count, int channels) override;
};

} // namespace juce
