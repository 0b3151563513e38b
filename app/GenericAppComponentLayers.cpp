// The layer-stack main component: the application-started timer, the
// save-and-share menu, the tooltips, project-aware drops and the project save.

#include "app/GenericAppComponentLayers.h"

#include "app/AppAlerts.h"
#include "app/DeferredDelete.h"
#include "app/AppEndpoints.h"
#include "app/SaveProjectActivityWindow.h"
#include "app/SxSavePanel.h"
#include "core/ImageBridges.h"
#include "core/PhotoOpenPanel.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "core/SxLauncher.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachServices.h"
#include "outreach/SxEmailSignupDialog.h"
#include "outreach/SxProShareController.h"
#include "outreach/SxProShareSendToAppController.h"
#include "presets/layers/LayerController.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxTool.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxPopoverComboBox.h"

namespace
{
// These ids share one number range with the base class's timers, such as 100, 101, 601 and 8300. A
// new id must not repeat one of those, because timerCallback here takes its own ids before the
// base class sees them.
constexpr int projectSaveTimer = 303;
constexpr int appStartedTimer = 1000;

// The extension of a path from its last dot, dot included ("" without one).
juce::String extensionFromLastDot(const juce::String& path)
{
    // For "Project.abc" the result is ".abc", with the dot, which is why saveProject puts a dot
    // before the project extension when it compares.
    const int dot = path.lastIndexOfChar('.');
    return dot >= 0 ? path.substring(dot) : juce::String();
}
}

GenericAppComponentLayers::GenericAppComponentLayers() = default;

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    if (shareCallOut != nullptr)
    {
        // Cleared first, so the box cannot report to the watcher while it is being destroyed. The
        // box goes before the panel because it was built around a reference to it.
        shareCallOut->callback = nullptr;
        shareCallOut.reset();
    }
    if (sharePanel != nullptr)
        if (auto* parent = sharePanel->getParentComponent())
            parent->removeChildComponent(sharePanel.get());
    sharePanel.reset();
    sendToController.reset();
    openSavePopover.reset();
}

void GenericAppComponentLayers::appHasStarted()
{
    // The base class's start-up work is put off by 100 ms: timerCallback calls it when this timer
    // fires. The share objects are made right away.
    startTimer(appStartedTimer, 100);
    // Made once and then kept, so a later call does not throw away the applications already found.
    if (sendToController == nullptr)
        sendToController.reset(OutreachServices::get().createSendToController(&OutreachAppServices::get()));
    createShareController();
}

void GenericAppComponentLayers::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == projectSaveTimer)
    {
        writePendingProject();
        return;
    }
    if (timerId == appStartedTimer)
    {
        GenericAppComponent::appHasStarted();
        return;
    }
    if (timerId == 1100)
    {
        saveOrApplyImage();
        return;
    }
    if (timerId == 1101)
    {
        saveProject(false);
        return;
    }
    // Ids not known here go to the base class. It stops the timer a second time, which has no
    // effect.
    GenericAppComponent::timerCallback(timerId);
}

void GenericAppComponentLayers::createShareController()
{
    if (sharePanel != nullptr)
        return;
    sharePanel.reset(OutreachServices::get().createShareController(this));
    if (sharePanel != nullptr)
        sharePanel->setBounds(0, 0, 280, 1640);
}

void GenericAppComponentLayers::buttonClicked(juce::Button* button)
{
    // For other host kinds the click falls through to the base class, which saves or applies
    // without showing the share panel.
    if (button != nullptr && button->getName() == "savePhotoButton" && isHostedBy(0))
    {
        openShareDialog();
        return;
    }
    if (button != nullptr && button->getName() == "getPhotoButton" && isLayersMode() && hasProjectMenuItems())
    {
        openSavePopover = std::make_unique<SxPopoverComboBox>("openProjectImageComboBox", 100, 150, false);
        openSavePopover->callback = this;
        // The order matters: handleOpenSaveComboChoice takes index 0 as the image and index 1 as
        // the project.
        for (const char* item : { "Open Image", "Open Project" })
            openSavePopover->addItem(item, 14.0f, juce::Colour(250, 250, 250));
        openSavePopover->showPopover(button);
        return;
    }
    GenericAppComponent::buttonClicked(button);
}

