// Commands, menus, buttons, keys and timers of the main component, with the
// crop sequence, the sliding effect panel, the held original, the current
// tool and the news hooks.

#include "app/GenericAppComponent.h"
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
namespace Command
{
enum : juce::CommandID
{
    savePreset = 8192,
    saveOrApply = 8193,
    undo = 8194,
    redo = 8195,
    cut = 8196,
    copy = 8197,
    paste = 8198,
    pasteAndMatchStyle = 8199,
    del = 8200,
    selectAll = 8201,
    preferences = 8208,
    getPhoto = 8209,
    print = 8210,
    zoomIn = 12289,
    zoomOut = 12290,
    fitInWindow = 12291,
    actualSize = 12292,
    tab = 12293,
    info = 16385,
    products = 16386,
    productTips = 16388,
    checkForUpdates = 16389,
    revealPresetFolder = 16390,
    productTipsAgain = 16391,
    about = 16392,
    pluginInstaller = 16640,
    defineDefaults = 16641,
    resetDefaults = 16642,
    openProject = 20480,
    saveProject = 20481,
    newProject = 20482,
    penGesture = 69889,
};
}

constexpr int command = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// When a command is active.
enum class Availability
{
    always,
    controls,
    zoomable, // with the controls or in a tool mode
    outsidePlugin,
    controlsOutsidePlugin,
    pluginInstaller,
    getPhoto // also while nothing is open
};

// A command's text, description, availability and default key (0: none).
struct CommandRow
{
    juce::CommandID id;
    const char* text;
    const char* description;
    Availability availability;
    int key;
    int modifiers;
};

const CommandRow commandRows[] = {
    { Command::savePreset, "Save Preset", "Saves your current effect into a preset", Availability::controls, 's', command | shift },
    { Command::saveOrApply, "", "", Availability::controls, 's', command }, // text by host
    { Command::undo, "Undo", "This will revert your last change", Availability::controls, 'z', command },
    { Command::redo, "Redo", "This will Apply your last change back", Availability::controls, 'z', command | shift },
    { Command::cut, "Cut", "", Availability::controls, 'x', command },
    { Command::copy, "Copy", "", Availability::controls, 'c', command },
    { Command::paste, "Paste", "", Availability::controls, 'v', command },
    { Command::pasteAndMatchStyle, "Past and Match Style", "", Availability::controls, 'v', command | alt | shift },
    { Command::del, "Delete", "", Availability::controls, 0, 0 },
    { Command::selectAll, "Select All", "Selects All", Availability::controls, 'a', command },
    { Command::preferences, "Preferences", "Preferences", Availability::always, 0, 0 },
    { Command::getPhoto, "Get Photo...", "", Availability::getPhoto, 'o', command },
    { Command::print, "Print", "Print", Availability::controls, 'p', command },
    { Command::zoomIn, "Zoom In", "", Availability::zoomable, '=', command },
    { Command::zoomOut, "Zoom Out", "", Availability::zoomable, '-', command },
    { Command::fitInWindow, "Fit In Window", "", Availability::zoomable, '0', command },
    { Command::actualSize, "Actual Size", "", Availability::zoomable, '1', command },
    { Command::tab, "Tab", "Reserved for app-specific Tab handling", Availability::always, juce::KeyPress::tabKey, 0 },
    { Command::info, "Varnolt Info", "", Availability::always, 0, 0 },
    { Command::products, "Varnolt Products", "", Availability::always, 0, 0 },
    { Command::productTips, "Product Tips", "", Availability::always, 0, 0 },
    { Command::productTipsAgain, "Product Tips", "", Availability::always, 0, 0 },
    { Command::checkForUpdates, "Check for Updates", "", Availability::always, 0, 0 },
    { Command::revealPresetFolder, "Reveal Preset Folder", "", Availability::always, 0, 0 },
    { Command::about, "About ", "", Availability::always, 0, 0 }, // followed by the application's name
    { Command::pluginInstaller, "Photoshop/Affinity Plugin...", "Install or locate the included plugin",
      Availability::pluginInstaller, 0, 0 },
    { Command::defineDefaults, "Define Current Settings as Defaults", "", Availability::controls, 0, 0 },
    { Command::resetDefaults, "Reset Default Settings", "", Availability::controls, 0, 0 },
    { Command::openProject, "Open Project", "Opens a Project File", Availability::outsidePlugin, 0, 0 },
    { Command::saveProject, "Save Project", "Saves your current effect into a project", Availability::controlsOutsidePlugin, 0, 0 },
    { Command::newProject, "New Project", "Start a new workspace", Availability::outsidePlugin, 'n', command },
    { Command::penGesture, "Pen Gesture", "", Availability::always, 0, 0 },
};

