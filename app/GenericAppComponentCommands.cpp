// Buttons, keys and timers of the main component, the window's commands and
// menus (answered by MainCommandController), with the crop sequence, the sliding effect panel, the held original, the current
// tool and the news hooks.

#include "app/GenericAppComponent.h"
#include "app/MainLayout.h"
#include "app/MainCommandController.h"
#include "app/MainPresetController.h"
#include "app/RenderThread.h"

#include "app/CallbackFileChooserStart.h"
#include "app/DeferredDelete.h"
#include "app/GenericAppDocument.h"
#include "app/SxSoftwareUpdater.h"
#include "core/Geometry.h"
#include "core/SwapFiles.h"
#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxLauncher.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "outreach/SxAdvertisementClass.h"
#include "outreach/SxNewsController.h"
#include "outreach/OutreachServices.h"
#include "presets/crop/CropController.h"
#include "presets/PresetManager.h"
#include "tools/SxPanTool.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxTool.h"
#include "ui/controls/SxNotifyButton.h"
#include "ui/lists/SxAlertComponent.h"
#include "ui/lists/SxCallOutBox.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{
// The tool that was current before the space bar switched to the pan tool.
SxTool* rememberedTool = nullptr;
// Set together with rememberedTool when the space bar switches tools, and cleared when the space
// bar is let go. Both live at file level rather than in the component, so one pair serves the
// whole process.
bool toolRemembered = false;

// The view and the working image are tested separately because one can exist without the other:
// releaseDocumentImages drops the image while the view stays.
bool documentShowsImage(GenericAppComponent& c)
{
    return c.getDocumentView() != nullptr && c.getWorkingImage() != nullptr;
}

bool anyModal()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

// Single-effect mode: the effect layer; layer-stack mode: the selected layer.
Layer* currentLayer(GenericAppComponent& c)
{
    // Callers have to test the result for null, since a component without a layer manager has no
    // current layer in either mode.
    if (c.getLayerManager() == nullptr)
        return nullptr;
    return c.isLayersMode() ? c.getLayerManager()->getSelectedLayer() : c.getLayerManager()->getFirstEffectLayer();
}

bool toolTakesKeys(GenericAppComponent& c)
{
    // A tool gets keys only while it is switched on and no render is running, so typing during a
    // render never reaches it.
    return c.currentTool != nullptr && c.currentTool->isActive() && ! c.isRendering();
}

// The preferences panel while it is shown.
juce::Component* preferencesPanel(GenericAppComponent& c)
{
    // Searches the direct children only, by name or by component ID. The cancel and done buttons
    // and timer 601 both look the panel up afresh instead of keeping a pointer, so a panel that
    // has gone in the meantime gives null and they do nothing.
    for (auto* child : c.getChildren())
        if (child->getName() == "preferenceDialog" || child->getComponentID() == "preferenceDialog")
            return child;
    return nullptr;
}

void saveSetting(GenericAppComponent& c, const juce::String& key, const juce::var& value)
{
    if (auto* settings = c.getMainSettingsFile())
    {
        settings->setValue(key, value);
        // Written at once, so the panel state is on disk even if the program ends before the
        // file's own delayed save. Without a settings file the value is dropped silently.
        settings->save();
    }
}
}

//==============================================================================
// Keys.

bool GenericAppComponent::keyPressed(const juce::KeyPress& key)
{
    // Escape cancels the front dialog that did not take the key itself.
    if (key.isKeyCode(juce::KeyPress::escapeKey))
        if (auto* dialog = dynamic_cast<SxComponentOperations*>(juce::Component::getCurrentlyModalComponent()))
        {
            // This comes before the image test below, so Escape closes a dialog even while the
            // document is empty.
            dialog->dismiss();
            return true;
        }
    if (! documentShowsImage(*this))
        return false;
    // A modal component blocks the key unless it lets events through to the document view; a
    // call-out that allows this leaves the layer and tool keys working.
    if (auto* modal = juce::Component::getCurrentlyModalComponent();
        modal != nullptr && ! modal->canModalEventBeSentToComponent(documentView))
        return false;
    // Claimed here so the press goes no further. The switch to the pan tool happens in
    // keyStateChanged, which hears of the release as well as the press.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return true;

    Layer* layer = currentLayer(*this);
    if (layer == nullptr)
        return false;
    // The layer has the first say and the tool gets the key only if the layer leaves it. A key
    // that neither takes returns false, and JUCE offers it to the parent component.
    if (layer->handleKeyPress(key))
        return true;
    if (toolTakesKeys(*this))
        return currentTool->handleKeyPress(key);
    return false;
}

