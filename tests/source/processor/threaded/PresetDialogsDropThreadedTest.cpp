// The preset dialogs belong to the instance, not to an editor: a host may
// drop the instance on its own thread while the user answers one of them,
// or before. An answer under way is waited for, and none runs once the
// instance has gone. The dialogs are stand-ins that keep the answers for the
// test to give, on the message thread. Meant to be run under ThreadSanitizer
// as well.

#include <gtest/gtest.h>
#include <qv_test/DropDuringNotice.h>
#include <qv_test/MessageLoop.h>

#include "StateTestHelpers.h"
#include "processor/PluginInstance.h"

#include <functional>
#include <thread>

namespace
{
using namespace ParamData;
using Notice = qv_test::DropDuringNotice::Notice;

/** Dialogs that show nothing and keep the answer of the last one asked. */
struct StandInDialogs
{
    PresetLibrary::Dialogs make()
    {
        PresetLibrary::Dialogs dialogs;
        dialogs.chooseFile = [this] (const PresetLibrary::FileRequest&, std::function<void (const juce::File&)> onChosen) { chooseFile = std::move (onChosen); };
        dialogs.askToReplace = [this] (const juce::String&, const juce::String&, std::function<void (bool)> onAnswer) { replace = std::move (onAnswer); };
        return dialogs;
    }

    std::function<void (const juce::File&)> chooseFile; // the open file chooser's answer
    std::function<void (bool)> replace;                 // the open replace question's answer
};

/** An instance whose preset folders lie in a folder of the test's own, with
    stand-in dialogs, and the files the dialogs are answered with. */
struct DialogRig
{
    DialogRig()
    {
        root.createDirectory();
        folder.createDirectory();
        const auto chunk = state_test::chunkOf (state_test::distinctSettings (instance->getCalvexaParamsManager().getSavedSettings(), 1));
        presetFile.replaceWithData (chunk.getData(), chunk.getSize());
        existingPreset.replaceWithText ("an earlier preset");

        instance->getUnitLink().stopAutoConnectTimer();
        instance->getPresets().setDialogs (dialogs.make());
    }

    ~DialogRig()
    {
        instance.reset();
        qv_test::drainMessageQueue();
        root.deleteRecursively();
    }

    /** Message thread: "Save preset...", answered with a name whose preset
        exists: the replace question is open. */
    void openTheReplaceQuestion()
    {
        instance->getPresets().perform (Ids::qvCalvexa::saveHiddenPreset);
        dialogs.chooseFile (existingPreset.withFileExtension ({}));
        ASSERT_TRUE (dialogs.replace != nullptr) << "no replace question";
    }

    void dropOnAHostThread()
    {
        std::thread host ([this] { instance.reset(); });
        host.join();
    }

    // CTest runs the cases as parallel processes: each needs a folder of its own.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-dialogs-" + juce::Uuid().toString());
    const juce::File folder = root.getChildFile ("chosen");
    const juce::File presetFile = folder.getChildFile ("Bright.qvrp");
    const juce::File existingPreset = folder.getChildFile ("Vocal.qvrp");
    StandInDialogs dialogs;
    std::unique_ptr<CalvexaPluginInstance> instance = std::make_unique<CalvexaPluginInstance> (CalvexaPluginInstance::EditorFactory(),
                                                                                               PresetFiles::Locations { root, root });
};

/** A dialog answered while a host thread drops the instance. */
struct AnswerCase
{
    const char* name;
    bool automatable; // the holder listens to an automatable value, else to an internal one
    int heldId;

    /** Message thread: opens the dialog. */
    std::function<void (DialogRig&)> open;