// Whether a command of that availability is active now.
bool isCommandAvailable(GenericAppComponent& c, Availability availability)
{
    const bool plugin = c.isPluginSession();
    switch (availability)
    {
        case Availability::always: return true;
        case Availability::controls: return c.controlsEnabled;
        case Availability::zoomable: return c.controlsEnabled || c.toolModeActive;
        case Availability::outsidePlugin: return ! plugin;
        case Availability::controlsOutsidePlugin: return c.controlsEnabled && ! plugin;
        case Availability::pluginInstaller: return c.hasPluginInstaller() && ! plugin;
        case Availability::getPhoto:
            return (c.getDocumentView() == nullptr || c.getWorkingImage() == nullptr || c.controlsEnabled) && ! plugin;
    }
    return false;
}

// The save command's text and description for the host code.
std::pair<juce::String, juce::String> saveOrApplyCommandText(int hostCode)
{
    switch (hostCode)
    {
        case 2:
        case 9:
        case 10:
        case 11: return { "Apply to Photo...", "Save your changes and go back to Host." };
        case 4: return { "Apply to Photo...", "Save your changes and go back to Lightroom." };
        case 3: return { "Apply to Photo...", "Save your changes and go back to Aperture." };
        case 8: return { "Apply to Photo...", "Save your changes and go back to Photos." };
        default: return { "Save Photo...", "Saves your current photo" };
    }
}

// The tool that was current before the space bar switched to the pan tool.
SxTool* rememberedTool = nullptr;
bool toolRemembered = false;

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
    if (c.getLayerManager() == nullptr)
        return nullptr;
    return c.isLayersMode() ? c.getLayerManager()->getSelectedLayer() : c.getLayerManager()->getFirstEffectLayer();
}

bool toolTakesKeys(GenericAppComponent& c)
{
    return c.currentTool != nullptr && c.currentTool->isActive() && ! c.isRendering();
}

// The preferences panel while it is shown.
juce::Component* preferencesPanel(GenericAppComponent& c)
{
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
        settings->save();
    }
}

// The answer of a user's update check.
void showUpdateAnswer(const SxSoftwareUpdater::CheckResult& result)
{
    auto* component = GenericAppComponent::getInstance();
    if (component == nullptr)
        return;
    const juce::String name = component->getApplicationFolderName();
    juce::String message;
    if (! result.feedRead)
        message = "The update information could not be loaded. Please check your internet connection and try again.";
    else if (result.newerVersionAvailable)
        message = name + " " + result.latestVersion + " is available. You have version " + result.currentVersion + ".";
    else
        message = "You have the newest version of " + name + " (" + result.currentVersion + ").";
    new SxAlertComponent("updateAlert", "Check for Updates", message, nullptr);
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
            dialog->dismiss();
            return true;
        }
    if (! documentShowsImage(*this))
        return false;
    if (auto* modal = juce::Component::getCurrentlyModalComponent();
        modal != nullptr && ! modal->canModalEventBeSentToComponent(documentView))
        return false;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return true;

    Layer* layer = currentLayer(*this);
    if (layer == nullptr)
        return false;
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
    if (! documentShowsImage(*this) || (! controlsEnabled && ! toolModeActive))
        return true;

    const bool spaceDown = juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
    if (spaceDown && dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) == nullptr)
    {
        if (panTool != nullptr && ! panTool->isActive())
        {
            rememberedTool = currentTool;
            activateLayer(panTool);
            toolRemembered = true;
        }
        return true;
    }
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
    if (! layer->handleKeyStateChange(isKeyDown) && toolTakesKeys(*this))
        currentTool->handleKeyStateChange(isKeyDown);
    return true;
}

//==============================================================================
// Timers: one-shot each.

