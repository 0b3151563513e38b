#pragma once

#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ProShareObject;
class SxColorComponent;
class SxProShareDialogCallback;
class SxScroller;

// The content of the share dialog: a vertically scrolling list of sections
// (a title over a separator line) and entries (full-width rows with an icon
// and a name that light up under the pointer). A click reports the entry's id
// to the owner; Escape asks the owner to close the dialog.
class SxProShareController : public SxComponent, public juce::Button::Listener, public juce::AsyncUpdater
{
public:
    explicit SxProShareController(SxProShareDialogCallback* owner);
    ~SxProShareController() override;

    virtual void addSectionHeader(const juce::String& title);
    virtual void addShareItem(const juce::String& name, const juce::Image& icon, int id);
    // Reports the clicked entry's id (its button's name).
    void buttonClicked(juce::Button* button) override;
    // Removes what buildDialog and the additions made; nothing when not built.
    virtual void clearDialog();
    // The scroller and its content; the owner adds sections and entries after.
    virtual void buildDialog();

    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics&) override {}
    void handleAsyncUpdate() override {}

    SxProShareDialogCallback* owner;
    std::vector<ProShareObject*> entries;
    SxScroller* scroller = nullptr;
    SxColorComponent* content = nullptr;
    juce::int32 rowHeight = 32;
    juce::int32 rowGap = 8;
    juce::int32 leftMargin = 20;
    juce::int32 nextY = 8;
    bool built = false;

private:
    void resetLayout();
    juce::Component* addSeparator(int x, int y, int width);
    juce::Label* addLabel(juce::Component& parent, const juce::String& text, float height);
};
