/*
 * Checks the plug-in signature's edition label, layout and glyph-outline text, then how the header
 * panel shows its groups and edition line from the manager's stored values. The edition label is
 * made on the first enable, reused by later enables and deleted on disable, and the child count
 * tracks each step. The header tests set a channel mode or a remembered device serial through the
 * fixture and read visibility back right away.
 */
#include "HeaderTestRig.h"

#include "gui/theme/Cvx_GUI.h"

#include <cmath>
#include <limits>

using namespace header_test;

namespace
{

TEST (Signature, editionLabelIsMadeOnceAndRemovedOnlyWhenThere)
{
    PluginSignature signature;
    signature.setSize (212, 85);
    // The child count before any label exists, used for comparison after each switch.
    const auto children = signature.getNumChildComponents();

    // Disabling when no label exists leaves the children unchanged.
    signature.enableAurelleLabel (false);
    EXPECT_EQ (signature.getNumChildComponents(), children);

    signature.enableAurelleLabel (true);
    auto* label = signature.getEditionLabel();
    ASSERT_NE (label, nullptr);
    signature.enableAurelleLabel (true);
    EXPECT_EQ (signature.getEditionLabel(), label);
    EXPECT_EQ (signature.getNumChildComponents(), children + 1);
    EXPECT_EQ (label->getText(), "Aurelle Edition");

    signature.enableAurelleLabel (false);
    EXPECT_EQ (signature.getEditionLabel(), nullptr);
    EXPECT_EQ (signature.getNumChildComponents(), children);
}

TEST (Signature, layoutAtTheHeaderSize)
{
    PluginSignature signature;
    signature.setSize (212, 85);
    signature.enableAurelleLabel (true);

    // At the 212 by 85 header size, the 174-pixel-wide logo sits at x 19, which leaves 19 pixels
    // on each side.
    const auto logo = signature.getLogo().getBounds();
    EXPECT_EQ (logo.getX(), 19);
    EXPECT_EQ (logo.getY(), 5);
    EXPECT_EQ (logo.getWidth(), 174);

    // The logo's height is its path's proportions at that width, rounded up.
    const auto pathBounds = QvLogoComponent::getLogoPath().getBounds();
    const auto exactHeight = 174.0f * pathBounds.getHeight() / pathBounds.getWidth();
    // Rounding up gives a height no smaller than the exact value, allowing for float error, and
    // less than one pixel above it.
    EXPECT_GE ((float) logo.getHeight(), exactHeight - 1.0e-3f);
    EXPECT_LT ((float) logo.getHeight(), exactHeight + 1.0f);

    const auto name = signature.getProductName().getBounds();
    // The name spans the full width and is 21 pixels tall, and its top is 1.12 times the logo's
    // bottom.
    EXPECT_EQ (name, juce::Rectangle<int> (0, juce::roundToInt (1.12 * logo.getBottom()), 212, 21));
    EXPECT_NEAR (signature.getProductName().getFont().getHeight(), 14.07f, 0.001f);

    const auto* edition = signature.getEditionLabel();
    // The edition line spans the full width as well, and its top is 0.96 times the name's bottom.
    EXPECT_EQ (edition->getBounds(), juce::Rectangle<int> (0, juce::roundToInt (0.96 * name.getBottom()), 212, 21));
    EXPECT_NEAR (edition->getFont().getHeight(), 13.65f, 0.001f);
}

TEST (Signature, zeroSizedSignatureDoesNotLayOutWhenTheEditionSwitches)
{
    PluginSignature signature;
    signature.enableAurelleLabel (true);
    // Without a size, enabling still creates the label but gives it neither bounds nor glyphs.
    EXPECT_TRUE (signature.getEditionLabel()->getBounds().isEmpty());
    EXPECT_TRUE (signature.getEditionLabel()->getGlyphPath().isEmpty());
}

TEST (Signature, textsAreTopAlignedGlyphOutlines)
{
    PluginName name ("CALVEXING EQUALIZER");
    name.setFont (Cvx_GUI::qv_latoBoltFont.withHeight (10.0f));
    name.setSize (212, 40);

    const auto glyphs = name.getGlyphPath().getBounds();
    EXPECT_FALSE (glyphs.isEmpty());
    // In a 40-pixel-high box, a 10-pixel font keeps its glyphs at the top, ending above 12 and
    // centred near 106, which is half of 212.
    EXPECT_LT (glyphs.getY(), 4.0f);
    EXPECT_LT (glyphs.getBottom(), 12.0f) << "the space under a smaller font stays empty";
    EXPECT_NEAR (glyphs.getCentreX(), 106.0f, 2.0f);
}

//==============================================================================
struct HeaderVisibility : HeaderFixture
{
};

TEST_F (HeaderVisibility, channelAndFocusGroupsShowOnlyInTwoChannelModes)
{
    // Mode 0 comes around again at the end to check that the groups hide after having been shown.
    for (int mode : { 0, 1, 2, 0 })
    {
        setMode (mode);
        EXPECT_EQ (header.getChannelGroup().isVisible(), mode != 0) << mode;
        EXPECT_EQ (header.getFocusGroup().isVisible(), mode != 0) << mode;

        for (auto* always : std::initializer_list<juce::Component*> { &header.getEngageGroup(), &header.getChannelModeGroup(),
                                                                      &header.getOutputGroup(), &header.getSignature() })
            EXPECT_TRUE (always->isVisible()) << mode;
    }
}

TEST_F (HeaderVisibility, editionLineFollowsTheRememberedSerial)
{
    // Serials from 1000 to 1049 show the line, while their neighbours 999 and 1050 do not, and
    // neither do negative values, zero or the minimum. 1000 plus 2 to the 40th has 1000 in its low
    // 32 bits, so the test requires the full 64-bit value to be compared.
    for (const auto& [serial, shown] : std::initializer_list<std::pair<juce::int64, bool>> {
             { 1000, true }, { 999, false }, { 1049, true }, { 1050, false }, { -1, false }, { 1020, true }, { 0, false }, { std::numeric_limits<juce::int64>::min(), false }, { 1000 + (juce::int64 (1) << 40), false } })
    {
        setInternal (ParamData::naConnectedDevSn, juce::var (serial));
        EXPECT_EQ (header.getSignature().getEditionLabel() != nullptr, shown) << serial;
    }
}

TEST_F (HeaderVisibility, editionLineAtConstructionFromTheStoredSerial)
{
    // The serial is stored before the second header exists, so its edition line can only come from
    // its construction.
    setInternal (ParamData::naConnectedDevSn, juce::var ((juce::int64) 1001));
    HeaderPanelView another (manager);
    EXPECT_NE (another.getSignature().getEditionLabel(), nullptr);
}

} // namespace