void GenericAppComponent::timerCallback(int timerId)
{
    stopTimer(timerId);
    // 300, 500, 3005 and 4001 belong to the preset files.
    if (presets->handleTimer(timerId))
        return;
    switch (timerId)
    {
        case 100:
            if (effectControlComponent != nullptr)
                sxSetBounds(*effectControlComponent, "parent.width, topBar.height, left + 256, presetControlComponent.top");
            if (leftArrowButton != nullptr)
            {
                panelAnimator.fadeIn(leftArrowButton, 300);
                leftArrowButton->setEnabled(true);
                sxSetBounds(*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
            }
            break;
        case 101:
            if (effectControlComponent != nullptr)
                sxSetBounds(*effectControlComponent,
                            "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
            break;
        case 601:
            if (auto* panel = preferencesPanel(*this))
            {
                dismissModalOverlay(panel);
                removeChildComponent(panel);
                std::unique_ptr<juce::Component> closed(panel);
            }
            break;
        case 8200:
            if (documentView != nullptr)
                documentView->fitInWindow(false);
            break;
        case 8300:
            loadPluginImage();
            break;
        case 8400:
            showRandomizeHint();
            break;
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
        SxImageRgbaBytes* render = nullptr;
        if (RenderThread::renderGuarded([&] { render = layerManager->renderLayersFlattened(nullptr, false, false); }))
            setDocumentImage(render);
        else
            reportRenderFailure();
    }
    showingOriginal = show;
}

bool GenericAppComponent::isShowingOriginal()
{
    return showingOriginal;
}

void GenericAppComponent::activateLayer(SxTool* tool)
{
    if (tool == currentTool)
        return;
    if (Layer* layer = currentLayer(*this); layer != nullptr && ! layer->allowToolChange(tool))
        return;
    if (currentTool != nullptr)
        currentTool->setActive(false);
    currentTool = tool;
    if (documentView != nullptr)
    {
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
    if (documentShowsImage(*this) && toolTakesKeys(*this) && ! anyModal())
        currentTool->handleKeyPress(juce::KeyPress('a', command, 0));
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
    if (auto* badge = dynamic_cast<SxNotifyButton*>(newsButton))
        badge->setCount(count);
}

//==============================================================================
// Buttons.

void GenericAppComponent::mainMenuButtonClicked(juce::Button* button)
{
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
    if (preEditImage != nullptr)
        preEditImage->release();
    preEditImage = nullptr;
}

void GenericAppComponent::startCrop()
{
    releasePreEditImage();
    preEditImage = new SxImageRgbaBytes();
    if (! swapImageFromDisk(*preEditImage, "origBeforeEdit.tmp", false))
    {
        releasePreEditImage();
        return;
    }

    cropController = std::make_unique<CropController>();
    cropController->owner = this;
    cropController->sourceImage = preEditImage;
    const auto* window = getTopLevelComponent();
    const int side = (int) ((float) juce::jmin(window->getWidth(), window->getHeight()) / 1.5f);
    cropController->setBounds(0, 0, side, side);
    cropController->buildUI();

    if (! isRectEmpty(cropRect))
        cropController->selectAspect({ cropRect[0], cropRect[1], cropRect[2], cropRect[3] }, cropAspect);

    cropCallOut = new SxCallOutBox(*cropController, cropButton->getBounds(), this);
    cropCallOut->callback = this;
    presentModalOverlay(cropCallOut, false);
}

void GenericAppComponent::applyCrop()
{
    if (preEditImage == nullptr || cropController == nullptr)
        return;

    int aspect = 0;
    const auto rect = cropController->getCropRect(aspect);
    std::copy(rect.begin(), rect.end(), cropRect);
    cropAspect = aspect;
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

    stopPresetPreviewThread();
    waitForPreviewRender();

    // The cropped area becomes the source; the new-document set-up makes the
    // working image from it and lets the old one go.
    auto* cropped = new SxImageRgbaBytes(newWidth, newHeight);
    const float x0 = left * (float) w;
    const float y0 = top * (float) h;
    const float area[4] = { x0, y0, x0 + (float) newWidth, y0 + (float) newHeight };
    const float origin[2] = { 0.0f, 0.0f };
    cropped->copyRegion(*preEditImage, area, origin);
    if (sourceImage != nullptr)
        sourceImage->release();
    sourceImage = cropped;

    releasePreEditImage();
    if (cropCallOut != nullptr)
        cropCallOut->dismiss();
    closeCrop();
    setUpDocumentForNewImage(true);
}

void GenericAppComponent::closeCrop()
{
    releasePreEditImage();
    if (cropCallOut != nullptr)
    {
        std::unique_ptr<SxCallOutBox> box(cropCallOut);
        cropCallOut = nullptr;
        if (auto* parent = box->getParentComponent())
            parent->removeChildComponent(box.get());
    }
    if (cropController != nullptr)
    {
        // The panel may be the sender of the report that got here.
        if (auto* parent = cropController->getParentComponent())
            parent->removeChildComponent(cropController.get());
        deleteWhenMessagesRun(std::move(cropController));
    }
}

bool GenericAppComponent::slideEffectPanel(bool show)
{
    auto* panel = effectControlComponent;
    if (panel == nullptr || linkedPanelAnimator.isAnimating(panel))
        return false;
    auto* strip = presetManager != nullptr ? presetManager->getOuterComponent() : nullptr;
    const juce::String arrowBounds = "parent.width - 256 - 33, 33, left + 41, top + 30";

    sxSetPositioner(*panel, nullptr);
    const auto target = panel->getBounds().translated(show ? -panel->getWidth() : panel->getWidth(), 0);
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
        leftArrowButton->setAlpha(0.0f);
        leftArrowButton->setEnabled(false);
        sxSetBounds(*leftArrowButton, "parent.width - 35, 33, left + 41, top + 30");
    }
    return true;
}

void GenericAppComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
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
        return slideEffectPanel(name == "leftArrowButton");
    }
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
    {
        auto* panel = preferencesPanel(*this);
        if (panel == nullptr || panelAnimator.isAnimating(panel))
            return false;
        sxSetPositioner(*panel, nullptr);
        const auto b = panel->getBounds();
        panelAnimator.animateComponent(panel, b.withY(b.getY() - b.getHeight() - 47), 300, false, 9, 1.0f);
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
// Menus.

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

juce::PopupMenu GenericAppComponent::getMenuForIndex(int, const juce::String& menuName)
{
    auto* commands = commandManager.get();
    juce::PopupMenu menu;
    if (menuName == "File")
    {
        menu.addCommandItem(commands, Command::getPhoto);
        menu.addCommandItem(commands, Command::saveOrApply);
        menu.addSeparator();
        if (hasProjectMenuItems())
        {
            menu.addCommandItem(commands, Command::openProject);
            menu.addCommandItem(commands, Command::saveProject);
        }
        if (hasNewProjectMenuItem())
            menu.addCommandItem(commands, Command::newProject);
        menu.addSeparator();
        menu.addCommandItem(commands, Command::savePreset);
        menu.addSeparator();
        if (hasPluginInstaller())
        {
            menu.addCommandItem(commands, Command::pluginInstaller);
            menu.addSeparator();
        }
        menu.addCommandItem(commands, Command::preferences);
        menu.addSeparator();
        menu.addCommandItem(commands, Command::print);
    }
    else if (menuName == "Edit")
    {
        menu.addCommandItem(commands, Command::undo);
        menu.addCommandItem(commands, Command::redo);
        menu.addSeparator();
        // The framework's standard items show only where a target registers them.
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::cut);
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::copy);
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::paste);
        if (isLayersMode())
            menu.addCommandItem(commands, Command::selectAll);
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::deselectAll);
    }
    else if (menuName == "Window")
    {
        menu.addCommandItem(commands, Command::zoomIn);
        menu.addCommandItem(commands, Command::zoomOut);
        menu.addCommandItem(commands, Command::fitInWindow);
        menu.addCommandItem(commands, Command::actualSize);
    }
    else if (menuName == "Help")
    {
        if (isLayersMode() || hasRevealPresetFolderMenuItem())
        {
            menu.addCommandItem(commands, Command::revealPresetFolder);
            menu.addSeparator();
        }
        if (hasDefaultSettingsMenuItems())
        {
            menu.addCommandItem(commands, Command::defineDefaults);
            menu.addCommandItem(commands, Command::resetDefaults);
            menu.addSeparator();
        }
        menu.addCommandItem(commands, Command::info);
        if (updatesEnabled)
            menu.addCommandItem(commands, Command::checkForUpdates);
        menu.addCommandItem(commands, Command::products);
    }
    return menu;
}

