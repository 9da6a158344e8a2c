// The editor as a host opens it: through JUCE's VST3 hosting, in windows on
// the test display, two instances at once, resized through the scale that a
// host state carries, and closed in either order.

#include "HostedPluginFixture.h"

#include <qv_test/DesktopWindows.h>

namespace
{
using namespace qv_host_test;

constexpr int scaleFactorIndex = 4; // "SCALE FACTOR" among the plug-in's internal values

/** The host's state of a plug-in with "SCALE FACTOR" replaced: JUCE's host
    keeps the component's state as base 64 inside its XML; the plug-in's own
    tree comes first in it, its wrapper's private block after. */
juce::MemoryBlock stateWithScale (juce::AudioPluginInstance& plugin, float scale)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
    {
        ADD_FAILURE() << "the host state has no component state";
        return hostState;
    }

    auto* component = xml->getChildByName ("IComponent");
    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (component->getAllSubText());

    juce::MemoryInputStream in (componentState, false);
    auto tree = juce::ValueTree::readFromStream (in);
    const auto treeEnd = (size_t) in.getPosition();
    auto settings = tree.getChildWithName ("SETTINGS");
    bool found = false;

    for (auto entry : settings)
    {
        if ((int) entry.getProperty ("PARAM_ID") == scaleFactorIndex)
        {
            entry.setProperty ("VALUE", scale, nullptr);
            found = true;
        }
    }

    EXPECT_TRUE (found) << "no \"SCALE FACTOR\" in the plug-in's state";

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    out.write (static_cast<const char*> (componentState.getData()) + treeEnd, componentState.getSize() - treeEnd);

    component->deleteAllTextElements();
    component->addTextElement (out.getMemoryBlock().toBase64Encoding());

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

class HostedEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! qv_test::prepareForDesktopWindows())
            GTEST_SKIP() << "no display";

        for (auto& plugin : plugins)
        {
            juce::String error;
            plugin = qv_host::loadVst3Bundle (pluginBundle(), defaultSampleRate, defaultBlockSize, error);
            ASSERT_NE (plugin.instance, nullptr) << error;
        }
    }

    void TearDown() override
    {
        for (int index = 0; index < (int) editors.size(); ++index)
            closeEditor (index);

        for (auto& plugin : plugins)
            plugin.instance.reset();
    }

    /** Opens the instance's editor in a window of its own, as a host does. */
    juce::AudioProcessorEditor& openEditor (int index)
    {
        editors[(size_t) index].reset (plugins[(size_t) index].instance->createEditorIfNeeded());
        auto* editor = editors[(size_t) index].get();
        EXPECT_NE (editor, nullptr);
        editor->setTopLeftPosition (40 + 60 * index, 40 + 40 * index);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return *editor;
    }

    /** Closes the instance's editor as a host does: the window goes first,
        the editor after the messages in flight for it are handled. JUCE's
        X11 embedding posts resize call-backs that hold the embedding by raw
        pointer, so an editor deleted while one is queued would be used after
        it is gone. */
    void closeEditor (int index)
    {
        auto& editor = editors[(size_t) index];

        if (editor == nullptr)
            return;

        editor->setVisible (false);
        editor->removeFromDesktop();
        runHostMessageLoopFor (200);
        editor.reset();
        runHostMessageLoopFor (50);
    }

    bool waitForSize (juce::Component& c, int width, int height)
    {
        return qv_host::runMessageLoopUntil ([&] { return c.getWidth() == width && c.getHeight() == height; },
                                             3000);
    }

    std::array<qv_host::LoadedPlugin, 2> plugins;
    std::array<std::unique_ptr<juce::AudioProcessorEditor>, 2> editors;
};
} // namespace

TEST_F (HostedEditors, twoEditorsOpenAtTheDefaultSizeFollowTheScaleAndCloseInEitherOrder)
{
    for (const bool firstClosesFirst : { true, false })
    {
        auto& first = openEditor (0);
        auto& second = openEditor (1);
        EXPECT_TRUE (waitForSize (first, 1150, 678)) << first.getWidth() << " x " << first.getHeight();
        EXPECT_TRUE (waitForSize (second, 1150, 678)) << second.getWidth() << " x " << second.getHeight();

        // A state with another scale resizes the plug-in's window, and the host's follows.
        const auto state = stateWithScale (*plugins[0].instance, 1.0f);
        plugins[0].instance->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (waitForSize (first, 1000, 590)) << first.getWidth() << " x " << first.getHeight();
        EXPECT_EQ (second.getWidth(), 1150) << "the other instance keeps its scale";

        const auto back = stateWithScale (*plugins[0].instance, 1.15f);
        plugins[0].instance->setStateInformation (back.getData(), (int) back.getSize());
        EXPECT_TRUE (waitForSize (first, 1150, 678));

        closeEditor (firstClosesFirst ? 0 : 1);
        EXPECT_TRUE (editors[firstClosesFirst ? 1u : 0u]->isShowing()) << "the other editor stays open";
        closeEditor (firstClosesFirst ? 1 : 0);
    }
}
