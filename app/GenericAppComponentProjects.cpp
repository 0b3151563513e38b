// The main component's undo and project operations, answered by its
// MainProjectController; the document side of a project; the add-layer menu.

#include "app/GenericAppComponent.h"
#include "app/MainLayout.h"
#include "core/SxSmartPtr.h"

#include "app/GenericAppDocument.h"
#include "app/StaticImageLayer.h"
#include "core/SwapFiles.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/layers/LayerController.h"
#include "ui/SxComponentOperations.h"
#include "ui/lists/SxPopoverComboBox.h"
#include "ui/controls/SxPreferenceComponent.h"

#include <algorithm>

namespace
{
// The same name stands in app/GenericAppComponentOpen.cpp. The two must stay equal, since opening
// a photograph and opening a project both store the unedited image under it.
const char* const kOriginalSwapFile = "origBeforeEdit.tmp";
}

// The component as MainProjectController sees it. The controller handles undo and project files,
// and asks through this class for the layer stack, the categories, the settings and the document's
// own data. Nearly all calls are passed on unchanged, so the behaviour is found in the component's
// methods.
class GenericAppComponent::ProjectHost final : public MainProjectController::Host
{
public:
    explicit ProjectHost(GenericAppComponent& owner) : component(owner) {}

    LayerManager* getLayerStack() override { return component.layerManager.get(); }
    LayerCallback& getLayerOwner() override { return component; }
    bool isLayersMode() override { return component.isLayersMode(); }
    bool hasWorkingImage() override { return component.getWorkingImage() != nullptr; }
    // Lent to the controller for reading; the component keeps ownership, and the pointer is null
    // when no photograph is open.
    const SxImageRgbaBytes* getSourceImage() override { return component.sourceImage.get(); }
    juce::PropertiesFile* getMainSettingsFile() override { return component.getMainSettingsFile(); }
    const juce::OwnedArray<EffectCategory>& getCategories() override { return component.getCategories(); }
    int getCurrentCategoryIndex() override { return component.getCurrentCategoryIndex(); }
    juce::String getCurrentCategoryName() override { return component.getCurrentCategoryName(); }
    void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate) override
    {
        component.selectCategoryByName(name, styleIndex, immediate);
    }
    void selectEffect(int styleIndex, bool immediate) override { component.selectEffect(styleIndex, immediate); }
    void switchEffect(Layer* style, bool immediate) override { component.switchEffect(style, immediate); }
    // As in the preset host, activating no layer puts the tool away.
    void deactivateTool() override { component.activateLayer(nullptr); }
    void showEffectControls(Layer* layer) override { component.showEffectControls(layer); }
    void refreshLayersPanel() override { component.refreshLayersPanel(); }
    void layerStackChanged() override { component.layerStackChanged(); }
    void renderPreviewNow() override { component.renderPreviewNow(); }
    void writeDocumentProperties(SxPropertySet& set) override { component.writeDocumentProperties(set); }
    void writeColourHistory(SxPropertySet& set) override { component.writeToPropertySet(set); }
    void readColourHistory(const SxPropertySet& set) override { component.readFromPropertySet(set); }
    void startDocumentFromProject(const juce::File& projectFile, SxRef<SxImageRgbaBytes> source,
                                  const float* resolution) override
    {
        // The reference to the photograph is moved along, so the component ends up holding it.
        component.startDocumentFromProject(projectFile, std::move(source), resolution);
    }
    void enableControlsOnce() override { component.enableControlsOnce(); }
    juce::String getProjectFileExtension() override { return component.getProjectFileExtension(); }
    void saveProject(bool openPendingAfterSave) override { component.saveProject(openPendingAfterSave); }
    // The component sends this back to the controller's readProject, so that method must not be
    // built on this call.
    void readProject(const juce::File& projectFile) override { component.readProject(projectFile); }

private:
    GenericAppComponent& component;
};

void GenericAppComponent::createProjectController()
{
    // The controller receives a reference to the host, which therefore has to exist first. The
    // undo and project methods below dereference projects unchecked and need this method to have
    // run.
    projectHost = std::make_unique<ProjectHost>(*this);
    projects = std::make_unique<MainProjectController>(*projectHost);
}

MainProjectController& GenericAppComponent::getProjects()
{
    return *projects;
}

// Records an undo state, so callers invoke it once a change to the stack is complete; called
// halfway, it would store a half-built stack.
void GenericAppComponent::layerStackChanged() { projects->recordUndoState(); }
void GenericAppComponent::undo() { projects->undo(); }
void GenericAppComponent::redo() { projects->redo(); }
void GenericAppComponent::pushUndoSnapshot(const SxPropertySet& snapshot) { projects->pushUndoSnapshot(snapshot); }
void GenericAppComponent::resetUndoStore() { projects->resetUndoStore(); }
void GenericAppComponent::writeProject(const juce::File& projectFile) { projects->writeProject(projectFile); }
void GenericAppComponent::confirmDiscardChanges(const juce::File& projectFile)
{
    projects->confirmDiscardChanges(projectFile);
}
void GenericAppComponent::readProject(const juce::File& projectFile) { projects->readProject(projectFile); }