void GenericAppComponentLayers::openShareDialog()
{
    // A call-out that still exists means the panel is open, so a second click does nothing.
    if (sharePanel == nullptr || shareCallOut != nullptr)
        return;

    // The items are added only while the panel is not built. The last number of each is the id
    // that shareMenuItemChosen gets back, so the two lists must be changed together.
    if (! sharePanel->built)
    {
        sharePanel->buildDialog();
        sharePanel->addSectionHeader("Save");
        sharePanel->addShareItem("Save", BuiltInArtwork::getImage("shareSaveIcon"), 0);
        if (hasProjectMenuItems())
            sharePanel->addShareItem("Save Project", BuiltInArtwork::getImage("shareProjectIcon"), 1);
        sharePanel->addShareItem("Save Preset", BuiltInArtwork::getImage("sharePresetIcon"), 2);
        shareHook();
        sharePanel->addSectionHeader("Social");
        sharePanel->addShareItem("Follow Us", BuiltInArtwork::getImage("shareFollowIcon"), 8);
        // The applications found by the send-to search, once it has finished.
        if (sendToController != nullptr && sendToController->hasFinishedSearch()
            && ! sendToController->applications.isEmpty())
        {
            sharePanel->addSectionHeader("Send To...");
            // Send-to entries get ids from 100 up: the fourth application, i = 3, is 103.
            // shareMenuItemChosen treats 100 to 199 as this range.
            for (int i = 0; i < sendToController->applications.size(); ++i)
            {
                const juce::String path = sendToController->applications[i].getFullPathName();
                sharePanel->addShareItem(sendToController->applicationNames[i], sendToController->getApplicationIcon(path),
                                         100 + i);
            }
        }
        sendToHook();
    }

    // As high as its content but at most 450: content ending at 300 gives a height of 300, content
    // ending at 620 gives 450.
    sharePanel->setSize(280, juce::jmin(450, (int) sharePanel->nextY));
    juce::Component* parent = this;
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        parent = window;
    // The button's area is converted to the coordinates of the parent chosen above, which may be
    // the window and not this component. Without a save button the box points at a spot in the
    // middle of the top edge.
    const juce::Rectangle<int> target = savePhotoButton != nullptr
                                            ? parent->getLocalArea(savePhotoButton, savePhotoButton->getLocalBounds())
                                            : juce::Rectangle<int>(parent->getWidth() / 2, 0, 1, 1);
    shareCallOut = std::make_unique<SxCallOutBox>(*sharePanel, target, parent);
    shareCallOut->callback = &shareCallOutWatcher;
    presentModalOverlay(shareCallOut.get(), false);
}

void GenericAppComponentLayers::ShareCallOutWatcher::controlChanged(juce::Component* box)
{
    if (owner.shareCallOut == nullptr || box != owner.shareCallOut.get())
        return;
    // The box is the sender of this report, so it is not deleted on the spot. Moving it out
    // empties shareCallOut, and openShareDialog can open the panel again.
    deleteWhenMessagesRun(std::move(owner.shareCallOut));
}

void GenericAppComponentLayers::shareMenuItemChosen(int itemId)
{
    // Closed before the choice is carried out, so the share panel is not in the way of a dialog
    // the choice opens.
    closeShareDialog();
    if (itemId >= 100 && itemId < 200)
    {
        if (sendToController != nullptr)
            sendToController->sendToMenuItemChosen(itemId);
        return;
    }
    switch (itemId)
    {
        case 0: saveOrApplyImage(); break;
        case 1: saveProject(false); break;
        case 2: showSavePresetDialog(); break;
        case 4: showInfoPage(); break;
        case 5: showProductsPage(); break;
        case 8: openUrl(AppEndpoints::socialPageAddress()); break;
        case 9: openUrl(AppEndpoints::newsletterPageAddress()); break;
        case 10:
            SxLauncher::startProgram({ "xdg-email", "--subject",
                                       "Request For Service : " + getApplicationFolderName() + "  Platform : "
                                           + juce::SystemStats::getOperatingSystemName() + " "
                                           + SxProShareSendToAppController::getMachineModel(),
                                       "--body", " ", "mailto:" + AppEndpoints::supportMailAddress() });
            break;
        case 11: new SxEmailSignupDialog(this); break;
        default: break;
    }
}

