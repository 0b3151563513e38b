#pragma once

#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxToolCallback;

// A document tool, itself the image button that stands for it in the tool
// strip. Switching it on or off is reported to up to two listeners; the first
// belongs to the tool strip. While the tool is on, the strip shows its option
// panel, which the tool owns.
class SxTool : public juce::ImageButton, public SxUpdateComponent
{
public:
    SxTool(const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& tooltip);
    ~SxTool() override;

    virtual bool isActive() const { return active; }

    // Switches the tool on or off, shows the state on the button and tells both
    // listeners; nothing when the state does not change.
    virtual void setActive(bool shouldBeActive);

    // Takes ownership of the panel (null removes the current one).
    void setOptionPanel(juce::Component* panel);
    juce::Component* getOptionPanel() const { return optionPanel.get(); }

    SxToolCallback* listeners[2] = { nullptr, nullptr };

protected:
    bool active = false;
    std::unique_ptr<juce::Component> optionPanel;
};
