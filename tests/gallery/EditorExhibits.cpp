#include "Gallery.h"

#include "../support/qv_test/TestMouse.h"

#include "gui/editor/PluginEditor.h"
#include "parameters/ParamData.h"
#include "processor/PluginInstance.h"

namespace
{
/** A plug-in instance whose preset folders lie in a temporary folder, so the
    menu bar finds no user presets and writes nothing into the user's folders. */
struct GalleryInstance
{
    GalleryInstance()
    {
        instance.getUnitLink().stopAutoConnectTimer();
    }

    juce::TemporaryFile folder;
    CalvexaPluginInstance instance { [] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m); },
                                     { folder.getFile().getChildFile ("config"), folder.getFile().getChildFile ("Documents") } };
};

juce::Image pictureOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** The pointer comes to rest over the chart, as when a user looks at the editor:
    it enters the editor (whose nested listener hears the chart's events) and the
    chart panel, and every fade of the curves and handles runs to its end. */
void restPointerOnChart (CalvexaAudioProcessorEditor& editor, juce::Point<float> proportionalPosition)
{
    auto& chart = editor.getMainView().getChartArea().getChartPanel();
    const auto position = chart.getLocalBounds().toFloat().getRelativePoint (proportionalPosition.x, proportionalPosition.y);
    const auto move = toolkit2_test::mouseEvent (chart, position);
    editor.mouseEnter (move);
    chart.mouseEnter (move);
    chart.getGraphRoot().onAnimationEnd();
}
} // namespace

QV_GALLERY_EXHIBIT (editor)
{
    // The editor installs its own default look and takes it away when it
    // closes: the gallery's default comes back after this exhibit.
    gallery::ScopedDefaultLookAndFeel keepGalleryLook (juce::LookAndFeel::getDefaultLookAndFeel());

    GalleryInstance owner;
    auto& manager = owner.instance.getCalvexaParamsManager();
    std::unique_ptr<juce::AudioProcessorEditor> editor (owner.instance.createEditor());

    sheet.add ("default size, 1150 x 678 (scale 1.15, strip closed, no hints), pointer outside", *editor);

    // The picture for the README: with the pointer away, the handles of bypassed
    // filters (all of them by default) are hidden.
    restPointerOnChart (dynamic_cast<CalvexaAudioProcessorEditor&> (*editor), { 0.62f, 0.3f });
    sheet.add ("default size, pointer resting over the chart", *editor);
    sheet.addPlainImage ("editor_default_size", pictureOf (*editor));
    sheet.newRow();

    manager.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 0.75f);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naSnapshotVisible, true);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, true);
    manager.setParamValue (nullptr, ParamData::idEqMode, 2.0f);
    sheet.add ("scale 0.75 (750 x 540), strip and hints open, DUAL MONO", *editor);
}
