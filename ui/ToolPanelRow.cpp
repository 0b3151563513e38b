#include "ui/ToolPanelRow.h"

#include <cmath>

namespace
{
// Where the label's text would end when drawn at full width.
int textRight(const juce::Label& label)
{
    const int text = (int) std::ceil(label.getFont().getStringWidthFloat(label.getText()));
    return label.getX() + label.getBorderSize().getLeft() + text;
}
}

void fitCaptionsBeforeControls(juce::Component& panel, float minimumScale)
{
    for (auto* child : panel.getChildren())
    {
        auto* label = dynamic_cast<juce::Label*>(child);
        if (label == nullptr || ! label->isVisible())
            continue;
        // The nearest control to the right of the caption's start, beside it.
        int limit = textRight(*label);
        bool covered = false;
        for (auto* other : panel.getChildren())
        {
            if (other == label || ! other->isVisible() || dynamic_cast<juce::Label*>(other) != nullptr)
                continue;
            const bool beside = other->getY() < label->getBottom() && label->getY() < other->getBottom();
            if (beside && other->getX() > label->getX() && other->getX() < limit)
            {
                limit = other->getX();
                covered = true;
            }
        }
        if (! covered)
            continue;
        // The caption keeps its bounds; its text starts at its left edge and
        // ends where the control starts.
        const auto border = label->getBorderSize();
        label->setBorderSize({ border.getTop(), 0, border.getBottom(), juce::jmax(0, label->getRight() - limit) });
        label->setMinimumHorizontalScale(minimumScale);
    }
}
