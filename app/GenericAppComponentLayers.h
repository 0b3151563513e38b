#pragma once

#include "app/GenericAppComponent.h"
#include "outreach/SxProShareDialogCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

#include <memory>

class SxCallOutBox;
class SxProShareController;
class SxProShareSendToAppController;
class SxSavePanel;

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
    void popoverControlChanged(SxPopoverComboBox* box, juce::Component* control) override;

    //==========================================================================
    // Operations added here, in their fixed order.
    virtual void handleOpenSaveComboChoice(int item);
    virtual bool asksToSaveProjectBeforeOpening() { return false; }
    virtual void shareHook() {}
    // The share panel (280 x 1640) reporting to this component.
    virtual void createShareController();
    // Closes the dialog, then acts on the entry's id.
    void shareMenuItemChosen(int itemId) override;
    virtual void sendToHook() {}
    // Clears the panel and dismisses its call-out (or takes the panel out).
    void closeShareDialog() override;

    //==========================================================================
    // The save button's dialog: builds and fills the share panel when it is
    // cleared and shows it in a call-out box at the button, 280 x min(450,
    // content). Without a share panel nothing happens.
    void openShareDialog();

    // Share panel, send-to controller and the call-out showing the panel.
    std::unique_ptr<SxProShareController> sharePanel;
    std::unique_ptr<SxProShareSendToAppController> sendToController;
    std::unique_ptr<SxCallOutBox> shareCallOut;
    // The path chosen in the project save panel; timer 303 writes it.
    juce::String pendingProjectPath;

private:
    // Forgets the share call-out once it has closed.
    struct ShareCallOutWatcher : public SxControlChangedCallback
    {
        explicit ShareCallOutWatcher(GenericAppComponentLayers& component) : owner(component) {}
        void controlChanged(juce::Component* box) override;
        GenericAppComponentLayers& owner;
    };
    // Writes the project in a "Saving Project..." activity window; after a
    // successful write the document counts as saved. True when it was written.
    bool writeProjectAndMarkSaved(const juce::String& path);
    // Writes the pending project (timer 303) and opens the file the save waited for.
    void writePendingProject();
    void forgetOpenSavePopover();
    // Opens "NeedsToLoadImagePath" after a project save.
    void openFileAfterProjectSave();

    ShareCallOutWatcher shareCallOutWatcher { *this };
    std::unique_ptr<SxSavePanel> projectSavePanel;
    bool openPendingAfterProjectSave = false;
    std::unique_ptr<SxPopoverComboBox> openSavePopover;
};