    /** Message thread: answers it. */
    std::function<void (DialogRig&)> answer;
};

void PrintTo (const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

const AnswerCase answerCases[] = {
    // The preset loaded announces its values, EQ1 L gain among them.
    { "loadPreset", true, idEq1GainL, [] (DialogRig& rig) { rig.instance->getPresets().perform (Ids::qvCalvexa::loadHiddenPreset); }, [] (DialogRig& rig) { rig.dialogs.chooseFile (rig.presetFile); } },

    // Replacing the preset selects it.
    { "replaceQuestion", false, naSelectedPreset, [] (DialogRig& rig) { rig.openTheReplaceQuestion(); }, [] (DialogRig& rig) { rig.dialogs.replace (true); } },
};

class PresetDialogAnswerThreaded : public ::testing::TestWithParam<AnswerCase>
{
};
} // namespace

TEST_P (PresetDialogAnswerThreaded, aDropOnAHostThreadWaitsForTheAnswerUnderWayAndNothingRunsAfterIt)
{
    const auto& c = GetParam();
    DialogRig rig;
    c.open (rig);

    auto& m = rig.instance->getCalvexaParamsManager();
    qv_test::DropDuringNotice holder (Notice::valueChange);
    const auto listening = c.automatable ? m.addParamListener (&holder, c.heldId, juce::QvParamsManager::noInitialValue)
                                         : m.addNonAutomatableParamListener (&holder, c.heldId, juce::QvParamsManager::noInitialValue);

    std::thread host ([&] { holder.dropWhileInside ([&] { rig.instance.reset(); }); });
    c.answer (rig);

    EXPECT_TRUE (qv_test::runMessageLoopUntil ([&] { return holder.dropEnded.load(); }, 15000));
    host.join();

    EXPECT_TRUE (holder.inside) << "the answer never reached the instance";
    EXPECT_FALSE (holder.dropEndedWhileInside) << "the drop did not wait for the answer";

    // What the answer queued (a preset's recall) finds the instance gone.
    qv_test::runMessageLoopFor (100);
}

INSTANTIATE_TEST_SUITE_P (PresetDialogs, PresetDialogAnswerThreaded, ::testing::ValuesIn (answerCases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

namespace
{
/** A dialog left open by an instance that a host drops; answered later. */
struct LateAnswerCase
{
    const char* name;
    std::function<void (DialogRig&)> open;
    std::function<void (DialogRig&)> answer;

    /** What the answer would have written, had it run. */
    std::function<juce::File (DialogRig&)> fileItWouldWrite;
};

void PrintTo (const LateAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

const LateAnswerCase lateAnswerCases[] = {
    { "loadPreset", [] (DialogRig& rig) { rig.instance->getPresets().perform (Ids::qvCalvexa::loadHiddenPreset); }, [] (DialogRig& rig) { rig.dialogs.chooseFile (rig.presetFile); }, {} },
    { "savePreset", [] (DialogRig& rig) { rig.instance->getPresets().perform (Ids::qvCalvexa::saveHiddenPreset); }, [] (DialogRig& rig) { rig.dialogs.chooseFile (rig.folder.getChildFile ("Late")); }, [] (DialogRig& rig) { return rig.folder.getChildFile ("Late.qvrp"); } },
    { "replaceQuestion", [] (DialogRig& rig) { rig.openTheReplaceQuestion(); }, [] (DialogRig& rig) { rig.dialogs.replace (true); }, [] (DialogRig& rig) { return rig.existingPreset; } },
};

class PresetDialogLateAnswerThreaded : public ::testing::TestWithParam<LateAnswerCase>
{
};
} // namespace

TEST_P (PresetDialogLateAnswerThreaded, anAnswerAfterTheInstanceWentDoesNothing)
{
    const auto& c = GetParam();
    DialogRig rig;
    c.open (rig);
    qv_test::drainMessageQueue();

    const auto file = c.fileItWouldWrite ? c.fileItWouldWrite (rig) : juce::File();
    const auto existedBefore = file.existsAsFile();
    const auto before = file.loadFileAsString();

    rig.dropOnAHostThread();
    c.answer (rig);
    qv_test::runMessageLoopFor (100);

    if (file != juce::File())
    {
        EXPECT_EQ (file.existsAsFile(), existedBefore) << "the answer wrote " << file.getFullPathName();
        EXPECT_EQ (file.loadFileAsString(), before) << "the answer wrote " << file.getFullPathName();
    }
}

INSTANTIATE_TEST_SUITE_P (PresetDialogs, PresetDialogLateAnswerThreaded, ::testing::ValuesIn (lateAnswerCases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });
