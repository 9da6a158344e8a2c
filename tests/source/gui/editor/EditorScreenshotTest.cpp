// Pictures of the whole editor for review, with the strip and the hints open,
// at the scale factors 0.5, 0.75 and 1.0 in each channel mode. They are
// written as test artifacts under <build>/artifacts/editor-screenshots (never
// compared with stored pictures), named by mode, scale factor and window size
// ("editor-stereo-scale-0.75-750x540.png"): the GUI size menu's "50%", "75%"
// and "100%" are the factors 0.85, 1.0 and 1.15, so percentages would mislead.
// The test checks their size and that they show the parts.

#include "gui/editor/PluginEditor.h"
#include "gui/theme/Cvx_GUI.h"
#include "parameters/ParamData.h"
#include "processor/PluginInstance.h"

#include <gtest/gtest.h>
#include <qv_test/GestureChecks.h>
#include <qv_test/ManualFrameClock.h>
#include <qv_test/MessageLoop.h>

using namespace ParamData;

namespace
{
juce::File screenshotFolder()
{
    const auto buildDir = juce::SystemStats::getEnvironmentVariable ("QV_BUILD_DIR", {});
    const auto base = buildDir.isNotEmpty() ? juce::File (buildDir)
                                            : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base.getChildFile ("artifacts").getChildFile ("editor-screenshots");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

int countPixelsOtherThan (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            count += pixels.getPixelColour (x, y) != colour ? 1 : 0;

    return count;
}
} // namespace

TEST (EditorScreenshots, atThreeScalesInEveryChannelModeWithStripAndHintsOpen)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-shots-" + juce::Uuid().toString());
    qv_test::ManualFrameClock clock;
    CalvexaPluginInstance instance ([&clock] (CalvexaPluginInstance& i, CalvexaParamsManager& m) -> juce::AudioProcessorEditor* { return new CalvexaAudioProcessorEditor (i, m, &clock); },
                                    { root.getChildFile ("config"), root.getChildFile ("Documents") });
    instance.getUnitLink().stopAutoConnectTimer();
    auto& manager = instance.getCalvexaParamsManager();

    manager.setNonAutomatableParamValue (nullptr, naSnapshotVisible, true);
    manager.setNonAutomatableParamValue (nullptr, naHintsVisible, true);
    manager.setNonAutomatableParamValue (nullptr, naHintDescription,
                                         HintBar::getNonAutomatableParamHint (naGraphScale, true));

    // The folder holds this run's pictures only, also after a change of names.
    const auto folder = screenshotFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());

    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "editor-*.png"))
        old.deleteFile();

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
        qv_test::drainMessageQueue();

        const std::pair<int, const char*> modes[] = { { 0, "stereo" }, { 1, "mid-side" }, { 2, "dual-mono" } };
        const float scales[] = { 0.5f, 0.75f, 1.0f };

        for (const auto& [mode, modeName] : modes)
        {
            manager.setParamValue (nullptr, idEqMode, (float) mode);

            for (const auto scale : scales)
            {
                manager.setNonAutomatableParamValue (nullptr, naScaleFactor, scale);
                qv_test::drainMessageQueue();

                const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                const auto name = juce::String ("editor-") + modeName + "-scale-" + juce::String (scale, 2) + "-"
                                  + juce::String (shot.getWidth()) + "x" + juce::String (shot.getHeight()) + ".png";
                EXPECT_EQ (shot.getWidth(), juce::roundToInt (1000 * scale)) << name;
                EXPECT_EQ (shot.getHeight(), juce::roundToInt (720 * scale)) << name;
                EXPECT_GT (countPixelsOtherThan (shot, Cvx_GUI::backgroundColour), shot.getWidth() * shot.getHeight() / 200)
                    << name << " shows hardly anything";
                EXPECT_TRUE (writePng (shot, folder.getChildFile (name))) << name;
            }
        }
    }

    qv_test::drainMessageQueue();
    qv_test::expectAllGestureDepthsZero (manager);
    root.deleteRecursively();
}
