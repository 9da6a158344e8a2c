/*
 * Assembles the plug-in window and keeps its size, content scale and snapshot strip in step with
 * the parameter manager. The constructor places the children in design units and wires the strip
 * and menu-bar callbacks. It then registers for SNAPSHOT and three other parameters with initial
 * values sent, so the first layout goes through the same handlers as later changes. Sizing goes
 * through EditorScaleModel::decide, whose result calculatePluginHeightAndResizeIt applies to the
 * corner and the window. Mouse listeners on the children keep the mouse-over flag current.
 */
#include "gui/editor/PluginEditor.h"

#include "gui/analyser/CvxFftSettingsWindow.h"
#include "gui/editor/EditorScaleModel.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"
#include "processor/PluginInstance.h"

#include <cmath>

using namespace ParamData;

CalvexaAudioProcessorEditor::CalvexaAudioProcessorEditor (CalvexaPluginInstance& i, CalvexaParamsManager& m,
                                                          juce::QvFrameClock* frameClock)
    : AudioProcessorEditor (i)
    , processor (i)
    , manager (m)
    , menuBar (m, i)
    , mainView (i, m, frameClock)
    , hintBar (m)
    , resizeCorner (this, m)
{
    menuBar.getFftSettingsWindowOpener().setWindowFactory (makeFftSettingsWindow);

    snapshotStrip.slideMs = stripSlideMs;
    snapshotStrip.delayMs = stripDelayMs;
    auto& strip = snapshotStrip.getStrip();
    strip.stripColour = juce::Colour (0xff1d1c1c);
    strip.setHintParamId (manager, naAutomatableParamId, idSnapshot);

    using Model = EditorScaleModel;
    menuBar.setBounds (0, 0, Model::designWidth, Model::menuBarHeight);
    snapshotStrip.setBounds (0, Model::menuBarHeight, Model::designWidth, Model::snapshotStripHeight);
    // The main view's first position depends on whether the strip is currently set visible.
    mainView.setBounds (Model::mainViewDesignBounds (boolValue (naSnapshotVisible)));

    snapshotStrip.onOpenStateChanged = [this] { stripStateChanged(); };
    // With no source named, this editor's own paramValueChanged also runs and lights the clicked
    // button.
    strip.onSnapshotClicked = [this] (int index) { manager.setParamValue (nullptr, idSnapshot, (float) index); };
    menuBar.onSnapshotLabelClicked = [this] { toggleStripFromMenuBar(); };

    addAndMakeVisible (menuBar);
    addAndMakeVisible (mainView);
    // Hidden until stripStateChanged reports that it is opening.
    addChildComponent (snapshotStrip);
    addChildComponent (hintBar);
    hintBar.setAlwaysOnTop (true);
    addAndMakeVisible (resizeCorner);
    resizeCorner.setAlwaysOnTop (true);

    // The hint bar is left out: the pointer over it is not over the editor's controls.
    for (auto* child : { static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&snapshotStrip),
                         static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner) })
        child->addMouseListener (this, true);

    // The initial SNAPSHOT is delivered at once, so the strip must already be set up above.
    registrations.add (manager.addParamListener (this, idSnapshot, juce::QvParamsManager::sendInitialValue));

    // Each one is delivered immediately: first the scale, then the strip's visibility, then the
    // hints.
    for (const int id : { naScaleFactor, naSnapshotVisible, naHintsVisible })
        registrations.add (manager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::sendInitialValue));

    // The host may resize the window; the corner is ours, not the framework's.
    setResizable (true, false);
}

CalvexaAudioProcessorEditor::~CalvexaAudioProcessorEditor()
{
    // Open pop-ups are dismissed before the children they belong to are destroyed.
    juce::PopupMenu::dismissAllActiveMenus();
    // Cleared so the flag does not stay true once the window is gone.
    manager.setNonAutomatableParamValue (nullptr, naMouseOverEditor, false);

    for (auto* child : { static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&snapshotStrip),
                         static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner) })
        child->removeMouseListener (this);

    processor.editorBeingDeleted (this);
}

//==============================================================================
void CalvexaAudioProcessorEditor::calculatePluginHeightAndResizeIt (bool snapshotsVisible, bool hintsVisible,
                                                                    float scale)
{
    // decide compares against lastBaseHeight and the current height, and returns new corner limits
    // and a new window size only where they change.
    const auto decision = EditorScaleModel::decide (snapshotsVisible, hintsVisible, scale, lastBaseHeight, getHeight());

    // lastBaseHeight changes only with new limits, so later calls compare against the last applied
    // base height.
    if (const auto& limits = decision.newCornerLimits)
    {
        lastBaseHeight = decision.baseHeight;
        resizeCorner.setFixedAspectRatio (limits->aspectRatio);
        resizeCorner.setSizeAndLimits (limits->baseWidth, limits->baseHeight, limits->minWidth, limits->minHeight,
                                       limits->maxWidth, limits->maxHeight);
    }

    if (const auto& size = decision.newWindowSize)
        setBounds (getX(), getY(), size->x, size->y);
}

void CalvexaAudioProcessorEditor::applyScale (float scale)
{
    // The window is resized first, even for a scale that is then rejected below.
    calculatePluginHeightAndResizeIt (boolValue (naSnapshotVisible), boolValue (naHintsVisible), scale);

    // A scale outside the window's range still scales the content; one that is
    // no number at all would make the drawing degenerate and is not applied.
    if (! (std::isfinite (scale) && scale > 0.0f))
        return;

    const auto transform = EditorScaleModel::contentTransform (scale);
    menuBar.setTransform (transform);
    snapshotStrip.setTransform (transform);
    mainView.setTransform (transform);
}

