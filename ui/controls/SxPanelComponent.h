#pragma once

#include "ui/SxComponent.h"

// The dark framed panel with a centred title bar that dialogs, pickers and
// wizard pages are built on. Inert until buildPanel runs; the owner sets the
// bounds, the title, builds the panel, then adds its content on top.
class SxPanelComponent : public SxComponent
{
public:
    SxPanelComponent(bool noTitleBar, bool shortBody);
    ~SxPanelComponent() override;

    virtual void buildPanel();
    virtual void buildTitleBar(juce::Component* container);

    void setTitle(const juce::String& text);
    const juce::String& getTitle() const { return title; }
    juce::Label* getTitleLabel() const { return titleLabel; }

public:
    bool noTitleBar;
    bool shortBody;
    juce::String title;
    juce::Label* titleLabel = nullptr;
};
