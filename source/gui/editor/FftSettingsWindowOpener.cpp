/*
 * Creates the analyser settings window on request and tracks it through a SafePointer, so a window
 * that deletes itself leaves the pointer null. open() first deletes any current window, then asks
 * the factory for a new one. It sizes that window by the scale-factor parameter, centres it on the
 * active editor when there is one, and keeps it on top. modifiersFor maps a host format to the
 * modifier keys of the window's four rotaries.
 */
#include "gui/editor/FftSettingsWindowOpener.h"

#include "processor/PluginInstance.h"

#include <cmath>

namespace
{
/** The window's size at scale factor 1. */
constexpr float windowWidth = 720.0f, windowHeight = 200.0f;

/** Nearest integer, halves to the even one. */
int nint (float x)
{
    // Uses the current floating-point rounding mode, which by default rounds to nearest.
    return (int) std::nearbyint (x);
}
} // namespace

FftSettingsWindowOpener::FftSettingsWindowOpener (CalvexaParamsManager& m, CalvexaPluginInstance& i,
                                                  std::function<void()> closedByUser)
    : manager (m)
    , instance (i)
    , onUserClosed (std::move (closedByUser))
{
}

FftSettingsWindowOpener::~FftSettingsWindowOpener()
{
    // Deleting a null pointer does nothing, so this is harmless after the window has closed
    // itself.
    delete window.getComponent();
}

std::array<FftSettingsWindowOpener::RotaryModifiers, 4> FftSettingsWindowOpener::modifiersFor (juce::AudioProcessor::WrapperType hostFormat)
{
    using juce::ModifierKeys;
    const auto isAax = hostFormat == juce::AudioProcessor::wrapperType_AAX;
    const auto isAudioUnit = hostFormat == juce::AudioProcessor::wrapperType_AudioUnit
                             || hostFormat == juce::AudioProcessor::wrapperType_AudioUnitv3;

    // Example: under AAX, reset uses Alt and fine adjustment uses Command. Under VST3, reset uses
    // Command and fine adjustment uses Shift. The first rotary uses Shift for fine adjustment
    // under every format.
    const ModifierKeys reset (isAax || isAudioUnit ? ModifierKeys::altModifier : ModifierKeys::commandModifier);
    const ModifierKeys fine (isAax ? ModifierKeys::commandModifier : ModifierKeys::shiftModifier);

    return { { { reset, ModifierKeys (ModifierKeys::shiftModifier) }, { reset, fine }, { reset, fine }, { reset, fine } } };
}

void FftSettingsWindowOpener::open (bool shouldOpen)
{
    delete window.getComponent();
    window = nullptr;

    if (! shouldOpen || createWindow == nullptr)
        return;

    // The weak reference lets the window's close callback do nothing if the opener has already
    // been destroyed.
    juce::WeakReference<FftSettingsWindowOpener> safeThis (this);
    auto onClose = [safeThis] {
        if (auto* self = safeThis.get(); self != nullptr && self->onUserClosed != nullptr)
            self->onUserClosed();
    };

    auto* made = createWindow ({ manager, instance.wrapperType, std::move (onClose) });

    if (made == nullptr)
        return;

    window = made;

    // A scale of 1.5 gives a 1080 × 300 window.
    const auto scale = (float) (double) manager.getNonAutomatableParamValue (ParamData::naScaleFactor);
    const auto width = nint (windowWidth * scale);
    const auto height = nint (windowHeight * scale);

    // Placement falls back in order: centred on the editor, then on the primary display, then only
    // sized at its default position.
    if (auto* editor = instance.getActiveEditor())
        made->setBounds (juce::Rectangle<int> (width, height).withCentre (editor->getScreenBounds().getCentre()));
    else if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        made->centreWithSize (width, height);
    else
        made->setSize (width, height);

    made->setVisible (true);
    made->setAlwaysOnTop (true);
}
