#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The laws that turn a pointer position on the chart into the values of the
    passive section's handles.

    The passive section's boost and cut controls are knob positions 0..10, not
    decibels. A vertical drag first yields the level in dB that the pointer
    height stands for on the chart's gain axis; each control then has its own
    closed-form law from that level to the knob position that produces it on
    the unit: a quintic in two pieces for the lo boost and the lo cut, a
    logarithm for the hi cut, and the inverse of the hi-boost network (one
    square root) for the hi boost, which also depends on the bandwidth knob.

    The arithmetic follows the unit's own calibration step by step (which
    products are single and which double precision), so the same height gives
    the same knob position on screen as on the unit. The results are not
    limited to 0..10: the parameter store snaps them at the end of a drag.

    Pure functions, usable on any thread.
*/
namespace passive_knob_laws
{
/** The frequency at chart column x on a logarithmic axis of `width` pixels,
    limited to `limits` (below the start: the start; else at most the end). */
float frequencyForX (float x, juce::Range<float> chartFrequencyRange, int width, juce::Range<double> limits) noexcept;

/** The level in dB at chart row y (the axis end at row 0, its start at `height`),
    limited to `limits` as frequencyForX limits frequencies. */
float levelForY (float y, juce::Range<float> chartGainRange, int height, juce::Range<double> limits) noexcept;

/** Lo boost knob position for a boost of `decibels` (0..15 dB). */
float loBoostKnobForLevel (float decibels) noexcept;

/** Lo cut knob position for a level of `decibels` (-20..0 dB). */
float loCutKnobForLevel (float decibels) noexcept;

/** Hi cut knob position for a level of `decibels` (-15..0 dB). */
float hiCutKnobForLevel (float decibels) noexcept;

/** Hi boost knob position for a boost of `decibels` (0..20 dB) with the bandwidth
    knob at `bandwidthKnob` (0..10): 0 where the network cannot reach the level
    from below, 10 once the boost pot runs out of its 255 steps. */
float hiBoostKnobForLevel (float decibels, float bandwidthKnob) noexcept;
} // namespace passive_knob_laws
