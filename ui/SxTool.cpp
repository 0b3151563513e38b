#include "ui/SxTool.h"

#include "ui/SxToolCallback.h"

SxTool::SxTool(const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& tooltip)
{
    setImages(false, true, true, normal, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {});
    setTooltip(tooltip);
    setClickingTogglesState(false);
}

SxTool::~SxTool() = default;

void SxTool::setActive(bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;
    active = shouldBeActive;
    setToggleState(active, juce::dontSendNotification);
    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->toolActivationChanged(this, active);
}

void SxTool::setOptionPanel(juce::Component* panel)
{
    optionPanel.reset(panel);
}
