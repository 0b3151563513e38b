#pragma once

#include "app/GenericAppComponent.h"
#include "outreach/SxProShareDialogCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

// The main component with the layer-stack mode, projects and the share panel.
// This application runs it in single-effect mode (isLayersMode answers false).
class GenericAppComponentLayers : public GenericAppComponent,
                                  public SxPopoverComboBoxCallback,
                                  public SxProShareDialogCallback
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    //==========================================================================
    // Overrides of the main component.
    bool isLayersMode() override { return false; }
    // Arms timer 1000 (100 ms), whose step runs the base application-started
    // step, and makes the send-to and share controllers.
    void appHasStarted() override;
    void timerCallback(int timerId) override;
    void buttonClicked(juce::Button* button) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void openImageFile(const juce::File& file, bool fitLater) override;
    void setUpTooltips() override;
    void selectAll() override;
    void openProject() override;
    void saveProject(bool openPendingAfterSave) override;

    // Pop-over and share panel callbacks.
    void popoverItemChosen(SxPopoverComboBox* box, int index) override;
    void popoverControlChanged(SxPopoverComboBox* box, juce::Component* control) override {}

    //==========================================================================
    // Operations added here, in their fixed order.
    virtual void handleOpenSaveComboChoice(int item);
    virtual bool asksToSaveProjectBeforeOpening() { return false; }
    virtual void shareHook() {}
    virtual void createShareController();
    void shareMenuItemChosen(int itemId) override;
    virtual void sendToHook() {}
    void closeSharePanel() override;
};
