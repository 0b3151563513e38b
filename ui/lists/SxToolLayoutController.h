#pragma once

#include "ui/SxComponent.h"
#include "ui/SxTool.h"
#include "ui/controls/SxImageButton.h"
#include "ui/lists/SxToolLayoutComponent.h"

#include <vector>

// The tool bar of an effect with interactive tools: one image button per
// registered tool, a thin separator and the options panel of the current
// tool, centred together. Clicking another tool's button makes it current
// (through the main component); clicking the current one switches it off and
// on again, hiding and showing its options.
class SxToolLayoutController : public SxComponent, public juce::Button::Listener
{
public:
    SxToolLayoutController();
    ~SxToolLayoutController() override;

    void buttonClicked(juce::Button* button) override;
    // The entry takes ownership of the options component.
    virtual void addTool(const juce::String& name, juce::Component* optionsComponent, SxTool* tool);
    virtual void appendEntry(SxToolLayoutComponent* entry);
    virtual void toggleCurrentTool();
    virtual void selectEntry(SxToolLayoutComponent* entry);
    // Creates the row; expects at least one registered tool.
    virtual void build();

    std::vector<SxToolLayoutComponent*> entries;
    std::vector<SxImageButton*> toolButtons;
    SxToolLayoutComponent* currentEntry = nullptr;
    SxComponent* insideComponent = nullptr;
    SxComponent* currentToolComponent = nullptr;

private:
    int indexOf(const SxToolLayoutComponent* entry) const;
    SxImageButton* buttonOf(const SxToolLayoutComponent* entry) const;
    // Takes the entries' options panels out of the current tool area.
    void releaseOptions();
    // Shows the entry's options panel alone in the current tool area.
    void showOptionsOf(const SxToolLayoutComponent& entry);
    void deleteInside();
};
