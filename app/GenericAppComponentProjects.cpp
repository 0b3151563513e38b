// Undo, redo and project files; built with the projects.

#include "app/GenericAppComponent.h"
#include "core/SxSmartPtr.h"
#include "app/RenderThread.h"

#include "app/AppAlerts.h"
#include "app/GenericAppDocument.h"
#include "app/StaticImageLayer.h"
#include "core/ImageStreams.h"
#include "core/PresetFile.h"
#include "core/Resampling.h"
#include "core/SwapFiles.h"
#include "core/SxExactFloatScope.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/layers/LayerController.h"
#include "layers/LayerSaveOptions.h"
#include "ui/SxComponentOperations.h"
#include "ui/lists/SxPopoverComboBox.h"
#include "ui/controls/SxPreferenceComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
const LayerSaveOptions undoOptions { 1, 0, 0, 0 };
}

void GenericAppComponent::layerStackChanged()
{
    if (getWorkingImage() == nullptr || layerManager == nullptr)
        return;
    SxPropertySet snapshot;
    // The state restores bit for bit: its floats keep every digit.
    const SxExactFloatScope exactFloats;
    if (! isLayersMode())
    {
        if (Layer* effect = layerManager->getFirstEffectLayer())
        {
            effect->saveParameters(snapshot, &undoOptions);
            snapshot.setString("currentEffectName", effect->getStyleName());
            if (! categories.isEmpty())
                snapshot.setString("currentCategoryName", getCurrentCategoryName());
        }
    }
    else
    {
        layerManager->saveLayerStack(snapshot, &undoOptions);
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1)
            snapshot.setInt("ActiveUndoLayer", layerManager->findLayer(selected.getFirst()));
    }
    pushUndoSnapshot(snapshot);

    // The first recorded change after opening or saving leaves the document fresh.
    if (auto* settings = getMainSettingsFile())
    {
        const int changes = settings->getIntValue("freshProjectUndoCount", 0);
        settings->setValue("freshProjectUndoCount", changes + 1);
        if (changes > 0)
            settings->setValue("freshProject", false);
    }
}

// Loads an undo or redo state: the product and style it was recorded with
// (a state that names no product: a style of the current one) and its
// settings. Selecting by name records no further state.
void GenericAppComponent::loadUndoSnapshot(const SxPropertySet& snapshot)
{
    if (layerManager == nullptr || const_cast<SxPropertySet&>(snapshot).getAllProperties().size() == 0)
        return;
    if (isLayersMode())
    {
        const auto stack = layerManager->getLayers();
        for (int i = 1; i < stack.size(); ++i)
            stack.getUnchecked(i)->releaseControls();
        if (! layerManager->loadLayerStack(snapshot, this, &undoOptions, true))
            return;
        if (Layer* selected = layerManager->getSelectedLayer())
            if (selected != layerManager->getLayers().getFirst())
                showEffectControls(selected);
        refreshLayersPanel();
        renderPreviewNow();
        return;
    }

    if (categories.isEmpty())
        return;
    int categoryIndex = currentCategoryIndex;
    const juce::String productName = snapshot.getValue("currentCategoryName");
    for (int c = 0; c < categories.size() && productName.isNotEmpty(); ++c)
        if (categories.getUnchecked(c)->name == productName)
        {
            categoryIndex = c;
            break;
        }
    const juce::String styleName = snapshot.getValue("currentEffectName");
    const auto& styles = categories.getUnchecked(categoryIndex)->styles;
    int index = 0;
    for (int i = 0; i < styles.size(); ++i)
        if (styles.getUnchecked(i)->getStyleName() == styleName)
        {
            index = i;
            break;
        }
    if (categoryIndex != currentCategoryIndex)
        selectCategoryByName(productName, index, false);
    else
        selectEffect(index, false);
    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->loadParameters(snapshot, &undoOptions);
    renderPreviewNow();
}

void GenericAppComponent::undo()
{
    if (getWorkingImage() == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoStore.undo())
        loadUndoSnapshot(*snapshot);
}

