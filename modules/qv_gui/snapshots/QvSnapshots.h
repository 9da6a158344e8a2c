#pragma once

#include "qv_gui/drawing/FigmaShadow.h"
#include "qv_gui/hints/Qv_ComponentWithHint.h"

#include <functional>

namespace juce
{

/** The snapshot strip: 32 numbered buttons in two rows of 16 that select one of
    the 32 snapshots. Each button looks like a small two-digit segment display that
    lights up while its button is on; the buttons form one radio group.

    Message thread only.
*/
class QvSnapshots : public Qv_ComponentWithHint<Component>
{
public:
    /** One button of the strip: a two-digit segment display of its number, with a
        leading zero. Clicking toggles it; its face is set by the strip. */
    class SnapshotNumber : public Button
    {
    public:
        /** Builds the display of `number` (1 to 32); named "SnapButton_<number>". */
        explicit SnapshotNumber (int number);
        ~SnapshotNumber() override;

        int getNumber() const noexcept { return number; }

        /** The drawn face, in the button's own coordinates; lays the glyphs out again. */
        void setFace (Rectangle<float> newFace);
        Rectangle<float> getFace() const noexcept { return face; }

        /** Every segment piece of both digit cells, and those lit for the number. */
        const Path& getUnlitPath() const noexcept { return unlitPath; }
        const Path& getLitPath() const noexcept { return litPath; }
        const AffineTransform& getGlyphTransform() const noexcept { return glyphTransform; }

        /** How far right of the first digit cell the second one starts, in the
            cells' own units (before the glyph transform): a cell's width plus a gap. */
        float getSecondCellOffset() const noexcept { return secondCellOffset; }

        void resized() override;
        void paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        const int number;
        Path unlitPath;
        Path litPath;
        float secondCellOffset = 0.0f;
        AffineTransform glyphTransform;
        Rectangle<float> face;
        FigmaShadow shadow { Colours::black, 0, 2, 5, 0 };
        Colour faceColour { 0xff111111 };
        Colour accentColour { 0xfff32426 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotNumber)
    };

    static constexpr int numButtons = 32;
    static constexpr int radioGroupId = 897132;

    QvSnapshots();
    ~QvSnapshots() override;

    /** Called on the message thread with the index (0 to 31) of a button that a
        click turned on; empty by default. */
    std::function<void (int)> onSnapshotClicked;

    /** The button of index 0 to 31 (number index + 1). The owner turns one on with
        setToggleState; the radio group turns the previous one off. */
    SnapshotNumber& getButton (int index) { return *buttons[index]; }

    Colour stripColour { 0xff1d1c1c };

    /** Publish the hint only when the mouse enters or leaves the strip as a whole:
        moving between its buttons publishes nothing. */
    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;

    void paint (Graphics&) override;
    void resized() override;

private:
    bool isPointerOverStrip (const MouseEvent&) const;

    OwnedArray<SnapshotNumber> buttons;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSnapshots)
};

} // namespace juce
