#pragma once

#include "parameters/ParamsManager.h"

#include <array>
#include <functional>

class CalvexaPluginInstance;

/**
    Opens and closes the analyser settings window for the main menu bar: at
    most one window at a time, sized by "SCALE FACTOR" and centred on the
    plug-in's editor, always on top.

    The window itself comes from the analyser, through the factory the editor
    gives (setWindowFactory); until then nothing opens.

    Message thread only.
*/
class FftSettingsWindowOpener
{
public:
    /** What the window is made from. */
    struct Request
    {
        CalvexaParamsManager& manager;
        juce::AudioProcessor::WrapperType hostFormat;
        /** The window calls this when its close button or Escape closes it,
            then deletes itself. */
        std::function<void()> onClose;
    };

    /** The modifier keys of one rotary control of the window. */
    struct RotaryModifiers
    {
        juce::ModifierKeys resetToDefault;
        juce::ModifierKeys fineAdjust;
    };

    /** `onUserClosed` runs when the user closes the window with its close
        button or Escape. Manager and instance must outlive the opener. */
    FftSettingsWindowOpener (CalvexaParamsManager& manager, CalvexaPluginInstance& instance,
                             std::function<void()> onUserClosed);

    /** Deletes the window if it is open. */
    ~FftSettingsWindowOpener();

    /** Closes the window if open, then opens a new one when `open` is true. */
    void open (bool open);

    juce::Component* getWindow() const noexcept { return window.getComponent(); }

    /** Makes the window, which deletes itself when closed. */
    using WindowFactory = std::function<juce::Component*(const Request&)>;

    /** Sets what makes the window from now on: the analyser's window in the
        editor, a stand-in in tests. Until it is set nothing opens. */
    void setWindowFactory (WindowFactory factory) { createWindow = std::move (factory); }

    /** Resolution, speed, slope and zoom, in this order, for the given host
        format: reset with Alt as an Audio Unit or under AAX, else Command;
        fine adjustment with Shift for resolution, and for the others Command
        under AAX, else Shift. */
    static std::array<RotaryModifiers, 4> modifiersFor (juce::AudioProcessor::WrapperType hostFormat);

private:
    CalvexaParamsManager& manager;
    CalvexaPluginInstance& instance;
    std::function<void()> onUserClosed;
    WindowFactory createWindow;
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FftSettingsWindowOpener)
    JUCE_DECLARE_NON_COPYABLE (FftSettingsWindowOpener)
};