void GenericAppComponentLayers::closeShareDialog()
{
    if (sharePanel != nullptr)
        sharePanel->clearDialog();
    if (shareCallOut != nullptr)
    {
        // shareCallOut is not reset here; the watcher lets go of it when the box reports that it
        // has closed.
        shareCallOut->dismiss();
        return;
    }
    if (sharePanel != nullptr && sharePanel->getParentComponent() == this)
        removeChildComponent(sharePanel.get());
}

//==============================================================================
// Drops, opening and tooltips.

bool GenericAppComponentLayers::isInterestedInFileDrag(const juce::StringArray& files)
{
    // A plug-in session works on the host's image, so it takes no dropped files at all.
    if (isPluginSession())
        return false;
    const juce::String extension = "." + getProjectFileExtension();
    for (const auto& file : files)
        if (file.endsWithIgnoreCase(extension))
            return true;
    return GenericAppComponent::isInterestedInFileDrag(files);
}

void GenericAppComponentLayers::filesDropped(const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    // Only the first of several dropped files is used. A project that no longer exists on disk is
    // ignored without a message.
    const juce::File first(files[0]);
    if (hasProjectMenuItems() && first.hasFileExtension(getProjectFileExtension()))
    {
        if (first.existsAsFile())
            confirmDiscardChanges(first);
        return;
    }
    openImageFile(first, false);
}

void GenericAppComponentLayers::openImageFile(const juce::File& file, bool fitLater)
{
    auto* settings = getMainSettingsFile();
    // A missing "freshProject" entry counts as true, meaning nothing is unsaved, and the image
    // opens without a question.
    if (! asksToSaveProjectBeforeOpening() || settings == nullptr || settings->getBoolValue("freshProject", true))
    {
        GenericAppComponent::openImageFile(file, fitLater);
        return;
    }
    // The answer comes back later, when this component may already be gone; the safe pointer then
    // reads null and the answer is dropped.
    juce::Component::SafePointer<GenericAppComponentLayers> self(this);
    AppAlerts::askYesNoCancel("Save Project?", "You have unsaved changes. Would you like to save?",
                              [self, file, fitLater](int answer) {
                                  if (self == nullptr)
                                      return;
                                  // 1 saves first, with the image's path parked in the settings
                                  // for openFileAfterProjectSave; 2 opens the image without
                                  // saving; other answers leave everything as it is.
                                  if (answer == 1)
                                  {
                                      if (auto* mainSettings = self->getMainSettingsFile())
                                          mainSettings->setValue("NeedsToLoadImagePath", file.getFullPathName());
                                      self->saveProject(true);
                                  }
                                  else if (answer == 2)
                                  {
                                      self->GenericAppComponent::openImageFile(file, fitLater);
                                  }
                              });
}