//==============================================================================
// The document side of projects.

void GenericAppComponent::restartStackFromWorkingImage()
{
    if (layerManager == nullptr)
        return;
    // The registry's styles are taken out first: the registry keeps them.
    const auto stack = layerManager->getLayers();
    // Index 0 is the photograph's layer, which is replaced below. The loop runs over a copy of the
    // list, so detaching a layer does not shift the indices still to come.
    for (int i = 1; i < stack.size(); ++i)
    {
        stack.getUnchecked(i)->releaseControls();
        // An index of 0 or more means the layer is one of the registry's own styles. It has to
        // leave the stack before clearLayers; the other layers stay in it and are cleared.
        if (MainProjectController::findRegistryStyle(categories, stack.getUnchecked(i)).first >= 0)
            layerManager->detachLayer(stack.getUnchecked(i));
    }
    layerManager->clearLayers(true, true);
    auto* bottom = new StaticImageLayer();
    bottom->image = workingImage.get();
    layerManager->appendLayer(bottom);
    // This covers all styles of the categories, including those that were not in the stack.
    for (auto* category : categories)
        for (auto* style : category->styles)
            setOwnerComponentRecursive(style, this);
}

void GenericAppComponent::readDocumentProperties(const SxPropertySet& set)
{
    // Only the source image is replaced here; workingImage still shows the former photograph until
    // it is fitted again.
    sourceImage = MainProjectController::readDocumentProperties(set, horizontalResolution, verticalResolution);
}

void GenericAppComponent::writeDocumentProperties(SxPropertySet& set)
{
    // Without a photograph the set gets no image entry, but the two resolution values are written
    // in either case.
    if (sourceImage)
        sourceImage->save(set, "ORIG_IMAGE", false);
    set.setFloat("doc_WidthDPI", horizontalResolution);
    set.setFloat("doc_HeightDPI", verticalResolution);
}

// Makes a project's photograph the document and leaves a stack holding just that photograph. It
// calls neither renderPreviewNow nor layerStackChanged, so rendering and recording an undo state
// are left to the caller, after the project's layers have been added.
void GenericAppComponent::startDocumentFromProject(const juce::File& projectFile, SxRef<SxImageRgbaBytes> source,
                                                   const float* resolution)
{
    // Holding the former working image until the end of this method keeps it alive while the old
    // stack is taken apart and the view still shows it.
    SxRef<SxImageRgbaBytes> previousWorking = adoptProjectPhotograph(projectFile, std::move(source), resolution);

    // The working image, and a host's selection at its size; a stack of the
    // photograph alone, every style reporting here and forgetting the old one.
    workingImage.reset(fitSourceIntoWorkingImage(getWorkingImageFitBox()));
    restartStackFromWorkingImage();
    // The caches were made from the old photograph. They are dropped for the styles of all
    // categories, since one outside the stack may be selected later.
    for (auto* category : categories)
        for (auto* style : category->styles)
            style->releaseRenderCaches(workingImage.get(), false);
    showWorkingImageFitted();
}

// Moves path, title, resolution and source image over to the project and hands the former working
// image back to the caller. The source must not be null, as it is dereferenced for the swap file.
// On return workingImage is empty, and the caller has to fill it.
SxRef<SxImageRgbaBytes> GenericAppComponent::adoptProjectPhotograph(const juce::File& projectFile,
                                                                    SxRef<SxImageRgbaBytes> source,
                                                                    const float* resolution)
{
    // The project is the document now.
    if (auto* settings = getMainSettingsFile())
    {
        settings->setValue("ImagePath", projectFile.getFullPathName());
        // Written to disk at once, whereas openImageFile only sets its values.
        settings->saveIfNeeded();
    }
    imagePath = projectFile.getFullPathName();

    // Rendering and cropping stop while both old images are still in place; only then may they be
    // exchanged.
    endWorkOnDocument();
    projectReadHook();
    SxRef<SxImageRgbaBytes> previousWorking(std::move(workingImage));

    // The photograph and its resolution (the older form keeps the current one).
    sourceImage = std::move(source);
    // The array holds two values, horizontal before vertical. A null pointer leaves the present
    // resolution untouched.
    if (resolution != nullptr)
    {
        horizontalResolution = resolution[0];
        verticalResolution = resolution[1];
    }

    nameWindowAfter(projectFile);

    // The unedited copy for cropping.
    swapImageToDisk(*sourceImage, kOriginalSwapFile);
    return previousWorking;
}

//==============================================================================
// The add-layer menu of the layer-stack mode.

