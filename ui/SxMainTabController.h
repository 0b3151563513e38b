#pragma once

#include "ui/SxComponent.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxTabSegmentController.h"

class Layer;
class SxMainTabComponent;
class SxTabSegmentController;

// Holds the tab pages of the current effect one above the other and shows one
// at a time; the tab row switches between them. The pages stay the layer's.
class SxMainTabController : public SxComponent, public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    virtual void clearPages();
    virtual void addPage(SxMainTabComponent* page);
    virtual void layoutTabs();
    virtual void showPage(SxMainTabComponent* page);
    virtual void selectPage(int index, bool fromUser);
    virtual void pagesHook() {}
    void timerCallback(int) override {}

    int getCurrentIndex() const { return currentIndex; }
    const juce::Array<SxMainTabComponent*>& getPages() const { return pages; }

    SxTabSegmentController* tabRow = nullptr;
    Layer* currentLayer = nullptr;

    juce::Array<SxMainTabComponent*> pages;
    int currentIndex = -1;
};
