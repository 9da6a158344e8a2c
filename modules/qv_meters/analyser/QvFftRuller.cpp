/*
 * Maps levels and frequencies onto a plot of width by height pixels, with dB linear from bottom to
 * top and frequency logarithmic from left to right, and builds the grid, label and cursor read-out
 * paths from that mapping. setChartRulerBounds stores the size and raises every rebuild flag. The
 * draw calls rebuild a path only when they take its flag, then fill the cached path. gridLevels
 * and gridFrequencies feed both the line and label paths. The cursor text sits in the same
 * translated boxes as the read-out images, so the two line up.
 */
#include "qv_meters/analyser/QvFftRuller.h"

#include "qv_gui/drawing/QvPathHelpers.h"

#include <cmath>

namespace juce
{

QvFftRuller::QvFftRuller() = default;

// Succeeds only when the flag was true, and clears it in the same atomic step, so each raise leads
// to at most one rebuild.
bool QvFftRuller::take (std::atomic<bool>& flag) noexcept
{
    auto expected = true;
    return flag.compare_exchange_strong (expected, false);
}

void QvFftRuller::setChartRulerBounds (const int&, const int&, const int& w, const int& h)
{
    width = (float) w;
    height = (float) h;
    labelsChanged.exchange (true);
    linesChanged.exchange (true);
    specialChanged.exchange (true);
    cursorChanged = true;
}

//==============================================================================
float QvFftRuller::yForLevel (float level) const noexcept
{
    // Linear in dB: with height 200 and the range -90 ... 0, level -45 gives 200 - 45 * 200 / 90 =
    // 100, the middle.
    return height - (level - minDb) * height / (maxDb - minDb);
}

float QvFftRuller::xForFrequency (float hz) const noexcept
{
    // Logarithmic: with width 1000 and 10 ... 30000 Hz, 100 Hz gives log10 (10) * 1000 / log10
    // (3000), about 288.
    return std::log10 (hz / minFrequency) * width / std::log10 (maxFrequency / minFrequency);
}

float QvFftRuller::levelAtY (float y) const noexcept
{
    return minDb + (height - y) * (maxDb - minDb) / height;
}

float QvFftRuller::frequencyAtX (float x) const noexcept
{
    return minFrequency * std::pow (10.0f, std::log10 (maxFrequency / minFrequency) * x / width);
}

float QvFftRuller::levelStep (float low, float high) noexcept
{
    // Ranges under 40 dB get 5 dB, ranges under 100 dB get 10 dB, and wider ones get 20 dB; the
    // default 90 dB range gives 10.
    if (high - low < 40.0f)
        return 5.0f;

    return std::abs (high - low) < 100.0f ? 10.0f : 20.0f;
}

std::vector<float> QvFftRuller::gridLevels() const
{
    std::vector<float> levels;
    const auto step = levelStep (minDb, maxDb);

    // Starts one step below the top, which has its own label, and stops before minDb; 0 ... -90 in
    // 10 dB steps gives -10 ... -80.
    for (auto level = maxDb - step; level > minDb; level -= step)
        levels.push_back (level);

    return levels;
}

std::vector<float> QvFftRuller::gridFrequencies() const
{
    std::vector<float> frequencies;
    auto step = minFrequency;
    int count = 0;

    // From 10 Hz this gives 20, 30 ... 100 (nine values), then step 100 gives 200 ... 1000, then
    // 2000 ... 10000, then 20000; 30000 is not below the maximum. With a minFrequency of zero or
    // below, step > 0 fails and the list stays empty.
    for (auto f = 2.0f * minFrequency; f < maxFrequency && step > 0.0f; f += step)
    {
        frequencies.push_back (f);

        // After every ninth value the next decade steps by the value just reached.
        if (++count % 9 == 0)
            step = f;
    }

    return frequencies;
}

String QvFftRuller::levelText (float level)
{
    // -45.3 prints as "-45.3", and -120 prints as "-120".
    return std::abs (level) < 100.0f ? String (level, 1) : String (roundToInt (level));
}

String QvFftRuller::frequencyText (float hz)
{
    if (hz < 100.0f)
        return String (hz, 1);

    if (hz < 1000.0f)
        return String (roundToInt (hz));

    if (hz < 10000.0f)
        return String (hz / 1000.0f, 2) + "k";

    return String (hz / 1000.0f, 1) + "k";
}

//==============================================================================
void QvFftRuller::drawRullerOnlySpecial (Graphics& g)
{
    // Rebuilds only after a raise; otherwise the cached path is filled as it is.
    if (take (specialChanged))
        updateSpecialPath (specialPath);

    g.setColour (specialColour);
    g.fillPath (specialPath);
}

void QvFftRuller::drawRullerOnlyCursor (Graphics& g)
{
    if (! cursorVisible)
        return;

    // The text is rebuilt only while cursorChanged is set, but the images are drawn every call at
    // the current cursor position.
    if (cursorChanged)
    {
        updateCoursorTextPath (cursorTextPath);
        cursorChanged = false;
    }

    drawCursorImages (g);
    g.setColour (cursorTextColour);
    g.fillPath (cursorTextPath);
}

void QvFftRuller::drawCursorImages (Graphics& g)
{
    if (frequencyReadOutImage.isValid())
        g.drawImage (frequencyReadOutImage, frequencyReadOutBox.translated (cursorX + frequencyReadOutOffset.x, frequencyReadOutOffset.y));

    if (levelReadOutImage.isValid())
        g.drawImage (levelReadOutImage, levelReadOutBox.translated (levelReadOutOffset.x, cursorY + levelReadOutOffset.y));
}

void QvFftRuller::updateTextPath (Path& path)
{
    using qv_path_helpers::addTextToPath;
    path.clear();

    const auto& b = dbLabelBox;
    // maxDb gets its own label at the top, because gridLevels leaves it out.
    addTextToPath (path, labelFont, String (roundToInt (maxDb)), b.getX(), b.getY() + 0.5f * b.getHeight(),
                   b.getWidth(), b.getHeight(), Justification::topRight, 1, 1.0f, false);

    for (auto level : gridLevels())
        addTextToPath (path, labelFont, String (roundToInt (level)), b.getX(), b.getY() + yForLevel (level),
                       b.getWidth(), b.getHeight(), Justification::centredRight, 1, 1.0f, false);

    // Labels at 2, 5 and 10 times each power of ten of the lowest frequency.
    for (auto decade = minFrequency; decade < maxFrequency; decade *= 10.0f)
    {
        for (auto factor : { 2.0f, 5.0f, 10.0f })
        {
            const auto f = decade * factor;

            if (f >= maxFrequency)
                break;

            const auto rounded = roundToInt (f);
            const auto text = f < 1000.0f ? String (rounded)
                                          : String (f / 1000.0f, rounded % 1000 != 0 ? 1 : 0) + "k";
            const auto& fb = frequencyLabelBox;
            addTextToPath (path, labelFont, text, fb.getX() + xForFrequency (f), fb.getY(), fb.getWidth(),
                           fb.getHeight(), Justification::centred, 1, 1.0f, false);
        }
    }
}

void QvFftRuller::updateLinesPath (Path& path)
{
    path.clear();

    for (auto level : gridLevels())
        path.addRectangle (0.0f, yForLevel (level) - lineWidth / 2.0f, width, lineWidth);

    for (auto f : gridFrequencies())
        path.addRectangle (xForFrequency (f) - lineWidth / 2.0f, 0.0f, lineWidth, height);
}

void QvFftRuller::updateCoursorTextPath (Path& path)
{
    using qv_path_helpers::addTextToPath;
    path.clear();

    // Uses the same boxes and offsets as drawCursorImages, so the text lands on its background
    // image.
    const auto level = levelReadOutBox.translated (levelReadOutOffset.x, cursorY + levelReadOutOffset.y);
    addTextToPath (path, cursorFont, levelText (levelAtY (cursorY)), level.getX(), level.getY(), level.getWidth(),
                   level.getHeight(), Justification::centredRight, 1, 1.0f, false);

    const auto frequency = frequencyReadOutBox.translated (cursorX + frequencyReadOutOffset.x, frequencyReadOutOffset.y);
    addTextToPath (path, cursorFont, frequencyText (frequencyAtX (cursorX)), frequency.getX(), frequency.getY(),
                   frequency.getWidth(), frequency.getHeight(), Justification::centred, 1, 1.0f, false);
}

void QvFftRuller::updateSpecialPath (Path&)
{
}

} // namespace juce