void GenericAppComponentLayers::setUpTooltips()
{
    // The base class sets its tips first, so the texts below replace them where both name the same
    // button.
    GenericAppComponent::setUpTooltips();
    const std::pair<juce::Button*, const char*> tips[] = {
        { getPhotoButton, "Load a photo or project" },
        { savePhotoButton, "Save your image or project" },
        { cropButton, "Cut out an area of your image hiding the rest" },
        { zoomInButton, "Zoom in to examine small details : keyboard (+)" },
        { zoomOutButton, "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { redoButton, "Redo the last edit that was undone" },
        { originalButton, "Hold down to view the original image for a quick comparison" },
    };
    for (const auto& [button, tip] : tips)
        if (button != nullptr)
            button->setTooltip(tip);
    if (auto* pan = getPanTool())
        pan->setTooltip("Move your image within the app (spacebar)");
    // These buttons are found by name among the direct children.
    for (auto* child : getChildren())
    {
        auto* button = dynamic_cast<juce::Button*>(child);
        if (button == nullptr)
            continue;
        if (button->getName() == "infoButton")
            button->setTooltip("Opens up the Product Tips dialog");
        else if (button->getName() == "productsButton")
            button->setTooltip("Takes you to our website");
        else if (button->getName() == "panelToggleButton")
            button->setTooltip("Click to hide/show layers and settings");
    }
}

void GenericAppComponentLayers::selectAll()
{
    if (! isLayersMode() || layerManager == nullptr)
    {
        GenericAppComponent::selectAll();
        return;
    }
    if (layerController != nullptr)
    {
        layerController->selectAllLayers();
    }
    else
    {
        const auto stack = layerManager->getLayers();
        // Starts at 1, so the layer at index 0 is left out: in a stack of three, layers 1 and 2
        // are selected. The second argument is false for each one.
        for (int i = 1; i < stack.size(); ++i)
            layerManager->selectLayer(stack.getUnchecked(i), false);
    }
    repaint();
}

//==============================================================================
// Projects.

void GenericAppComponentLayers::openProject()
{
    const juce::File chosen = PhotoOpenPanel::get().browseForFile(rememberedOpenFolder(), "*." + getProjectFileExtension());
    // An empty file is how a cancelled dialog comes back.
    if (chosen == juce::File())
        return;
    rememberOpenFolder(chosen);
    confirmDiscardChanges(chosen);
}

void GenericAppComponentLayers::saveProject(bool openPendingAfterSave)
{
    auto* settings = getMainSettingsFile();
    if (settings == nullptr)
        return;

    // 1.-2. A project is written in place.
    const juce::String current = settings->getValue("ImagePath");
    // A document that came from a project file is written back to the same path without asking.
    // The comparison is case-sensitive.
    if (extensionFromLastDot(current) == "." + getProjectFileExtension())
    {
        writeProjectAndMarkSaved(current);
        return;
    }

    // 3. Otherwise the save panel chooses the file.
    projectSavePanel = std::make_unique<SxSavePanel>();
    projectSavePanel->setTitle("Save Project");
    const juce::String lastFolder = settings->getValue("LastDirectoryForSave");
    if (lastFolder.isNotEmpty())
        projectSavePanel->setDirectory(juce::File(lastFolder));
    projectSavePanel->setNameFieldStringValue("Project." + getProjectFileExtension());
    projectSavePanel->setAllowedFileTypes({ getProjectFileExtension() });
    juce::Component::SafePointer<GenericAppComponentLayers> self(this);
    // The sheet answers later through this callback, which is why the panel is held in a member
    // and not in a local variable.
    projectSavePanel->beginSheet(this, [self, openPendingAfterSave](int result) {
        if (self == nullptr)
            return;
        // The panel stays until the messages posted so far have run.
        auto* panel = self->projectSavePanel.get();
        deleteWhenMessagesRun(std::move(self->projectSavePanel));
        auto* mainSettings = self->getMainSettingsFile();
        if (result != 1)
        {
            // Cancel: nothing is saved and the open that waited is dropped;
            // the document keeps its unsaved state.
            if (mainSettings != nullptr)
                mainSettings->setValue("NeedsToLoadImagePath", juce::String());
            return;
        }
        // Reading from the panel is still possible although the member has been moved out, because
        // its deletion waits until later.
        juce::File chosen = panel->getURL();
        if (! chosen.hasFileExtension(self->getProjectFileExtension()))
            chosen = chosen.withFileExtension(self->getProjectFileExtension());
        self->pendingProjectPath = chosen.getFullPathName();
        self->openPendingAfterProjectSave = openPendingAfterSave;
        // The write itself waits for the timer, so this callback can return before the modal
        // progress window starts in writePendingProject.
        self->startTimer(projectSaveTimer, 75);
    });
}

bool GenericAppComponentLayers::writeProjectAndMarkSaved(const juce::String& path)
{
    // Forgets the previous outcome, so the success test further down speaks of this write alone.
    getProjects().forgetLastWrite();
    {
        // The inner block destroys the progress window before the outcome is looked at.
        SaveProjectActivityWindow window("Saving Project...", 10000, this, path);
        window.runModal(5);
    }
    auto* settings = getMainSettingsFile();
    if (settings == nullptr || ! getProjects().lastWriteSucceeded())
        return false;
    settings->removeValue("freshProjectUndoCount");
    // Marks the document as saved; openImageFile reads this entry to decide whether to ask. After
    // a failed write the entries stay unchanged, so the question still comes.
    settings->setValue("freshProject", true);
    settings->saveIfNeeded();
    return true;
}

void GenericAppComponentLayers::writePendingProject()
{
    const bool openAfterwards = openPendingAfterProjectSave;
    // Copied and cleared before anything can return early, so a request to open a file never
    // carries over to a later save.
    openPendingAfterProjectSave = false;
    if (pendingProjectPath.isEmpty())
        return;
    if (! writeProjectAndMarkSaved(pendingProjectPath))
    {
        // The document keeps its unsaved state and the waiting open is dropped.
        if (auto* settings = getMainSettingsFile())
            settings->setValue("NeedsToLoadImagePath", juce::String());
        return;
    }
    if (openAfterwards)
        openFileAfterProjectSave();
}

void GenericAppComponentLayers::openFileAfterProjectSave()
{
    auto* settings = getMainSettingsFile();
    // The entry holds either a file path or the word "newProject", which is tested first because
    // it is not a path.
    const juce::String path = settings != nullptr ? settings->getValue("NeedsToLoadImagePath") : juce::String();
    if (path.isEmpty())
        return;
    if (path == "newProject")
    {
        newProject(1);
        return;
    }
    const juce::File file(path);
    if (! file.existsAsFile())
        return;
    // A project goes through confirmDiscardChanges. An image calls the base version directly, past
    // the save question in this class's openImageFile, since the project has just been saved.
    if (path.endsWith("." + getProjectFileExtension()))
        confirmDiscardChanges(file);
    else
        GenericAppComponent::openImageFile(file, false);
}

void GenericAppComponentLayers::popoverItemChosen(SxPopoverComboBox* box, int index)
{
    if (box != nullptr && box->getName() == "addLayerButtonComboBox")
    {
        // The text is read before the box is handed over for deletion. This box has no owning
        // member, so ownership is taken here from the raw pointer.
        const juce::String item = box->getItemText(index);
        deleteWhenMessagesRun(std::unique_ptr<SxPopoverComboBox>(box));
        showAddLayerMenu(item);
        return;
    }
    if (box == openSavePopover.get())
        forgetOpenSavePopover();
    handleOpenSaveComboChoice(index);
}

// Called when a popover reports without a choice: the box is released in the same way as after a
// choice, but no action follows.
void GenericAppComponentLayers::popoverControlChanged(SxPopoverComboBox* box, juce::Component*)
{
    if (box != nullptr && box->getName() == "addLayerButtonComboBox")
        deleteWhenMessagesRun(std::unique_ptr<SxPopoverComboBox>(box));
    else if (box == openSavePopover.get())
        forgetOpenSavePopover();
}

void GenericAppComponentLayers::forgetOpenSavePopover()
{
    // The popover itself is calling at this point, so its deletion is put off until the current
    // messages have run.
    deleteWhenMessagesRun(std::move(openSavePopover));
}

void GenericAppComponentLayers::handleOpenSaveComboChoice(int item)
{
    // An index other than 0 or 1 does nothing.
    if (item == 0)
        chooseImageToOpen();
    else if (item == 1)
        openProject();
}
