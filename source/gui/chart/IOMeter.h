#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    One column of a level meter: the white hold diode that marks the hold level.

    The column is divided into segments 6 units apart, each 5 units high. The
    level is in dB relative to the top of the meter's scale (0 at the top, the
    negated range at the bottom); the diode sits on the first segment at or
    below it. The diode lies on top of the bar meter of the same channel and
    paints no background. Message thread only.
*/
class IOMeterPeak : public juce::Component
{
public:
    /** Which ends of a segment are rounded: an L column of `roundedLeft` beside an
        R column of `roundedRight` reads as one bar split in two. */
    enum ChannelType
    {
        roundedLeft = 0,
        roundedRight = 1,
        roundedBothEnds = 2
    };

    explicit IOMeterPeak (ChannelType type);
    ~IOMeterPeak() override;

    /** Stores the level (dB below the top of the scale, ≤ 0 in use) and repaints. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    /** Sets the dB span from the top of the meter to its bottom. */
    void setRangeDb (float newRangeDb);

    /** How many segments, counted from the top, lie above the level. */
    int getNumUnlitSegments() const noexcept;

    int getSegmentCount() const noexcept { return segmentCount; }
    float getSegmentPitch() const noexcept { return segmentPitch; }
    float getSegmentsPerDb() const noexcept { return segmentsPerDb; }

    /** The shape of one segment, at the top of the column (empty before the first layout). */
    const juce::Path& getDiodePath() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    /** Builds the segment shape for the component's width and returns it. */
    juce::Path createDiode();

    /** Sets the segment pitch and count for the component's height. */
    void layOutSegments();

    const ChannelType channelType;
    float diodeHeight = 4.5f;
    float segmentPitch = 5.0f;
    int segmentCount = 54;
    float segmentsPerDb = 3.0f;
    float rangeDb = 18.0f;
    float level = -100.0f;
    std::unique_ptr<juce::Path> diodePath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeterPeak)
};

/**
    A segmented bar meter: segments above the level are dark, the ones at and
    below it are lit, each in the colour of a red-amber-green gradient at its
    own height. Message thread only.
*/
class IOMeter : public IOMeterPeak
{
public:
    explicit IOMeter (ChannelType type);
    ~IOMeter() override;

    /** The colour of segments above the level. */
    static constexpr juce::uint32 unlitSegmentColour = 0xff212121;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Segment i (0 at the top) as laid out. */
    const juce::Path& getSegment (int index) const { return segments.at ((size_t) index); }

private:
    juce::ColourGradient levelGradient;
    std::vector<juce::Path> segments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};

/**
    The dB scale beside the meters: one label every `stepDb` from `topDb` down to
    `bottomDb`, positive values with a plus sign. Message thread only.
*/
class IOMeterRuller : public juce::Component
{
public:
    IOMeterRuller (int topDb, int bottomDb, int stepDb);
    ~IOMeterRuller() override;

    /** Sets the label range; the owner rebuilds the labels (resized) afterwards. */
    void setScale (int newTopDb, int newBottomDb, int newStepDb);

    /** The label texts from top to bottom. */
    juce::StringArray getLabelTexts() const;

    /** Vertical distance between two labels at the current height. */
    int getLabelSpacing() const;

    const std::vector<juce::Path>& getLabelPaths() const noexcept { return labelPaths; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr float labelHeight = 18.0f;

private:
    int topDb, bottomDb, stepDb;
    std::vector<juce::Path> labelPaths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeterRuller)
};
