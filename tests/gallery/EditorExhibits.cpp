#include "Gallery.h"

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
        instance.stopAutoConnectTimer();
        instance.presetLocations = { folder.getFile().getChildFile ("config"), folder.getFile().getChildFile ("Documents") };
        instance.dialogs.showWarning = [] (const juce::String&, const juce::String&) {};
    }

    juce::TemporaryFile folder;
    CalvexaPluginInstance instance { [] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m); } };
};

juce::Image pictureOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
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

    sheet.add ("default size, 1150 x 678 (scale 1.15, strip closed, no hints)", *editor);
    sheet.addPlainImage ("editor_default_size", pictureOf (*editor));
    sheet.newRow();

    manager.setNonAutomatableParamValue (nullptr, ParamData::naScaleFactor, 0.75f);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naSnapshotVisible, true);
    manager.setNonAutomatableParamValue (nullptr, ParamData::naHintsVisible, true);
    manager.setParamValue (nullptr, ParamData::idEqMode, 2.0f);
    sheet.add ("75 %, strip and hints open, DUAL MONO", *editor);
}
