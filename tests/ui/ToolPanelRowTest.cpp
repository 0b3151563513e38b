#include "ui/ToolPanelRow.h"

#include <gtest/gtest.h>

namespace
{
juce::Label* caption(juce::Component& panel, const juce::String& text, int x, int width)
{
    auto* label = new juce::Label(text, text);
    label->setFont(juce::Font(12.0f));
    label->setBounds(x, 3, width, 23);
    panel.addAndMakeVisible(label);
    return label;
}

juce::Component* control(juce::Component& panel, int x, int width)
{
    auto* button = new juce::TextButton();
    button->setBounds(x, 0, width, 27);
    panel.addAndMakeVisible(button);
    return button;
}
}

TEST(ToolPanelRow, CaptionsEndWhereTheNextControlStarts)
{
    juce::Component panel;
    panel.setSize(400, 28);
    // Captions as wide as their text needs, and controls placed for a narrower font.
    auto* detail = caption(panel, "Detail Tool:", 0, 92);
    auto* tool = control(panel, 40, 50);
    auto* add = caption(panel, "Add :", 98, 90);
    auto* addButton = control(panel, 160, 80);
    ASSERT_GT(juce::Font(12.0f).getStringWidthFloat("Detail Tool:") + 5.0f, 40.0f);

    fitCaptionsBeforeControls(panel);
    // The caption keeps its bounds; its text runs from its left edge to the tool.
    EXPECT_EQ(detail->getBounds(), juce::Rectangle<int>(0, 3, 92, 23));
    const auto textArea = detail->getBorderSize().subtractedFrom(detail->getBounds());
    EXPECT_EQ(textArea.getX(), 0);
    EXPECT_EQ(textArea.getRight(), tool->getX());
    // Narrowed, not cut short: the text fits at the smallest allowed scale.
    EXPECT_LE(juce::Font(12.0f).getStringWidthFloat("Detail Tool:") * detail->getMinimumHorizontalScale(),
              (float) textArea.getWidth());
    // Clear already: nothing changes.
    EXPECT_EQ(add->getBorderSize(), juce::BorderSize<int>(1, 5, 1, 5));
    EXPECT_EQ(tool->getBounds(), juce::Rectangle<int>(40, 0, 50, 27));
    EXPECT_EQ(addButton->getBounds(), juce::Rectangle<int>(160, 0, 80, 27));
    panel.deleteAllChildren();
}
