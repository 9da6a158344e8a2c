#pragma once

/**
    One alpha that fades to a target over 250 ms, stepped by the frames of the
    animation that runs the chart's fades.

    fadeTo sets the target and the rate that reaches it from the current alpha
    in 250 ms; step moves the alpha by rate x elapsed time without passing the
    target and keeps it inside 0..1 on the side it moves away from; finish puts
    it on the target (within 0..1) and stops it. A rate is fixed when the fade
    starts, so a fade that is started again from half way takes 250 ms from
    there.

    A plain value: the curve nodes and the chart handles hold one per faded
    colour. Message thread only, like its owners.
*/
class GraphAlphaFade
{
public:
    static constexpr float fadeMilliseconds = 250.0f;

    GraphAlphaFade() = default;

    /** A fade at rest at the given alpha; its target is 0 until fadeTo gives one. */
    explicit GraphAlphaFade (float startAlpha) noexcept
        : alpha (startAlpha)
    {
    }

    /** Starts a fade from the current alpha to `newTarget`, even when the target is unchanged. */
    void fadeTo (float newTarget) noexcept
    {
        target = newTarget;
        rate = (target - alpha) / fadeMilliseconds;
    }

    /** Advances the fade by the given time; a huge step ends exactly on the target. */
    void step (float milliseconds) noexcept
    {
        if (rate > 0.0f)
        {
            alpha += rate * milliseconds;
            alpha = alpha < 0.0f ? 0.0f : (alpha < target ? alpha : target);
        }
        else if (rate < 0.0f)
        {
            alpha += rate * milliseconds;
            alpha = alpha < target ? target : (alpha < 1.0f ? alpha : 1.0f);
        }
    }

    /** Puts the alpha on its target, kept within 0..1, and stops the fade. */
    void finish() noexcept
    {
        alpha = target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target);
        rate = 0.0f;
    }

    float getAlpha() const noexcept { return alpha; }
    float getTarget() const noexcept { return target; }

    /** Alpha change per millisecond of the running fade, 0 at rest. */
    float getRate() const noexcept { return rate; }

private:
    float alpha = 0.0f, target = 0.0f, rate = 0.0f;
};