void GenericAppComponent::redo()
{
    if (getWorkingImage() == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoStore.redo())
        loadUndoSnapshot(*snapshot);
}

//==============================================================================
// Project files.

namespace
{
const char* const kOriginalSwapFile = "origBeforeEdit.tmp";

struct DocumentProperties
{
    SxImageRgbaBytes* source = nullptr;  // one reference, or null
    float dpiX = 72.0f;
    float dpiY = 72.0f;
};

float resolutionValue(const SxPropertySet& set, const char* key)
{
    const float value = set.getFloatValue(key, 72.0f);
    return std::isfinite(value) && value > 0.0f ? value : 72.0f;
}

DocumentProperties documentPropertiesOf(const SxPropertySet& set)
{
    DocumentProperties properties;
    properties.source = SxImageRgbaBytes::createFromPropertySet(set, "ORIG_IMAGE", false);
    properties.dpiX = resolutionValue(set, "doc_WidthDPI");
    properties.dpiY = resolutionValue(set, "doc_HeightDPI");
    return properties;
}

bool hasPixels(const SxImageRgbaBytes* image)
{
    return image != nullptr && image->width > 0 && image->height > 0 && image->data != nullptr;
}

void releaseImage(SxImageRgbaBytes*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

// What a project file holds: its settings, and the source photograph with its
// resolution (the older form carries none).
struct ProjectContents
{
    bool readable = false;
    SxPropertySet settings;
    DocumentProperties properties;
    bool hasResolution = false;
};

ProjectContents readProjectFile(const juce::File& file)
{
    ProjectContents contents;
    juce::FileInputStream in(file);
    if (! in.openedOk())
        return contents;
    const juce::int64 start = in.getPosition();
    const auto magic = (uint32_t) in.readInt();
    if (magic == PresetFile::ver2Magic || magic == PresetFile::ver3Magic)
    {
        if (magic == PresetFile::ver3Magic)
            in.skipNextBytes(8);
        contents.settings.readFromStream(in);
        contents.properties = documentPropertiesOf(contents.settings);
        contents.hasResolution = true;
        contents.readable = true;
        return contents;
    }

    // The older form: a skipped value, the XML form as a NUL-terminated text,
    // then the photograph as an image stream.
    in.setPosition(start);
    in.skipNextBytes(4);
    juce::MemoryOutputStream text;
    for (;;)
    {
        if (in.isExhausted())
            return contents;
        const char c = in.readByte();
        if (c == 0)
            break;
        text.writeByte(c);
    }
    auto xml = PresetFile::parseXml(text.getData(), text.getDataSize());
    if (xml == nullptr)
        return contents;
    contents.settings.fromXml(*xml);
    contents.properties.source = SxImageRgbaBytes::createFromStream(in);
    contents.readable = true;
    return contents;
}

// The product and style index of a registry style, or -1, -1.
std::pair<int, int> findRegistryStyle(GenericAppComponent& component, const Layer* layer)
{
    const auto& categories = component.getCategories();
    for (int c = 0; c < categories.size(); ++c)
    {
        const int index = categories.getUnchecked(c)->styles.indexOf(const_cast<Layer*>(layer));
        if (index >= 0)
            return { c, index };
    }
    return { -1, -1 };
}

// In single-effect mode the effect above the photograph is always the
// registry's style object: a stored effect read as a new layer hands its
// settings to the style of its class (the current product's first) and goes.
void adoptStoredEffect(GenericAppComponent& component)
{
    LayerManager* manager = component.getLayerManager();
    Layer* stored = manager->getFirstEffectLayer();
    if (stored == nullptr || findRegistryStyle(component, stored).first >= 0)
        return;
    const auto& categories = component.getCategories();
    int categoryIndex = -1, styleIndex = -1;
    for (int pass = 0; pass < 2 && categoryIndex < 0; ++pass)
        for (int c = 0; c < categories.size() && categoryIndex < 0; ++c)
        {
            if ((pass == 0) != (c == component.getCurrentCategoryIndex()))
                continue;
            const auto& styles = categories.getUnchecked(c)->styles;
            for (int i = 0; i < styles.size(); ++i)
                if (styles.getUnchecked(i)->getClassName() == stored->getClassName())
                {
                    categoryIndex = c;
                    styleIndex = i;
                    break;
                }
        }
    if (categoryIndex < 0)
        return;

    SxPropertySet settings;
    const LayerSaveOptions noOptions;
    stored->saveParameters(settings, &noOptions);
    manager->detachLayer(stored);
    const std::unique_ptr<Layer> detached(stored); // ours since it left the stack
    if (categoryIndex != component.getCurrentCategoryIndex())
        component.selectCategoryByName(categories.getUnchecked(categoryIndex)->name, styleIndex, true);
    else
        component.selectEffect(styleIndex, true);
    Layer* style = categories.getUnchecked(categoryIndex)->styles.getUnchecked(styleIndex);
    if (manager->getFirstEffectLayer() != style)
        component.switchEffect(style, true);
    style->loadParameters(settings, &noOptions);
    style->setNeedsRender(true);
}

void reportProjectNotSaved(const juce::File& file, const juce::String& reason)
{
    AppAlerts::showWarning("Project Not Saved", "The project \"" + file.getFileName() + "\" could not be saved: " + reason);
}
}

void GenericAppComponent::restartStackFromWorkingImage()
{
    if (layerManager == nullptr)
        return;
    // The registry's styles are taken out first: the registry keeps them.
    const auto stack = layerManager->getLayers();
    for (int i = 1; i < stack.size(); ++i)
    {
        stack.getUnchecked(i)->releaseControls();
        if (findRegistryStyle(*this, stack.getUnchecked(i)).first >= 0)
            layerManager->detachLayer(stack.getUnchecked(i));
    }
    layerManager->clearLayers(true, true);
    auto* bottom = new StaticImageLayer();
    bottom->image = workingImage;
    layerManager->appendLayer(bottom);
    for (auto* category : categories)
        for (auto* style : category->styles)
            setOwnerComponentRecursive(style, this);
}

void GenericAppComponent::readDocumentProperties(const SxPropertySet& set)
{
    const DocumentProperties properties = documentPropertiesOf(set);
    releaseImage(sourceImage);
    sourceImage = properties.source;
    horizontalResolution = properties.dpiX;
    verticalResolution = properties.dpiY;
}

void GenericAppComponent::writeDocumentProperties(SxPropertySet& set)
{
    if (sourceImage != nullptr)
        sourceImage->save(set, "ORIG_IMAGE", false);
    set.setFloat("doc_WidthDPI", horizontalResolution);
    set.setFloat("doc_HeightDPI", verticalResolution);
}

void GenericAppComponent::writeProject(const juce::File& projectFile)
{
    projectWriteSucceeded = false;
    if (sourceImage == nullptr || layerManager == nullptr)
    {
        reportProjectNotSaved(projectFile, "no photograph is open.");
        return;
    }
    if (! ImageStreams::fitsSixteenBits(sourceImage->width, sourceImage->height))
    {
        reportProjectNotSaved(projectFile, "the photograph is " + juce::String(sourceImage->width) + " x "
                                               + juce::String(sourceImage->height)
                                               + " pixels, and a project keeps photographs of at most "
                                               + juce::String(ImageStreams::kMaxSide) + " pixels a side.");
        return;
    }

    // 1. The layer stack and the colour history.
    SxPropertySet set;
    const LayerSaveOptions noOptions;
    layerManager->saveLayerStack(set, &noOptions);
    writeToPropertySet(set);

    // 3. The document itself.
    writeDocumentProperties(set);

    // 4. The thumbnail of the whole stack; 2., 5. the file through a temporary file.
    juce::MemoryBlock thumbnail;
    RenderThread::renderGuarded([&] {
        if (SxImageRgbaBytes* render = layerManager->renderLayersFlattened(nullptr, false, false))
            thumbnail = PresetFile::coverThumbnailJpeg(*render);
    });
    if (thumbnail.isEmpty() || ! PresetFile::write(projectFile, set, thumbnail))
    {
        reportProjectNotSaved(projectFile, "the file could not be written to \""
                                               + projectFile.getParentDirectory().getFullPathName() + "\".");
        return;
    }
    projectWriteSucceeded = true;
}

void GenericAppComponent::confirmDiscardChanges(const juce::File& projectFile)
{
    auto* settings = getMainSettingsFile();
    if (settings == nullptr || settings->getBoolValue("freshProject", true))
    {
        readProject(projectFile);
        return;
    }
    juce::Component::SafePointer<GenericAppComponent> self(this);
    AppAlerts::askYesNoCancel("Save Project?", "You have unsaved changes. Would you like to save?",
                              [self, projectFile](int answer) {
                                  if (self == nullptr)
                                      return;
                                  auto* mainSettings = self->getMainSettingsFile();
                                  if (answer == 1 && mainSettings != nullptr)
                                  {
                                      const juce::String current = mainSettings->getValue("ImagePath");
                                      const int dot = current.lastIndexOfChar('.');
                                      const juce::String extension = dot >= 0 ? current.substring(dot) : juce::String();
                                      if (extension == "." + self->getProjectFileExtension())
                                      {
                                          // The current project is written in place; the
                                          // chosen one opens at once next time.
                                          self->saveProject(false);
                                          return;
                                      }
                                      mainSettings->setValue("NeedsToLoadImagePath", projectFile.getFullPathName());
                                      self->saveProject(true);
                                  }
                                  else if (answer == 2)
                                  {
                                      self->readProject(projectFile);
                                  }
                              });
}

void GenericAppComponent::readProject(const juce::File& projectFile)
{
    // The file is read before anything of the open document changes: a file
    // without a usable photograph leaves the document as it was.
    ProjectContents contents = readProjectFile(projectFile);
    if (! contents.readable || ! hasPixels(contents.properties.source))
    {
        releaseImage(contents.properties.source);
        AppAlerts::showWarning("Project Not Opened",
                               "\"" + projectFile.getFileName() + "\" could not be read as a project.");
        return;
    }
    const float resolution[2] = { contents.properties.dpiX, contents.properties.dpiY };
    SxRef<SxImageRgbaBytes> previousWorking(
        adoptProjectPhotograph(projectFile, contents.properties.source, contents.hasResolution ? resolution : nullptr));

    // The working image, and a host's selection at its size; a stack of the
    // photograph alone, every style reporting here and forgetting the old one.
    workingImage = fitSourceIntoWorkingImage(getWorkingImageFitBox());
    restartStackFromWorkingImage();
    for (auto* category : categories)
        for (auto* style : category->styles)
            style->releaseRenderCaches(workingImage, false);
    showWorkingImageFitted();
    previousWorking.reset();
    resetUndoStore();
    enableControlsOnce();
    activateLayer(nullptr);
    if (layerManager != nullptr)
    {
        const auto stack = layerManager->getLayers();
        for (int i = 1; i < stack.size(); ++i)
            stack.getUnchecked(i)->releaseControls();
    }
    loadProjectLayers(contents.settings);
}

SxImageRgbaBytes* GenericAppComponent::adoptProjectPhotograph(const juce::File& projectFile, SxImageRgbaBytes* source,
                                                               const float* resolution)
{
    // The project is the document now.
    if (auto* settings = getMainSettingsFile())
    {
        settings->setValue("ImagePath", projectFile.getFullPathName());
        settings->saveIfNeeded();
    }
    imagePath = projectFile.getFullPathName();

    // Nothing renders from the old images while they go; crop mode ends
    // and the crop state starts again.
    waitForPreviewRender();
    stopPresetPreviewThread();
    closeCrop();
    std::fill(cropRect, cropRect + 4, 0.0f);
    cropAspect = 0;
    projectReadHook();
    releaseImage(sourceImage);
    SxImageRgbaBytes* previousWorking = workingImage;
    workingImage = nullptr;

    // The photograph and its resolution (the older form keeps the current one).
    sourceImage = source;
    if (resolution != nullptr)
    {
        horizontalResolution = resolution[0];
        verticalResolution = resolution[1];
    }

    // The window is named after the project and represents it.
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
    {
        window->setName(projectFile.getFileName());
        if (auto* peer = window->getPeer())
            peer->setRepresentedFile(projectFile);
    }

    // The unedited copy for cropping.
    swapImageToDisk(*sourceImage, kOriginalSwapFile);
    return previousWorking;
}

void GenericAppComponent::loadProjectLayers(const SxPropertySet& settings)
{
    // The stored layers and colours.
    if (layerManager != nullptr && const_cast<SxPropertySet&>(settings).getAllProperties().size() > 0)
    {
        const LayerSaveOptions noOptions;
        if (layerManager->loadLayerStack(settings, this, &noOptions, true) && ! isLayersMode())
            adoptStoredEffect(*this);
        if (Layer* selected = layerManager->getSelectedLayer())
            if (selected != layerManager->getLayers().getFirst())
                showEffectControls(selected);
        readFromPropertySet(settings);
        refreshLayersPanel();
        layerStackChanged();
        renderPreviewNow();
    }
}

//==============================================================================
// The add-layer menu of the layer-stack mode.

namespace
{
const juce::Colour groupColour(140, 210, 255);
const juce::Colour styleColour(250, 250, 250);
const juce::Colour headingColour(0, 237, 255);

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
    if (categories.size() == 1)
    {
        addGroupsAndStyles(*popover, *categories.getFirst());
        return;
    }
    for (auto* category : categories)
    {
        popover->addItem(category->name, 18.0f, headingColour);
        addGroupsAndStyles(*popover, *category);
    }
}

void GenericAppComponent::showAddLayerMenu(const juce::String& item)
{
    if (item.endsWith(" >"))
    {
        const juce::String groupName = item.dropLastCharacters(2);
        for (auto* category : categories)
            for (const auto& group : category->subCategories)
                if (group.name == groupName)
                {
                    // The layer-stack component answers the popover and deletes it.
                    auto* groupMenu = new SxPopoverComboBox("addLayerButtonComboBox", 125, 500, false);
                    groupMenu->callback = dynamic_cast<SxPopoverComboBoxCallback*>(this);
                    for (auto* style : group.styles)
                        groupMenu->addItem(style->getStyleName(), 14.0f, styleColour);
                    juce::Component* anchor = this;
                    if (layerController != nullptr && layerController->addLayerButton != nullptr)
                        anchor = layerController->addLayerButton;
                    groupMenu->showPopover(anchor);
                    return;
                }
        return;
    }
    Layer* prototype = findStyleNamed(categories, item);
    if (prototype == nullptr || layerManager == nullptr)
        return;
    if (Layer* layer = createLayerFromPrototype(prototype))
    {
        if (layerController != nullptr)
        {
            layerController->addLayer(layer, -1);
        }
        else
        {
            layerManager->appendLayer(layer);
            layerManager->selectLayer(layer, true);
        }
        layer->parametersChanged(nullptr);
        if (isShowing())
            grabKeyboardFocus();
    }
    repaint();
}

void GenericAppComponent::refreshLayersPanel()
{
    if (layerController == nullptr)
        return;
    layerController->updateFromModel();
    layerController->scrollToSelectedRow();
}

void GenericAppComponent::showPreferences()
{
    auto* preferences = new SxPreferenceComponent();
    preferences->setName("preferenceDialog");
    preferences->setComponentID("preferenceDialog");
    addAndMakeVisible(preferences);
    sxSetBounds(*preferences, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    sxSetPositioner(*preferences, nullptr);
    const auto bounds = preferences->getBounds();
    panelAnimator.animateComponent(preferences, bounds.withY(bounds.getY() + bounds.getHeight() - 25), 300, false, 10,
                                   1.0f);
    presentModalOverlay(preferences, true);
}
