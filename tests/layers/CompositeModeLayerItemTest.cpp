/*
 * Checks the layer row that offers a composite mode: a layer with a preset mode creates its row,
 * the row builds its combo box, and choices made in that box must land back in the layer. Box ids
 * run one above the stored modes, since JUCE keeps id 0 for no selection. A snapshot of the row
 * then checks two pixel colours.
 */
#include "layers/CompositeModeLayerItem.h"
#include "layers/Layer.h"
#include "ui/lists/SxComboBox.h"

#include "../ui/ListTestHelpers.h"
#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
class BlendLayer : public Layer
{
public:
    bool showsCompositeMode() const override { return true; }
};
}

TEST(CompositeModeLayerItem, ShowsAndStoresTheLayersMode)
{
    BlendLayer layer;
    layer.compositeMode = 7;
    std::unique_ptr<LayerItem> row(layer.createLayerItem());
    auto* item = dynamic_cast<CompositeModeLayerItem*>(row.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getRowHeight(), 61);
    item->setSize(256, 61);
    item->buildRow();

    auto* box = item->getCompositeModeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "paintComboBox");
    EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(80, 38, 100, 17));
    EXPECT_EQ(box->getTooltip(), "Controls Layer Opacity");
    ASSERT_EQ(box->getNumItems(), 12);
    EXPECT_EQ(box->getItemText(0), "Normal");
    EXPECT_EQ(box->getItemText(11), "Linear Light");
    // Mode 7 is the eighth entry, so id 8 is selected.
    EXPECT_EQ(box->getSelectedId(), 8);
    EXPECT_EQ(box->getText(), "Overlay");
    EXPECT_EQ(box->findColour(juce::ComboBox::backgroundColourId), juce::Colours::white);
    EXPECT_EQ(box->getLookAndFeel().findColour(juce::PopupMenu::highlightedBackgroundColourId),
              juce::Colour(139, 139, 139));
    // Change messages may be queued, so they are delivered before the mode is checked.
    testsupport::runPendingMessages();
    EXPECT_EQ(layer.compositeMode, 7); // building reports nothing

    struct Case
    {
        int id, mode;
    };
    for (const Case c : { Case { 1, 0 }, Case { 12, 11 }, Case { 11, 10 } })
    {
        // The synchronous notification runs the listeners before setSelectedId returns, so the
        // mode can be read at once.
        box->setSelectedId(c.id, juce::sendNotificationSync);
        EXPECT_EQ(layer.compositeMode, c.mode) << c.id;
    }

    const auto image = uitest::snapshot(*item);
    listtest::savePng(image, "composite-mode-row");
    EXPECT_EQ(image.getPixelAt(200, 30), juce::Colour(230, 230, 230)); // unselected background
    EXPECT_EQ(image.getPixelAt(120, 40), juce::Colours::white);       // the combo's body
}