void GenericAppComponent::menuItemSelected(int, int) {}

//==============================================================================
// The command target.

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void GenericAppComponent::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({ Command::getPhoto, Command::openProject, Command::savePreset, Command::saveOrApply,
                        Command::saveProject, Command::newProject, Command::preferences, Command::print });
    for (juce::CommandID id = Command::undo; id <= Command::selectAll; ++id)
        commands.add(id);
    for (juce::CommandID id = Command::zoomIn; id <= Command::tab; ++id)
        commands.add(id);
    commands.addArray({ Command::about, Command::info, Command::productTips, Command::productTipsAgain,
                        Command::products, Command::checkForUpdates, Command::revealPresetFolder,
                        Command::pluginInstaller, Command::defineDefaults, Command::resetDefaults,
                        Command::penGesture });
}

void GenericAppComponent::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto* row = std::find_if(std::begin(commandRows), std::end(commandRows),
                                   [commandID](const CommandRow& r) { return r.id == commandID; });
    if (row == std::end(commandRows))
    {
        result.categoryName = "General";
        return;
    }
    juce::String text = row->text, description = row->description;
    if (commandID == Command::saveOrApply)
        std::tie(text, description) = saveOrApplyCommandText(hostCode);
    else if (commandID == Command::about)
        text << getApplicationFolderName();
    result.setInfo(text, description, "General", 0);
    result.setActive(isCommandAvailable(*this, row->availability));
    if (row->key != 0)
        result.addDefaultKeypress(row->key, row->modifiers);
    if (commandID == Command::tab)
        result.flags |= juce::ApplicationCommandInfo::hiddenFromKeyEditor;
}


