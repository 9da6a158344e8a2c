#include "qv_gui/snapshots/QvSnapshots.h"

#include "qv_gui/snapshots/SnapshotDigitPaths.h"

namespace juce
{

namespace
{
    Path loadPiece (int index)
    {
        Path p;
        const auto& piece = SnapshotDigitPaths::pieces[index];
        p.loadPathFromData (piece.data, piece.size);
        return p;
    }

    void addLitPiecesOfDigit (Path& lit, const Path pieces[], int digit, float shift)
    {
        for (auto index : SnapshotDigitPaths::litPieces[digit])
            if (index >= 0)
                lit.addPath (pieces[index], AffineTransform::translation (shift, 0.0f));
    }

    /** Height of the glyphs as a share of the face's height. */
    constexpr float glyphHeightRatio = 0.76666665f;

    /** Space between the two digit cells, as a share of a cell's width. Without it
        the second cell's left bars sit against the first cell's decimal point, and
        a lit 1 (the right-hand bars of its cell) reads as part of the next digit:
        "10" looked like "I0". */
    constexpr float cellGapRatio = 0.25f;
} // namespace

//==============================================================================
QvSnapshots::SnapshotNumber::SnapshotNumber (int n)
    : Button ("SnapButton_" + String (n))
    , number (n)
{
    Path pieces[SnapshotDigitPaths::numPieces];

    for (int i = 0; i < SnapshotDigitPaths::numPieces; ++i)
    {
        pieces[i] = loadPiece (i);
        unlitPath.addPath (pieces[i]);
    }

    const auto cellWidth = unlitPath.getBounds().getWidth();
    secondCellOffset = cellWidth * (1.0f + cellGapRatio);
    unlitPath.addPath (Path (unlitPath), AffineTransform::translation (secondCellOffset, 0.0f));

    addLitPiecesOfDigit (litPath, pieces, (number / 10) % 10, 0.0f);
    addLitPiecesOfDigit (litPath, pieces, number % 10, secondCellOffset);

    setClickingTogglesState (true);
}

QvSnapshots::SnapshotNumber::~SnapshotNumber() = default;

void QvSnapshots::SnapshotNumber::setFace (Rectangle<float> newFace)
{
    face = newFace;
    resized();
}

void QvSnapshots::SnapshotNumber::resized()
{
    const auto glyphs = unlitPath.getBounds();

    if (glyphs.getHeight() <= 0.0f)
        return;

    const auto s = glyphHeightRatio * face.getHeight() / glyphs.getHeight();
    const auto scaled = glyphs.transformedBy (AffineTransform::scale (s));
    glyphTransform = AffineTransform::scale (s).translated (face.getCentre() - scaled.getCentre());
}

void QvSnapshots::SnapshotNumber::paintButton (Graphics& g, bool, bool)
{
    Path outline;
    outline.addRoundedRectangle (face, face.getWidth() / 10.0f);

    g.setColour (faceColour);
    g.fillPath (outline);

    g.setColour (accentColour.interpolatedWith (faceColour, 0.95f));
    g.fillPath (unlitPath, glyphTransform);

    g.setColour (getToggleState() ? accentColour
                                  : Colour::fromHSV (accentColour.getHue(), accentColour.getSaturation(), 0.4f, accentColour.getFloatAlpha()));
    g.fillPath (litPath, glyphTransform);

    shadow.offsetY = (int) (face.getHeight() / 15.0f);
    shadow.radius = (int) (face.getWidth() / 10.0f);
    shadow.drawInnerShadowForPath (g, outline);
}

//==============================================================================
QvSnapshots::QvSnapshots()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto* button = buttons.add (new SnapshotNumber (i + 1));
        button->setRadioGroupId (radioGroupId);
        addAndMakeVisible (button);

        button->onClick = [this, safe = Component::SafePointer<SnapshotNumber> (button)] {
            if (onSnapshotClicked && safe != nullptr && safe->getToggleState())
                onSnapshotClicked (safe->getNumber() - 1);
        };
    }

    // The strip hears its buttons' mouse events too, so that it notices the mouse
    // entering or leaving it as a whole.
    addMouseListener (this, true);
}

QvSnapshots::~QvSnapshots()
{
    removeMouseListener (this);
}

bool QvSnapshots::isPointerOverStrip (const MouseEvent& e) const
{
    // Every button lies inside the strip, so being over the strip's area is being
    // over the strip or one of its buttons.
    return getLocalBounds().toFloat().contains (getLocalPoint (e.eventComponent, e.position));
}

void QvSnapshots::mouseEnter (const MouseEvent& e)
{
    if (hovered || ! isPointerOverStrip (e))
        return;

    hovered = true;

    if (hintFunction)
        hintFunction (true);
}

void QvSnapshots::mouseExit (const MouseEvent& e)
{
    if (! hovered || isPointerOverStrip (e))
        return;

    hovered = false;

    if (hintFunction)
        hintFunction (false);
}

void QvSnapshots::paint (Graphics& g)
{
    g.fillAll (stripColour);
}

void QvSnapshots::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto u = jmin ((float) w / 97.0f, (float) h / 9.0f);

    const auto buttonW = (int) (6.0f * u);
    const auto buttonH = (int) (4.0f * u);
    const auto buttonsX = (w - 16 * buttonW) / 2;
    const auto buttonsY = (h - 2 * buttonH) / 2;

    const auto facesX = ((float) w - 95.0f * u) / 2.0f;
    const auto facesY = ((float) h - 7.0f * u) / 2.0f;

    for (int i = 0; i < numButtons; ++i)
    {
        const auto column = i % 16;
        const auto row = i / 16;
        auto* button = buttons[i];

        button->setBounds (buttonsX + column * buttonW, buttonsY + row * buttonH, buttonW, buttonH);

        const Rectangle<float> face (facesX + 6.0f * u * (float) column, facesY + 4.0f * u * (float) row, 5.0f * u, 3.0f * u);
        button->setFace (face.translated ((float) -button->getX(), (float) -button->getY()));
    }

    repaint();
}

} // namespace juce