bool GenericAppComponent::keyStateChanged(bool isKeyDown)
{
    if (anyModal())
        return false;
    // With no image, or with the controls off outside tool mode, the change is reported as handled
    // although nothing is done, so it is not passed on to parents.
    if (! documentShowsImage(*this) || (! controlsEnabled && ! toolModeActive))
        return true;

    const bool spaceDown = juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
    // A focused text editor keeps its spaces: typing one in a text field must not switch tools.
    if (spaceDown && dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) == nullptr)
    {
        // Holding the key brings repeated calls. Once the pan tool is active this block is
        // skipped; without the test the second call would remember the pan tool itself and the
        // earlier tool would be lost.
        if (panTool != nullptr && ! panTool->isActive())
        {
            rememberedTool = currentTool;
            activateLayer(panTool);
            toolRemembered = true;
        }
        return true;
    }
    // Runs on the first key change that finds the space bar up. Clearing both variables keeps
    // later key changes from switching the tool again.
    if (! spaceDown && toolRemembered && rememberedTool != nullptr)
    {
        activateLayer(rememberedTool);
        rememberedTool = nullptr;
        toolRemembered = false;
        return true;
    }

    Layer* layer = currentLayer(*this);
    if (layer == nullptr)
        return false;
    // Same order as in keyPressed: the layer first, then the tool if the layer did not handle the
    // change. The result is true whichever of them took it, or neither.
    if (! layer->handleKeyStateChange(isKeyDown) && toolTakesKeys(*this))
        currentTool->handleKeyStateChange(isKeyDown);
    return true;
}

//==============================================================================
// Timers: one-shot each.

void GenericAppComponent::timerCallback(int timerId)
{
    // A JUCE timer repeats until it is stopped, so this line is what makes each id fire once.
    // Stopping before the work also lets a handler start the same id again.
    stopTimer(timerId);
    // 300, 500, 3005 and 4001 belong to the preset files.
    if (presets->handleTimer(timerId))
        return;
    switch (timerId)
    {
        // Second half of hiding the effect panel. slideEffectPanel starts this timer with the
        // slide's own length of 150 ms, so the panel gets its resting bounds and the left arrow
        // appears once the slide is due to be over.
        case 100:
            if (effectControlComponent != nullptr)
                sxSetBounds(*effectControlComponent, MainLayout::effectPanel(false));
            if (leftArrowButton != nullptr)
            {
                panelAnimator.fadeIn(leftArrowButton, 300);
                leftArrowButton->setEnabled(true);
                sxSetBounds(*leftArrowButton, MainLayout::showArrow());
            }
            break;
        // The counterpart for showing: the slide was made with plain coordinates, and this gives
        // the panel its lasting open layout.
        case 101:
            if (effectControlComponent != nullptr)
                sxSetBounds(*effectControlComponent, MainLayout::effectPanel(true));
            break;
        // Started with the 300 ms of the slide-out, so the preferences panel has left the view
        // before it is deleted.
        case 601:
            if (auto* panel = preferencesPanel(*this))
            {
                dismissModalOverlay(panel);
                removeChildComponent(panel);
                // Takes ownership just to delete the panel at the end of this block. The panel
                // must already be off the modal overlay and out of the child list, or both would
                // keep a pointer to it.
                std::unique_ptr<juce::Component> closed(panel);
            }
            break;
        case 8200:
            if (documentView != nullptr)
                documentView->fitInWindow(false);
            break;
        // Started by appHasStarted when a host session has begun.
        case 8300:
            loadPluginImage();
            break;
        case 8400:
            showRandomizeHint();
            break;
        // JUCE expects a component to be on screen when it asks for the keyboard focus, hence the
        // isShowing test.
        case 9000:
            if (documentView != nullptr && documentView->isShowing())
                documentView->grabKeyboardFocus();
            break;
        default:
            // 8100 and unknown ids only stop.
            break;
    }
}

//==============================================================================
// The held original, the current tool and select all.