bool GenericAppComponent::perform(const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    switch (info.commandID)
    {
        case Command::savePreset: showSavePresetDialog(); break;
        case Command::saveOrApply: saveOrApplyImage(); break;
        case Command::undo: undo(); break;
        case Command::redo: redo(); break;
        case Command::cut:
        case Command::copy:
        case Command::paste:
        case Command::pasteAndMatchStyle:
        case Command::del:
        case Command::tab:
        case Command::productTips:
        case Command::productTipsAgain:
        case Command::penGesture:
            break;
        case Command::selectAll: selectAll(); break;
        case Command::preferences: showPreferences(); break;
        case Command::getPhoto: chooseImageToOpen(); break;
        case Command::print: printImage(); break;
        case Command::zoomIn:
            if (documentView != nullptr)
                documentView->zoomIn();
            break;
        case Command::zoomOut:
            if (documentView != nullptr)
                documentView->zoomOut();
            break;
        case Command::fitInWindow:
            if (documentView != nullptr)
                documentView->fitInWindow(false);
            break;
        case Command::actualSize:
            if (documentView != nullptr)
                documentView->showActualSize();
            break;
        case Command::info: showInfoPage(); break;
        case Command::products: showProductsPage(); break;
        case Command::checkForUpdates:
            SxSoftwareUpdater::getSharedUpdater().checkForUpdates(showUpdateAnswer);
            break;
        case Command::revealPresetFolder:
        {
            const juce::File root = presetManager != nullptr
                                        ? juce::File(presetManager->getEffectPresetsRoot())
                                        : SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets");
            root.createDirectory();
            SxLauncher::revealInFileManager(root);
            break;
        }
        case Command::about: showAboutBox(); break;
        case Command::pluginInstaller:
            if (hasPluginInstaller())
                openPluginInstaller();
            break;
        case Command::defineDefaults: saveCurrentSettingsAsDefaults(); break;
        case Command::resetDefaults:
            if (auto* settings = getMainSettingsFile())
                settings->removeValue("startupLayerSettings");
            if (auto* defaults = getDefaultLayerSettingsFile())
            {
                defaults->removeValue("startupLayerSettings");
                defaults->save();
            }
            break;
        case Command::openProject: openProject(); break;
        case Command::saveProject: saveProject(false); break;
        case Command::newProject: newProject(1); break;
        default:
            return false;
    }
    return true;
}
