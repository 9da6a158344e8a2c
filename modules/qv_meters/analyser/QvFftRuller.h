#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace juce
{

/**
    The scale of a spectrum plot: its level and frequency ranges and size,
    and the paths of its grid lines, labels and cursor read-out, each rebuilt
    by its own virtual operation when its flag is raised. Subclasses change
    what is drawn; owners write the ranges, boxes and cursor directly.

    Message thread only. The labels, lines and special flags are atomics
    (raised by exchange, taken by compare-and-exchange); the cursor flag is a
    plain bool.
*/
class QvFftRuller
{
public:
    QvFftRuller();
    virtual ~QvFftRuller() = default;

    /** Takes the plot size (the position is not used here) and raises every flag. */
    virtual void setChartRulerBounds (const int& x, const int& y, const int& width, const int& height);
    virtual void drawRullerOnlySpecial (Graphics& g);
    virtual void drawRullerOnlyCursor (Graphics& g);
    virtual void updateTextPath (Path& path);
    virtual void updateLinesPath (Path& path);
    virtual void updateCoursorTextPath (Path& path);
    virtual void updateSpecialPath (Path& path);

    //==============================================================================
    /** y of a level: the top edge is maxDb, the bottom edge minDb. */
    float yForLevel (float level) const noexcept;
    float xForFrequency (float hz) const noexcept;
    float levelAtY (float y) const noexcept;
    float frequencyAtX (float x) const noexcept;

    /** Spacing of the level grid for a range: 5, 10 or 20 dB. */
    static float levelStep (float minDb, float maxDb) noexcept;

    /** Grid levels from the top down, strictly above the bottom. */
    std::vector<float> gridLevels() const;

    /** Grid frequencies: 2 ... 9 x minFrequency, then 1 ... 9 x each decade. */
    std::vector<float> gridFrequencies() const;

    /** Cursor read-out texts: one decimal below 100 dB in size, else whole. */
    static String levelText (float level);

    /** One decimal below 100 Hz, whole below 1 kHz, "1.50k" below 10 kHz, "15.0k" above. */
    static String frequencyText (float hz);

    /** Draws the read-out backgrounds under the cursor text (the cursor's
        frequency box, then its level box). */
    virtual void drawCursorImages (Graphics& g);

    /** Takes a rebuild flag if it is raised. */
    static bool take (std::atomic<bool>& flag) noexcept;

    //==============================================================================
    Colour backgroundColour { Colours::black };
    Colour labelColour { Colours::white };
    Colour cursorTextColour { Colours::white };
    Colour fourthColour { Colours::white };
    Colour specialColour { Colours::white };
    float minDb = -90.0f, maxDb = 0.0f;
    float minFrequency = 10.0f, maxFrequency = 30000.0f;
    float width = 1000.0f, height = 200.0f;
    Rectangle<float> dbLabelBox, frequencyLabelBox, levelReadOutBox, frequencyReadOutBox;
    Font labelFont { 20.0f }, cursorFont { 20.0f };
    float lineWidth = 0.25f;
    std::atomic<bool> labelsChanged { false }, linesChanged { false }, specialChanged { false };
    bool cursorChanged = false;
    Path firstPath, labelPath, specialPath, cursorTextPath, fifthPath;
    bool cursorVisible = false;
    float cursorY = 0.0f, cursorX = 0.0f;
    Point<float> levelReadOutOffset, frequencyReadOutOffset;
    Image frequencyReadOutImage, levelReadOutImage;

    JUCE_DECLARE_NON_COPYABLE (QvFftRuller)
};

} // namespace juce