namespace
{
const juce::Colour groupColour(140, 210, 255);
const juce::Colour styleColour(250, 250, 250);
const juce::Colour headingColour(0, 237, 255);

// The " >" at the end of a group's item is more than decoration: showAddLayerMenu tells groups
// from styles by it and cuts off exactly these two characters. Change both places together.
void addGroupsAndStyles(SxPopoverComboBox& popover, const EffectCategory& category)
{
    for (const auto& group : category.subCategories)
        popover.addItem(group.name + " >", 14.0f, groupColour);
    for (auto* style : category.styles)
        popover.addItem(style->getStyleName(), 14.0f, styleColour);
}

// The first style of that name among the products' styles and their groups' styles.
Layer* findStyleNamed(const juce::OwnedArray<EffectCategory>& categories, const juce::String& name)
{
    // A category's own styles are searched before its groups, and earlier categories before later
    // ones, so with duplicate names the first one hides the rest.
    for (auto* category : categories)
    {
        for (auto* style : category->styles)
            if (style->getStyleName() == name)
                return style;
        for (const auto& group : category->subCategories)
            for (auto* style : group.styles)
                if (style->getStyleName() == name)
                    return style;
    }
    return nullptr;
}
}

void GenericAppComponent::buildEffectMenu(SxPopoverComboBox* popover)
{
    if (popover == nullptr)
        return;
    // A single category needs no heading. With several, each list follows its category's name;
    // with none, the menu stays empty.
    if (categories.size() == 1)
    {
        addGroupsAndStyles(*popover, *categories.getFirst());
        return;
    }
    for (auto* category : categories)
    {
        // A heading is an ordinary item with a larger font. If it is passed to showAddLayerMenu
        // and no style has that name, nothing is added.
        popover->addItem(category->name, 18.0f, headingColour);
        addGroupsAndStyles(*popover, *category);
    }
}

// Handles an item from the add-layer menu by its text. A group name opens a second menu with the
// group's styles; a style name adds a new layer made from that style.
void GenericAppComponent::showAddLayerMenu(const juce::String& item)
{
    if (item.endsWith(" >"))
    {
        // "Blur >" becomes "Blur", the name that buildEffectMenu started from.
        const juce::String groupName = item.dropLastCharacters(2);
        for (auto* category : categories)
            for (const auto& group : category->subCategories)
                if (group.name == groupName)
                {
                    // The layer-stack component answers the popover and deletes it.
                    auto* groupMenu = new SxPopoverComboBox("addLayerButtonComboBox", 125, 500, false);
                    groupMenu->callback = dynamic_cast<SxPopoverComboBoxCallback*>(this);
                    // These items carry no " >", so a name chosen here takes the style branch when
                    // it is passed to this method.
                    for (auto* style : group.styles)
                        groupMenu->addItem(style->getStyleName(), 14.0f, styleColour);
                    // The menu is attached to the add-layer button where there is one, and to the
                    // whole component otherwise.
                    juce::Component* anchor = this;
                    if (layerController != nullptr && layerController->addLayerButton != nullptr)
                        anchor = layerController->addLayerButton;
                    groupMenu->showPopover(anchor);
                    return;
                }
        // A group name that matches nothing ends here and is not tried as a style.
        return;
    }
    // The style found is only a pattern. The registry keeps it, and the stack receives the layer
    // created from it, so one style can be added several times.
    Layer* prototype = findStyleNamed(categories, item);
    if (prototype == nullptr || layerManager == nullptr)
        return;
    if (Layer* layer = createLayerFromPrototype(prototype))
    {
        // With a layer controller the addition goes through it; without one the layer is appended
        // and selected directly in the manager.
        if (layerController != nullptr)
        {
            layerController->addLayer(layer, -1);
        }
        else
        {
            layerManager->appendLayer(layer);
            layerManager->selectLayer(layer, true);
        }
        // Announced after the layer has joined the stack, so whoever reacts to the change finds it
        // there.
        layer->parametersChanged(nullptr);
        // JUCE expects a component to be on screen before it takes the keyboard focus.
        if (isShowing())
            grabKeyboardFocus();
    }
    repaint();
}

void GenericAppComponent::refreshLayersPanel()
{
    if (layerController == nullptr)
        return;
    // The rows are updated before scrolling, because the selected layer may have only just been
    // added and would have no row yet.
    layerController->updateFromModel();
    layerController->scrollToSelectedRow();
}

void GenericAppComponent::showPreferences()
{
    auto* preferences = new SxPreferenceComponent();
    preferences->setName("preferenceDialog");
    preferences->setComponentID("preferenceDialog");
    addAndMakeVisible(preferences);
    // The starting bounds have to be set before the animation, as preferencesShown works out the
    // final position from the panel's current bounds.
    sxSetBounds(*preferences, MainLayout::preferencesPanel());
    sxSetPositioner(*preferences, nullptr);
    panelAnimator.animateComponent(preferences, MainLayout::preferencesShown(preferences->getBounds()), 300, false, 10,
                                   1.0f);
    presentModalOverlay(preferences, true);
}