void CalvexaAudioProcessorEditor::stripStateChanged()
{
    // Opening and closing count as shown, so the strip stays visible while it slides.
    const bool shown = snapshotStrip.getState() != juce::QvSnapshotsAnimated::closed;
    snapshotStrip.setVisible (shown);
    calculatePluginHeightAndResizeIt (shown, boolValue (naHintsVisible), scaleFactor());
    // Puts the main view under the menu bar, and under the strip too when it is shown.
    mainView.setTopLeftPosition (
        0, menuBar.getY() + menuBar.getHeight() + (shown ? EditorScaleModel::snapshotStripHeight : 0));
}

void CalvexaAudioProcessorEditor::toggleStripFromMenuBar()
{
    // Named as the source, so this editor's own handler does not run: the
    // strip slides instead of jumping.
    const bool open = ! boolValue (naSnapshotVisible);
    manager.setNonAutomatableParamValue (this, naSnapshotVisible, open);
    snapshotStrip.setShouldBeOpened (open, true);
}

void CalvexaAudioProcessorEditor::showStripAtOnce (bool open)
{
    snapshotStrip.setShouldBeOpened (open, false);
}

//==============================================================================
void CalvexaAudioProcessorEditor::paramValueChanged (int id, float value)
{
    if (id != idSnapshot)
        return;

    // Clamped to [-1, 32] before truncation so the cast is defined, then to [0, 31]: 31.9 gives
    // 31, 40 gives 31, -0.5 truncates to 0, and NaN gives 0.
    const auto index = std::isfinite (value) ? juce::jlimit (0, 31, (int) std::trunc (juce::jlimit (-1.0f, 32.0f, value))) : 0;
    snapshotStrip.getStrip().getButton (index).setToggleState (true, juce::dontSendNotification);
}

void CalvexaAudioProcessorEditor::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
    case naHintsVisible:
    {
        const bool hints = (bool) value;
        calculatePluginHeightAndResizeIt (boolValue (naSnapshotVisible), hints, scaleFactor());
        hintBar.setVisible (hints);
        break;
    }

    case naSnapshotVisible:
        showStripAtOnce ((bool) value);
        break;

    case naScaleFactor:
        // The scale is held as a double.
        applyScale ((float) (double) value);
        break;

    default:
        break;
    }
}

//==============================================================================
void CalvexaAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Cvx_GUI::backgroundColour);
}

void CalvexaAudioProcessorEditor::resized()
{
    const auto scale = scaleFactor();
    // The hint bar and the corner are sized in window pixels for the current scale.
    hintBar.setBounds (EditorScaleModel::hintBarBounds (getLocalBounds(), scale));
    resizeCorner.setBounds (EditorScaleModel::cornerBounds (getLocalBounds(), scale));
}

int CalvexaAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    // Walks up the parents, so any component inside the strip maps to SNAPSHOT.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c == &snapshotStrip.getStrip())
            return idSnapshot;

    return -1;
}

//==============================================================================
bool CalvexaAudioProcessorEditor::liesInEditor (const juce::MouseEvent& event)
{
    // Events come from children, so the position is first converted into this editor's
    // coordinates.
    return getLocalBounds().toFloat().contains (event.getEventRelativeTo (this).position);
}

void CalvexaAudioProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    // The flag is written only when it changes.
    if (liesInEditor (event) && ! boolValue (naMouseOverEditor))
        setMouseOverEditor (true);
}

void CalvexaAudioProcessorEditor::mouseExit (const juce::MouseEvent& event)
{
    // While the zoom menu is open the pointer is over the menu, not gone.
    if (boolValue (naPopupMenuOpened))
        return;

    // Leaving one child for another.
    if (liesInEditor (event))
        return;

    if (boolValue (naMouseOverEditor))
        setMouseOverEditor (false);
}

void CalvexaAudioProcessorEditor::setMouseOverEditor (bool over)
{
    manager.setNonAutomatableParamValue (nullptr, naMouseOverEditor, over);
}

bool CalvexaAudioProcessorEditor::boolValue (int id) const
{
    return (bool) manager.getNonAutomatableParamValue (id);
}

float CalvexaAudioProcessorEditor::scaleFactor() const
{
    return (float) (double) manager.getNonAutomatableParamValue (naScaleFactor);
}

//==============================================================================
juce::Component* makeFftSettingsWindow (const FftSettingsWindowOpener::Request& request)
{
    auto* window = new CvxFftSettingsWindow (request.manager, request.onClose);

    auto& settings = window->getSettings();
    KYT_FFT_RotarySlider* knobs[] = { &settings.getResolutionSlider(), &settings.getSpeedSlider(),
                                      &settings.getSlopeSlider(), &settings.getZoomSlider() };
    // Each modifier entry is applied to the knob at the same index, in the order resolution,
    // speed, slope, zoom.
    const auto modifiers = FftSettingsWindowOpener::modifiersFor (request.hostFormat);

    for (size_t k = 0; k < modifiers.size(); ++k)
        knobs[k]->setModifierMasks (modifiers[k].resetToDefault.getRawFlags(), modifiers[k].fineAdjust.getRawFlags());

    // The caller takes ownership of the new window.
    return window;
}