void GenericAppComponent::showOriginal(bool show)
{
    // The unprocessed image at the preview's size, so the comparison keeps the
    // view's zoom and position.
    if (show)
        setDocumentImage(getWorkingImage());
    else if (layerManager != nullptr)
    {
        // The stack renders here, never beside a running preview render.
        waitForPreviewRender();
        // Filled inside the guarded call. If that call returns false the document keeps the
        // picture it has and the failure is reported instead.
        SxImageRgbaBytes* render = nullptr;
        if (RenderThread::renderGuarded([&] { render = layerManager->renderLayersFlattened(nullptr, false, false); }))
            setDocumentImage(render);
        else
            reportRenderFailure();
    }
    // Follows the request itself; with show false and no layer manager the flag is the only thing
    // that changes.
    showingOriginal = show;
}

bool GenericAppComponent::isShowingOriginal()
{
    return showingOriginal;
}

// Makes a tool the current one, for both the component and the document view. Null is allowed and
// leaves no tool and the normal cursor. Asking for the tool that is already current does nothing,
// so it is not switched off and on again.
void GenericAppComponent::activateLayer(SxTool* tool)
{
    if (tool == currentTool)
        return;
    // The layer may refuse the change. It is asked before anything is touched, so after a refusal
    // the old tool is still current and active.
    if (Layer* layer = currentLayer(*this); layer != nullptr && ! layer->allowToolChange(tool))
        return;
    if (currentTool != nullptr)
        currentTool->setActive(false);
    currentTool = tool;
    if (documentView != nullptr)
    {
        // The view keeps its own pointer to the tool, so it has to change together with the
        // component's.
        documentView->currentTool = tool;
        if (tool == nullptr)
            documentView->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    if (tool != nullptr)
    {
        // The tool knows its document before it is switched on, so a brush
        // shows its ring cursor at once.
        tool->document = documentView;
        tool->setActive(true);
    }
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponent::selectAll()
{
    // Select all is handed to the tool as a made-up command-A key. It goes straight to the tool,
    // past keyPressed, so the layer does not get to take it first.
    if (documentShowsImage(*this) && toolTakesKeys(*this) && ! anyModal())
        currentTool->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
}

//==============================================================================
// News and notifications.

void GenericAppComponent::startAdvertisementCheck()
{
    if (advertisementController != nullptr)
        advertisementController->startNotificationCheck();
}

void GenericAppComponent::startNewsFeed()
{
    if (newsController != nullptr)
        newsController->startNewsFeed();
}

void GenericAppComponent::setNewsBadge(bool show, int count)
{
    if (newsButton == nullptr)
        return;
    newsButton->setVisible(show);
    // The count needs an SxNotifyButton; with another kind of button just the visibility changes.
    if (auto* badge = dynamic_cast<SxNotifyButton*>(newsButton))
        badge->setCount(count);
}

//==============================================================================
// Buttons.

void GenericAppComponent::mainMenuButtonClicked(juce::Button* button)
{
    // Goes through the virtual buttonClicked, so a derived component sees the button first.
    // appHasStarted uses this path to open the effect panel without a real click.
    buttonClicked(button);
}

void GenericAppComponent::controlChanged(juce::Component* control)
{
    if (auto* button = dynamic_cast<juce::Button*>(control))
    {
        buttonClicked(button);
        return;
    }
    // The crop call-out closed without an apply.
    if (control != nullptr && control == cropCallOut)
        closeCrop();
}

void GenericAppComponent::releasePreEditImage()
{
    preEditImage.reset();
}

// Opens the crop panel on the image read back from the swap file. The session then ends in
// applyCrop, which cuts the source, or in closeCrop alone, which changes nothing. preEditImage,
// cropController and cropCallOut exist for the length of this session.
void GenericAppComponent::startCrop()
{
    releasePreEditImage();
    preEditImage.reset(new SxImageRgbaBytes());
    // If the swap file cannot be read, no crop panel opens and the half-made image is let go.
    if (! swapImageFromDisk(*preEditImage, "origBeforeEdit.tmp", false))
    {
        releasePreEditImage();
        return;
    }

    cropController = std::make_unique<CropController>();
    cropController->owner = this;
    // A borrowed pointer; preEditImage stays the owner.
    cropController->sourceImage = preEditImage.get();
    const auto* window = getTopLevelComponent();
    const int side = MainLayout::cropPanelSide(window->getWidth(), window->getHeight());
    cropController->setBounds(0, 0, side, side);
    cropController->buildUI();

    // Holds the rectangle of the previous crop, so reopening the panel starts from it. Before the
    // first crop it is empty and the controller keeps its own starting selection.
    if (! isRectEmpty(cropRect))
        cropController->selectAspect({ cropRect[0], cropRect[1], cropRect[2], cropRect[3] }, cropAspect);

    cropCallOut = new SxCallOutBox(*cropController, cropButton->getBounds(), this);
    // Closing the box is reported to controlChanged, which compares the sender with cropCallOut
    // and cleans up.
    cropCallOut->callback = this;
    presentModalOverlay(cropCallOut, false);
}

void GenericAppComponent::applyCrop()
{
    if (! preEditImage || cropController == nullptr)
        return;

    int aspect = 0;
    const auto rect = cropController->getCropRect(aspect);
    // The rectangle is remembered as the user left it, before the clamping below, and also when
    // the crop turns out to be too small and the panel stays open.
    std::copy(rect.begin(), rect.end(), cropRect);
    cropAspect = aspect;
    // The rectangle is in fractions of the image, limited here to 0 to 1. For a 1000 by 800 image,
    // (-0.1, 0.25, 0.5, 1.2) becomes (0, 0.25, 0.5, 1), which gives 500 by 600 pixels starting at
    // (0, 200).
    const float left = juce::jmax(0.0f, rect[0]);
    const float top = juce::jmax(0.0f, rect[1]);
    const float right = juce::jmin(1.0f, rect[2]);
    const float bottom = juce::jmin(1.0f, rect[3]);

    const int w = preEditImage->width;
    const int h = preEditImage->height;
    const int newWidth = (int) ((float) w * (right - left));
    const int newHeight = (int) ((float) h * (bottom - top));
    // Less than one pixel would leave no image: the crop stays open instead.
    if (newWidth < 1 || newHeight < 1)
        return;

    // Both preview workers must be finished before sourceImage is replaced below, because the
    // reset frees the old image.
    stopPresetPreviewThread();
    waitForPreviewRender();

    // The cropped area becomes the source; the new-document set-up makes the
    // working image from it and lets the old one go.
    auto* cropped = new SxImageRgbaBytes(newWidth, newHeight);
    const float x0 = left * (float) w;
    const float y0 = top * (float) h;
    // The far corner is the start plus the truncated size, not right times w, so the region
    // matches the new image exactly. With w = 101, left 0.25 and right 0.75, newWidth is 50 and
    // the region runs from 25.25 to 75.25 instead of 75.75.
    const float area[4] = { x0, y0, x0 + (float) newWidth, y0 + (float) newHeight };
    const float origin[2] = { 0.0f, 0.0f };
    cropped->copyRegion(*preEditImage, area, origin);
    sourceImage.reset(cropped);

    releasePreEditImage();
    if (cropCallOut != nullptr)
        cropCallOut->dismiss();
    closeCrop();
    // Comes last, when the crop objects are gone and the new source is in place.
    setUpDocumentForNewImage(true);
}

void GenericAppComponent::closeCrop()
{
    releasePreEditImage();
    if (cropCallOut != nullptr)
    {
        std::unique_ptr<SxCallOutBox> box(cropCallOut);
        // Cleared while the box is still alive, so a report sent during its removal no longer
        // matches in controlChanged and cannot start a second clean-up.
        cropCallOut = nullptr;
        if (auto* parent = box->getParentComponent())
            parent->removeChildComponent(box.get());
    }
    if (cropController != nullptr)
    {
        // The panel may be the sender of the report that got here.
        if (auto* parent = cropController->getParentComponent())
            parent->removeChildComponent(cropController.get());
        // A click on Apply travels through buttonClicked and applyCrop to this line, so the
        // button's own callback is still running; deleting the controller directly would pull the
        // button from under it.
        deleteWhenMessagesRun(std::move(cropController));
    }
}

// Starts the slide and returns at once; timers 100 and 101 finish it. The result is false when
// there is no panel or a slide is still running, so a second click during the 150 ms is ignored.
bool GenericAppComponent::slideEffectPanel(bool show)
{
    auto* panel = effectControlComponent;
    if (panel == nullptr || linkedPanelAnimator.isAnimating(panel))
        return false;
    auto* strip = presetManager != nullptr ? presetManager->getOuterComponent() : nullptr;
    const juce::String arrowBounds = MainLayout::hideArrow();

    // Taken off first so that no layout rule competes with the animator for the panel's bounds.
    // The timer at the end of the slide sets the bounds through sxSetBounds.
    sxSetPositioner(*panel, nullptr);
    const auto target = MainLayout::effectPanelSlideTarget(panel->getBounds(), show);
    linkedPanelAnimator.animateLinked(panel, target, 150, false, show ? 1 : 0, 1.0f, strip);

    if (! show)
    {
        if (arrowRightButton != nullptr)
        {
            panelAnimator.fadeOut(arrowRightButton, 150);
            sxSetBounds(*arrowRightButton, arrowBounds);
            arrowRightButton->setEnabled(false);
        }
        startTimer(100, 150);
        // Saved at the start of the slide, not at its end, for both directions.
        saveSetting(*this, "effectControlComponentOpened", false);
        return true;
    }

    saveSetting(*this, "effectControlComponentOpened", true);
    if (arrowRightButton != nullptr)
    {
        sxSetBounds(*arrowRightButton, arrowBounds);
        // Reachable again, as before the first hide.
        arrowRightButton->setVisible(true);
    }
    startTimer(101, 150);
    if (arrowRightButton != nullptr)
        arrowRightButton->setEnabled(true);
    if (leftArrowButton != nullptr)
    {
        // Made transparent and disabled instead of invisible; timer 100 fades it in and enables it
        // after the next hide.
        leftArrowButton->setAlpha(0.0f);
        leftArrowButton->setEnabled(false);
        sxSetBounds(*leftArrowButton, MainLayout::showArrow());
    }
    return true;
}

void GenericAppComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // The two crop buttons are recognised by pointer, the others by name. The apply button belongs
    // to the controller, so it can be compared only while a crop is open.
    if (button == cropButton)
    {
        startCrop();
        return;
    }
    if (cropController != nullptr && button == cropController->applyButton)
    {
        applyCrop();
        return;
    }
    const juce::String name = button->getName();
    // False ends the handling here. Names that handleMainButton does not know return true, which
    // is how the two quit alert buttons reach the check below.
    if (! handleMainButton(*button, name))
        return;
    // The quit alert of a plug-in session.
    if (isPluginSession())
    {
        if (name == "pluginQuitAlertApplyButton")
            saveOrApplyImage();
        else if (name == "pluginQuitAlertQuitButton")
            juce::JUCEApplicationBase::quit();
    }
}

bool GenericAppComponent::handleMainButton(juce::Button& button, const juce::String& name)
{
    if (name == "randomizeEffectButton")
    {
        if (presetManager != nullptr)
            presetManager->buttonClicked(&button);
    }
    else if (name == "getPhotoButton")
    {
        // The panel opens after the click has been handled.
        (new CallbackFileChooserStart(this))->post();
    }
    else if (name == "arrowRightButton" || name == "leftArrowButton")
    {
        // The left arrow shows the panel, the right arrow hides it.
        return slideEffectPanel(name == "leftArrowButton");
    }
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
    {
        auto* panel = preferencesPanel(*this);
        // While the panel is already sliding out, another click must not start the slide and timer
        // 601 again.
        if (panel == nullptr || panelAnimator.isAnimating(panel))
            return false;
        sxSetPositioner(*panel, nullptr);
        panelAnimator.animateComponent(panel, MainLayout::preferencesHidden(panel->getBounds()), 300, false, 9, 1.0f);
        startTimer(601, 300);
    }
    else if (name == "savePhotoButton")
    {
        saveOrApplyImage();
    }
    else if (name == "originalButton")
    {
        auto* image = getWorkingImage();
        if (image == nullptr || (image->width == 0 && image->height == 0))
            return false;
        // The button's state picks the picture: the original while it is held down, the rendered
        // stack once it is up.
        showOriginal(button.isDown());
    }
    else if (name == "randomizeButton")
    {
        hideRandomizeHint();
        randomizeStyleAndSettings();
    }
    else if (name == "undoButton")
    {
        undo();
    }
    else if (name == "redoButton")
    {
        redo();
    }
    else if (name == "infoButton")
    {
        if (hasProductTips())
            showProductTips();
        else
            showInfoPage();
    }
    else if (name == "newsButton")
    {
        if (newsController != nullptr)
            newsController->controlChanged(&button);
    }
    else if (name == "productsButton")
    {
        showProductsPage();
    }
    return true;
}

//==============================================================================
// Commands and menus.

class GenericAppComponent::CommandHost final : public MainCommandController::Host
{
public:
    // Being a nested class, it may reach the component's private members. The component owns this
    // object through commandHost, so the reference stays valid as long as the object is in use.
    explicit CommandHost(GenericAppComponent& owner) : component(owner) {}

    bool areControlsEnabled() override { return component.controlsEnabled; }
    bool isToolModeActive() override { return component.toolModeActive; }
    bool isPluginSession() override { return component.isPluginSession(); }
    // The leading :: picks the helper at the top; without it the name would find this method
    // itself, which takes no argument.
    bool documentShowsImage() override { return ::documentShowsImage(component); }
    int getHostCode() override { return component.hostCode; }
    juce::String getApplicationFolderName() override { return component.getApplicationFolderName(); }
    bool hasProjectMenuItems() override { return component.hasProjectMenuItems(); }
    bool hasNewProjectMenuItem() override { return component.hasNewProjectMenuItem(); }
    bool hasPluginInstaller() override { return component.hasPluginInstaller(); }
    bool isLayersMode() override { return component.isLayersMode(); }
    bool hasRevealPresetFolderMenuItem() override { return component.hasRevealPresetFolderMenuItem(); }
    bool hasDefaultSettingsMenuItems() override { return component.hasDefaultSettingsMenuItems(); }
    bool updatesEnabled() override { return component.updatesEnabled; }
    void showSavePresetDialog() override { component.showSavePresetDialog(); }
    void saveOrApplyImage() override { component.saveOrApplyImage(); }
    void undo() override { component.undo(); }
    void redo() override { component.redo(); }
    void selectAll() override { component.selectAll(); }
    void showPreferences() override { component.showPreferences(); }
    void chooseImageToOpen() override { component.chooseImageToOpen(); }
    void printImage() override { component.printImage(); }
    GenericAppDocument* getDocumentView() override { return component.documentView; }
    void showInfoPage() override { component.showInfoPage(); }
    void showProductsPage() override { component.showProductsPage(); }
    void showAboutBox() override { component.showAboutBox(); }
    void openPluginInstaller() override { component.openPluginInstaller(); }
    void saveCurrentSettingsAsDefaults() override { component.saveCurrentSettingsAsDefaults(); }
    juce::File getEffectPresetsRoot() override
    {
        // Without a preset manager the folder under the application data stands in, so the command
        // still has a place to work with.
        return component.presetManager != nullptr
                   ? juce::File(component.presetManager->getEffectPresetsRoot())
                   : SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets");
    }
    juce::PropertiesFile* getMainSettingsFile() override { return component.getMainSettingsFile(); }
    juce::PropertiesFile* getDefaultLayerSettingsFile() override { return component.getDefaultLayerSettingsFile(); }
    void openProject() override { component.openProject(); }
    void saveProject(bool openPendingAfterSave) override { component.saveProject(openPendingAfterSave); }
    void newProject(int kind) override { component.newProject(kind); }
    juce::ApplicationCommandTarget* getNextCommandTarget() override
    {
        // The search begins at the parent, because the component is itself a command target;
        // starting with it would return the same target again and the chain would never move on.
        for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* target = dynamic_cast<juce::ApplicationCommandTarget*>(parent))
                return target;
        return nullptr;
    }

private:
    GenericAppComponent& component;
};

// Must run before any menu or command call, since the methods below use commands without a null
// test. The host comes first because the controller is built on it.
void GenericAppComponent::createCommandController()
{
    commandHost = std::make_unique<CommandHost>(*this);
    commands = std::make_unique<MainCommandController>(*commandHost);
}

MainCommandController& GenericAppComponent::getCommands()
{
    return *commands;
}

juce::StringArray GenericAppComponent::getMenuBarNames() { return commands->getMenuBarNames(); }
juce::PopupMenu GenericAppComponent::getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName)
{
    return commands->getMenuForIndex(topLevelMenuIndex, menuName);
}
void GenericAppComponent::menuItemSelected(int menuItemID, int topLevelMenuIndex)
{
    commands->menuItemSelected(menuItemID, topLevelMenuIndex);
}
juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget() { return commands->getNextCommandTarget(); }
void GenericAppComponent::getAllCommands(juce::Array<juce::CommandID>& list) { commands->getAllCommands(list); }
void GenericAppComponent::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    commands->getCommandInfo(commandID, result);
}
bool GenericAppComponent::perform(const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    return commands->perform(info);
}
juce::ApplicationCommandManager* GenericAppComponent::getCommandManager() { return &commands->getCommandManager(); }
