#pragma once

#include "gui/editor/HintBar.h"
#include "gui/editor/MainMenu.h"
#include "gui/editor/MainView.h"
#include "gui/editor/SharedLookAndFeel.h"
#include "gui/theme/CVx_ResizingCorner.h"
#include "qv_gui/snapshots/QvSnapshotsAnimated.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CalvexaPluginInstance;

/**
    The plug-in's window: the menu bar, the snapshot strip, the main view, the
    hint bar and the resize corner.

    The menu bar, strip and main view are laid out in design units, 1250
    wide, and drawn through the scale "SCALE FACTOR" / 1.25; the window's size
    follows "SCALE FACTOR", "SNAPSHOT VISIBLE" and "HINTS VISIBLE" (see
    EditorScaleModel). The hint bar and the corner are sized in window pixels.
    The window keeps "MOUSE OVER EDITOR" up to date, shows the current
    "SNAPSHOT" on the strip and tells the host that the strip stands for that
    parameter.

    A size the host imposes changes only the window's bounds; the content
    scale changes only through "SCALE FACTOR".

    It registers itself with its instance's list of open editors (the
    instance adds it) and removes itself when destroyed. Message thread only.
*/
class CalvexaAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::QvParamsManager::AutomatableParamListener,
                                    public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** `frameClock` drives the analyser's frame pump (the display's refresh
        unless given). */
    CalvexaAudioProcessorEditor (CalvexaPluginInstance& instance, CalvexaParamsManager& manager,
                                 juce::QvFrameClock* frameClock = nullptr);
    ~CalvexaAudioProcessorEditor() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** 85 ("SNAPSHOT") for the snapshot strip and anything inside it, else -1. */
    int getControlParameterIndex (juce::Component& component) override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Gives the corner new limits when the base height changes, and resizes
        the window when the scale is in range and the height differs. */
    void calculatePluginHeightAndResizeIt (bool snapshotsVisible, bool hintsVisible, float scale);

    MainMenu& getMenuBar() noexcept { return menuBar; }
    juce::QvSnapshotsAnimated& getSnapshotHolder() noexcept { return snapshotStrip; }
    CalvexaView& getMainView() noexcept { return mainView; }
    HintBar& getHintBar() noexcept { return hintBar; }
    CVx_ResizingCorner& getResizeCorner() noexcept { return resizeCorner; }
    QuorvaneLookAndFeel& getQuorvaneLookAndFeel() noexcept { return lookAndFeel.get(); }
    int getLastBaseHeight() const noexcept { return lastBaseHeight; }

    /** The window's scale model's timing of the strip: slide and opening delay. */
    static constexpr int stripSlideMs = 350;
    static constexpr int stripDelayMs = 200;

private:
    void stripStateChanged();
    void toggleStripFromMenuBar();
    void showStripAtOnce (bool open);
    void applyScale (float scale);
    bool boolValue (int id) const;
    float scaleFactor() const;
    bool liesInEditor (const juce::MouseEvent& event);
    void setMouseOverEditor (bool over);

    CalvexaPluginInstance& processor;
    CalvexaParamsManager& manager;
    MainMenu menuBar;
    juce::QvSnapshotsAnimated snapshotStrip;
    CalvexaView mainView;
    HintBar hintBar;
    CVx_ResizingCorner resizeCorner;
    SharedDefaultLookAndFeel lookAndFeel;
    int lastBaseHeight = -1;
    juce::QvParamsManager::Registrations registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvexaAudioProcessorEditor)
};

/** Makes the analyser settings window that the menu bar opens: the knobs get
    the reset and fine-adjustment keys of the host format, and the window's
    close runs the request's callback. */
juce::Component* makeFftSettingsWindow (const FftSettingsWindowOpener::Request& request);
