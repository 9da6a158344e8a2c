/*
 * Draws the meter columns and the dB scale as paths that are rebuilt on each resize.
 * layOutSegments fits 6-unit rows to the height, and createDiode makes one rounded 5-unit shape
 * for the width. A hold diode paints that shape once, shifted down past the unlit rows. A bar
 * meter copies the shape into one path per row and fills each row dark or from a vertical
 * gradient. setLevel only repaints, and setRangeDb only recomputes the segments per dB.
 */
#include "gui/chart/IOMeter.h"

#include "gui/theme/Cvx_GUI.h"
#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float laidOutSegmentPitch = 6.0f;
constexpr float laidOutDiodeHeight = 5.0f;

/** Rounds to the nearest integer, exact halves to the even one. */
int roundHalfToEven (float v)
{
    // std::nearbyint follows the current rounding mode; in the default nearest mode 2.5 gives 2
    // and 3.5 gives 4.
    return (int) std::nearbyint (v);
}
} // namespace

//==============================================================================
IOMeterPeak::IOMeterPeak (ChannelType type)
    : channelType (type)
{
}

IOMeterPeak::~IOMeterPeak() = default;

void IOMeterPeak::setLevel (float newLevel)
{
    level = newLevel;
    repaint();
}

void IOMeterPeak::setRangeDb (float newRangeDb)
{
    rangeDb = newRangeDb;
    // Uses the segment count of the last layout, and layOutSegments recomputes the same ratio, so
    // the range and the size may be set in either order.
    segmentsPerDb = (float) segmentCount / rangeDb;
}

int IOMeterPeak::getNumUnlitSegments() const noexcept
{
    // Example: a 338-high column has 56 segments, and an 18 dB range gives 3.11 per dB. A level of
    // -6 is -18.67 segments, rounded to -19, so 19 are unlit. Positive levels clamp to 0, and the
    // default -100 clamps to all 56.
    return juce::jmin (segmentCount, juce::jmax (0, -roundHalfToEven (level * segmentsPerDb)));
}

const juce::Path& IOMeterPeak::getDiodePath() const
{
    static const juce::Path none;
    // Before the first resized there is no path, so a shared empty one stands in.
    return diodePath != nullptr ? *diodePath : none;
}

juce::Path IOMeterPeak::createDiode()
{
    diodeHeight = laidOutDiodeHeight;
    const auto w = (float) getWidth();
    const auto h = diodeHeight;
    juce::Path outline;

    // The open outline leaves the square end out of the rounding.
    switch (channelType)
    {
    case roundedLeft:
        outline.startNewSubPath (w, 0.0f);
        outline.lineTo (0.0f, 0.0f);
        outline.lineTo (0.0f, h);
        outline.lineTo (w, h);
        break;

    case roundedRight:
        outline.startNewSubPath (0.0f, 0.0f);
        outline.lineTo (w, 0.0f);
        outline.lineTo (w, h);
        outline.lineTo (0.0f, h);
        break;

    case roundedBothEnds:
    default:
        outline.addRectangle (0.0f, 0.0f, w, h);
        break;
    }

    // A radius of half the height makes each rounded end a semicircle. Only the corners the open
    // outline passes through are rounded, and closeSubPath then adds the straight square end.
    auto diode = outline.createPathWithRoundedCorners (diodeHeight * 0.5f);
    diode.closeSubPath();
    return diode;
}

void IOMeterPeak::layOutSegments()
{
    segmentPitch = laidOutSegmentPitch;
    segmentCount = (int) ((float) getHeight() / segmentPitch);
    segmentsPerDb = (float) segmentCount / rangeDb;
}

void IOMeterPeak::resized()
{
    layOutSegments();
    diodePath = std::make_unique<juce::Path> (createDiode());
    repaint();
}

void IOMeterPeak::paint (juce::Graphics& g)
{
    if (diodePath == nullptr)
        return;

    g.setColour (juce::Colours::white);
    // Puts the diode on the first lit row: 19 unlit rows at pitch 6 put it 114 units down.
    g.fillPath (*diodePath, juce::AffineTransform::translation (0.0f, (float) getNumUnlitSegments() * segmentPitch));
}

//==============================================================================
IOMeter::IOMeter (ChannelType type)
    : IOMeterPeak (type)
{
}

IOMeter::~IOMeter() = default;

void IOMeter::resized()
{
    layOutSegments();

    const auto diode = createDiode();
    segments.assign ((size_t) juce::jmax (0, segmentCount), diode);

    for (size_t i = 0; i < segments.size(); ++i)
        segments[i].applyTransform (juce::AffineTransform::translation (0.0f, (float) i * segmentPitch));

    // Red at the top, amber near it, green from 60 % of the height down.
    levelGradient = juce::ColourGradient (juce::Colour (0xffcc0000), 0.0f, 0.0f,
                                          juce::Colour (0xff007000), 0.0f, (float) getHeight(), false);
    levelGradient.addColour (0.15, juce::Colour (0xffffcc00));
    levelGradient.addColour (0.6, juce::Colour (0xff007000));

    repaint();
}

void IOMeter::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);

    const auto unlit = (size_t) getNumUnlitSegments();

    g.setColour (juce::Colour (unlitSegmentColour));

    for (size_t i = 0; i < unlit && i < segments.size(); ++i)
        g.fillPath (segments[i]);

    // Each lit segment takes the gradient's colour at its own height.
    g.setGradientFill (levelGradient);

    for (size_t i = unlit; i < segments.size(); ++i)
        g.fillPath (segments[i]);
}

//==============================================================================
IOMeterRuller::IOMeterRuller (int top, int bottom, int step)
    : topDb (top)
    , bottomDb (bottom)
    , stepDb (step)
{
}

IOMeterRuller::~IOMeterRuller() = default;

void IOMeterRuller::setScale (int newTopDb, int newBottomDb, int newStepDb)
{
    topDb = newTopDb;
    bottomDb = newBottomDb;
    stepDb = newStepDb;
}

juce::StringArray IOMeterRuller::getLabelTexts() const
{
    juce::StringArray texts;

    // A step of zero or less would never reach bottomDb, so no labels are made.
    if (stepDb <= 0)
        return texts;

    for (int v = topDb; v >= bottomDb; v -= stepDb)
        texts.add (v >= 1 ? "+" + juce::String (v) : juce::String (v));

    return texts;
}

int IOMeterRuller::getLabelSpacing() const
{
    const auto span = std::abs (topDb - bottomDb);
    // The label tops span the height less one label; multiplying before the integer division gives
    // (356 - 18) * 3 / 18 = 56 for the peak scale.
    return span > 0 ? (getHeight() - (int) labelHeight) * stepDb / span : 0;
}

void IOMeterRuller::resized()
{
    labelPaths.clear();

    const auto spacing = getLabelSpacing();
    const auto font = Cvx_GUI::qv_latoFont.withHeight (13.75f);
    const auto texts = getLabelTexts();

    for (int i = 0; i < texts.size(); ++i)
    {
        juce::Path label;
        juce::qv_path_helpers::addTextToPath (label, font, texts[i], 0.0f, (float) (i * spacing),
                                              (float) getWidth(), labelHeight, juce::Justification::centred,
                                              1, 0.0f, false);
        labelPaths.push_back (std::move (label));
    }

    repaint();
}

void IOMeterRuller::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
    g.setColour (Cvx_GUI::monitoRullerColour);

    for (const auto& label : labelPaths)
        g.fillPath (label);
}
