/*
 * Keeps the undo history and reads and writes project files, working on the layer stack through
 * its Host. recordUndoState turns the current settings into a property set for undoStore, and undo
 * and redo pass a stored set to loadUndoSnapshot. writeProject gathers layers, colours and
 * document data into one set; readProject parses the file before it starts the new document,
 * clears the history and loads the layers. In single-effect mode adoptStoredEffect then moves
 * loaded settings onto a registry style. The freshProject setting, updated while recording,
 * decides whether opening another project asks first.
 */
#include "app/MainProjectController.h"

#include "app/AppAlerts.h"
#include "app/RenderThread.h"
#include "core/ImageStreams.h"
#include "core/PresetFile.h"
#include "core/SxExactFloatScope.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerSaveOptions.h"

#include <cmath>
#include <memory>

namespace
{
// Saving and loading an undo state both use these same options, so the two sides agree on what a
// state contains.
const LayerSaveOptions undoOptions { 1, 0, 0, 0 };

bool holdsValues(const SxPropertySet& set)
{
    return const_cast<SxPropertySet&>(set).getAllProperties().size() > 0;
}

// The source may be null when the set holds no usable picture; readProject tests it with hasPixels
// before using it.
struct DocumentProperties
{
    SxRef<SxImageRgbaBytes> source;
    float dpiX = 72.0f;
    float dpiY = 72.0f;
};

// A missing, zero, negative, infinite or NaN resolution becomes 72. A stored 300 stays 300, while
// a stored 0 or -1 comes back as 72.
float resolutionValue(const SxPropertySet& set, const char* key)
{
    const float value = set.getFloatValue(key, 72.0f);
    return std::isfinite(value) && value > 0.0f ? value : 72.0f;
}

DocumentProperties documentPropertiesOf(const SxPropertySet& set)
{
    DocumentProperties properties;
    properties.source.reset(SxImageRgbaBytes::createFromPropertySet(set, "ORIG_IMAGE", false));
    properties.dpiX = resolutionValue(set, "doc_WidthDPI");
    properties.dpiY = resolutionValue(set, "doc_HeightDPI");
    return properties;
}

// Width, height and data are tested as well as the pointer, so an image object without content
// does not pass for a photograph.
bool hasPixels(const SxImageRgbaBytes* image)
{
    return image != nullptr && image->width > 0 && image->height > 0 && image->data != nullptr;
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

// Tells the two forms apart by the first four bytes. The result has readable false when the file
// cannot be opened, the text has no end or the XML does not parse. A readable result can still
// lack a photograph, which is left for the caller to test.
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
        // The ver3 form has eight more bytes between its magic number and the settings; ver2
        // settings follow the magic number directly.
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
    // The four bytes just tested as a magic number belong to the skipped value in this form, so
    // the stream goes back to the start before passing over them.
    in.skipNextBytes(4);
    juce::MemoryOutputStream text;
    for (;;)
    {
        // Reaching the end before the NUL means the text is cut off. Without this test the loop
        // would not end there, because readByte returns 0 only as a value and cannot signal the
        // end.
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
    // The text loop has consumed the NUL, so the stream now stands at the first byte of the image.
    // hasResolution stays false, which makes readProject pass no resolution on.
    contents.properties.source.reset(SxImageRgbaBytes::createFromStream(in));
    contents.readable = true;
    return contents;
}

void reportProjectNotSaved(const juce::File& file, const juce::String& reason)
{
    AppAlerts::showWarning("Project Not Saved", "The project \"" + file.getFileName() + "\" could not be saved: " + reason);
}
}

MainProjectController::MainProjectController(Host& owner) : host(owner) {}

// Hands out the picture as the return value and the two resolutions through the references, which
// are always set, to 72 when nothing valid is stored.
SxRef<SxImageRgbaBytes> MainProjectController::readDocumentProperties(const SxPropertySet& set, float& dpiX,
                                                                      float& dpiY)
{
    DocumentProperties properties = documentPropertiesOf(set);
    dpiX = properties.dpiX;
    dpiY = properties.dpiY;
    // A member of a local object is not moved by a plain return, so std::move is needed to hand
    // the reference over instead of copying it.
    return std::move(properties.source);
}

// Returns the category index and the style index inside it, or -1 twice. The search compares
// object addresses, so a layer of the same class that is not the registry's own object is not
// found.
std::pair<int, int> MainProjectController::findRegistryStyle(const juce::OwnedArray<EffectCategory>& categories,
                                                             const Layer* layer)
{
    for (int c = 0; c < categories.size(); ++c)
    {
        const int index = categories.getUnchecked(c)->styles.indexOf(const_cast<Layer*>(layer));
        if (index >= 0)
            return { c, index };
    }
    return { -1, -1 };
}

// Index 0 is the photograph and keeps its controls. A missing stack is accepted here, so callers
// need no test of their own.
void MainProjectController::releaseStackControls()
{
    if (LayerManager* stack = host.getLayerStack())
    {
        const auto layers = stack->getLayers();
        for (int i = 1; i < layers.size(); ++i)
            layers.getUnchecked(i)->releaseControls();
    }
}

//==============================================================================
// Undo.

void MainProjectController::recordUndoState()
{
    // Without a photograph or a stack there is nothing to record, and the change counter below is
    // left alone too.
    LayerManager* stack = host.getLayerStack();
    if (! host.hasWorkingImage() || stack == nullptr)
        return;
    SxPropertySet snapshot;
    // The state restores bit for bit: its floats keep every digit.
    const SxExactFloatScope exactFloats;
    if (! host.isLayersMode())
    {
        if (Layer* effect = stack->getFirstEffectLayer())
        {
            // The style name goes into the same set as the parameters, because loadUndoSnapshot
            // has to select the style again before it can apply them. The product name is added
            // only when there are categories to search.
            effect->saveParameters(snapshot, &undoOptions);
            snapshot.setString("currentEffectName", effect->getStyleName());
            if (! host.getCategories().isEmpty())
                snapshot.setString("currentCategoryName", host.getCurrentCategoryName());
        }
    }
    else
    {
        stack->saveLayerStack(snapshot, &undoOptions);
        const auto selected = stack->getSelectedLayers();
        // Only a single selection is recorded, as an index into the stack; with none or several
        // selected the key is left out.
        if (selected.size() == 1)
            snapshot.setInt("ActiveUndoLayer", stack->findLayer(selected.getFirst()));
    }
    pushUndoSnapshot(snapshot);

    // The first recorded change after opening or saving leaves the document fresh.
    if (auto* settings = host.getMainSettingsFile())
    {
        // The count is read before it is raised. The first change finds 0, stores 1 and leaves
        // freshProject as it was; the second finds 1, stores 2 and sets freshProject to false,
        // after which opening another project asks about saving.
        const int changes = settings->getIntValue("freshProjectUndoCount", 0);
        settings->setValue("freshProjectUndoCount", changes + 1);
        if (changes > 0)
            settings->setValue("freshProject", false);
    }
}

// Loads an undo or redo state: the product and style it was recorded with
// (a state that names no product: a style of the current one) and its
// settings. Selecting by name records no further state.
void MainProjectController::loadUndoSnapshot(const SxPropertySet& snapshot)
{
    // An empty state is ignored. Layer mode rebuilds the whole stack and returns; single-effect
    // mode finds the recorded product and style by name, selects them and then loads the
    // parameters.
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr || ! holdsValues(snapshot))
        return;
    if (host.isLayersMode())
    {
        releaseStackControls();
        if (! stack->loadLayerStack(snapshot, &host.getLayerOwner(), &undoOptions, true))
            return;
        // The first layer is the photograph, which has no effect controls to show.
        if (Layer* selected = stack->getSelectedLayer())
            if (selected != stack->getLayers().getFirst())
                host.showEffectControls(selected);
        host.refreshLayersPanel();
        host.renderPreviewNow();
        return;
    }

    const auto& categories = host.getCategories();
    if (categories.isEmpty())
        return;
    const int currentIndex = host.getCurrentCategoryIndex();
    // Starts at the current product and stays there when the state names none or the name is no
    // longer found. getUnchecked below does no range check, so the current index must be valid.
    int categoryIndex = currentIndex;
    const juce::String productName = snapshot.getValue("currentCategoryName");
    for (int c = 0; c < categories.size() && productName.isNotEmpty(); ++c)
        if (categories.getUnchecked(c)->name == productName)
        {
            categoryIndex = c;
            break;
        }
    const juce::String styleName = snapshot.getValue("currentEffectName");
    const auto& styles = categories.getUnchecked(categoryIndex)->styles;
    // An unknown style name falls back to the first style of the product.
    int index = 0;
    for (int i = 0; i < styles.size(); ++i)
        if (styles.getUnchecked(i)->getStyleName() == styleName)
        {
            index = i;
            break;
        }
    // The style is selected before its parameters are loaded, because loadParameters goes to
    // whatever effect layer is first in the stack at that moment.
    if (categoryIndex != currentIndex)
        host.selectCategoryByName(productName, index, false);
    else
        host.selectEffect(index, false);
    if (Layer* effect = stack->getFirstEffectLayer())
        effect->loadParameters(snapshot, &undoOptions);
    host.renderPreviewNow();
}

void MainProjectController::undo()
{
    if (! host.hasWorkingImage())
        return;
    // The store returns null when there is no state to go back to, and the document then stays as
    // it is.
    if (const SxPropertySet* snapshot = undoStore.undo())
        loadUndoSnapshot(*snapshot);
}

void MainProjectController::redo()
{
    if (! host.hasWorkingImage())
        return;
    if (const SxPropertySet* snapshot = undoStore.redo())
        loadUndoSnapshot(*snapshot);
}

void MainProjectController::pushUndoSnapshot(const SxPropertySet& snapshot)
{
    undoStore.push(snapshot);
}

void MainProjectController::resetUndoStore()
{
    undoStore.reset();
}

//==============================================================================
// Project files.

void MainProjectController::writeProject(const juce::File& projectFile)
{
    // Cleared first and set only on the last line, so each early return leaves it false and a
    // result from an earlier save cannot linger.
    projectWriteSucceeded = false;
    const SxImageRgbaBytes* source = host.getSourceImage();
    LayerManager* stack = host.getLayerStack();
    if (source == nullptr || stack == nullptr)
    {
        reportProjectNotSaved(projectFile, "no photograph is open.");
        return;
    }
    // The size is tested before any rendering or writing, so a photograph that is too large leaves
    // an existing project file untouched.
    if (! ImageStreams::fitsSixteenBits(source->width, source->height))
    {
        reportProjectNotSaved(projectFile, "the photograph is " + juce::String(source->width) + " x "
                                               + juce::String(source->height)
                                               + " pixels, and a project keeps photographs of at most "
                                               + juce::String(ImageStreams::kMaxSide) + " pixels a side.");
        return;
    }

    // 1. The layer stack and the colour history.
    SxPropertySet set;
    const LayerSaveOptions noOptions;
    stack->saveLayerStack(set, &noOptions);
    host.writeColourHistory(set);

    // 3. The document itself.
    host.writeDocumentProperties(set);

    // 4. The thumbnail of the whole stack; 2., 5. the file through a temporary file.
    juce::MemoryBlock thumbnail;
    // As the thumbnail is part of the file, an empty one ends the save with a message before
    // PresetFile::write is called.
    RenderThread::renderGuarded([&] {
        if (SxImageRgbaBytes* render = stack->renderLayersFlattened(nullptr, false, false))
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

// Opens the project at once when the document counts as fresh, which is also assumed when there
// are no settings or no stored value. Otherwise the answer decides later: 1 saves, 2 opens without
// saving, and anything else changes nothing.
void MainProjectController::confirmDiscardChanges(const juce::File& projectFile)
{
    auto* settings = host.getMainSettingsFile();
    if (settings == nullptr || settings->getBoolValue("freshProject", true))
    {
        host.readProject(projectFile);
        return;
    }
    juce::WeakReference<MainProjectController> self(this);
    AppAlerts::askYesNoCancel("Save Project?", "You have unsaved changes. Would you like to save?",
                              [self, projectFile](int answer) {
                                  // The question may be answered after the controller is gone, so
                                  // nothing of it is used before this test.
                                  if (self == nullptr)
                                      return;
                                  Host& owner = self->host;
                                  auto* mainSettings = owner.getMainSettingsFile();
                                  if (answer == 1 && mainSettings != nullptr)
                                  {
                                      const juce::String current = mainSettings->getValue("ImagePath");
                                      const int dot = current.lastIndexOfChar('.');
                                      // substring keeps the dot, so sky.tif gives .tif, and the
                                      // comparison adds a dot to the project extension to match. A
                                      // path without a dot gives an empty text, which can never be
                                      // equal.
                                      const juce::String extension = dot >= 0 ? current.substring(dot) : juce::String();
                                      if (extension == "." + owner.getProjectFileExtension())
                                      {
                                          // The current project is written in place; the
                                          // chosen one opens at once next time.
                                          owner.saveProject(false);
                                          return;
                                      }
                                      // An open document that is not a project file yet needs a
                                      // new one. The path of the chosen project is stored before
                                      // saveProject(true) is called, and the project is not opened
                                      // here.
                                      mainSettings->setValue("NeedsToLoadImagePath", projectFile.getFullPathName());
                                      owner.saveProject(true);
                                  }
                                  else if (answer == 2)
                                  {
                                      owner.readProject(projectFile);
                                  }
                              });
}

void MainProjectController::readProject(const juce::File& projectFile)
{
    // The file is read before anything of the open document changes: a file
    // without a usable photograph leaves the document as it was.
    ProjectContents contents = readProjectFile(projectFile);
    if (! contents.readable || ! hasPixels(contents.properties.source.get()))
    {
        AppAlerts::showWarning("Project Not Opened",
                               "\"" + projectFile.getFileName() + "\" could not be read as a project.");
        return;
    }
    // The pointer to this local array is valid only while startDocumentFromProject runs. For the
    // older form null is passed in its place, so the 72 defaults are not presented as stored
    // values.
    const float resolution[2] = { contents.properties.dpiX, contents.properties.dpiY };
    host.startDocumentFromProject(projectFile, std::move(contents.properties.source),
                                  contents.hasResolution ? resolution : nullptr);
    // The recorded states belong to the previous document, so they are dropped before the new
    // layers are loaded.
    resetUndoStore();
    host.enableControlsOnce();
    host.deactivateTool();
    releaseStackControls();
    loadProjectLayers(contents.settings);
}

void MainProjectController::loadProjectLayers(const SxPropertySet& settings)
{
    // The stored layers and colours.
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr || ! holdsValues(settings))
        return;
    // The stored effect is adopted only after a successful load in single-effect mode. The colour
    // history, panel and preview are brought up to date even when the layers could not be loaded.
    const LayerSaveOptions noOptions;
    if (stack->loadLayerStack(settings, &host.getLayerOwner(), &noOptions, true) && ! host.isLayersMode())
        adoptStoredEffect();
    if (Layer* selected = stack->getSelectedLayer())
        if (selected != stack->getLayers().getFirst())
            host.showEffectControls(selected);
    host.readColourHistory(settings);
    host.refreshLayersPanel();
    host.layerStackChanged();
    host.renderPreviewNow();
}

// In single-effect mode the effect above the photograph is always the
// registry's style object: a stored effect read as a new layer hands its
// settings to the style of its class (the current product's first) and goes.
void MainProjectController::adoptStoredEffect()
{
    LayerManager* manager = host.getLayerStack();
    const auto& categories = host.getCategories();
    Layer* stored = manager->getFirstEffectLayer();
    // Nothing to do when the stack has no effect or already holds the registry's own object.
    if (stored == nullptr || findRegistryStyle(categories, stored).first >= 0)
        return;
    const int currentIndex = host.getCurrentCategoryIndex();
    int categoryIndex = -1, styleIndex = -1;
    // Pass 0 looks only at the current product and pass 1 at all the others. With four categories
    // and index 2 current, the order is 2, then 0, 1, 3, so a class found in several products
    // resolves to the current one.
    for (int pass = 0; pass < 2 && categoryIndex < 0; ++pass)
        for (int c = 0; c < categories.size() && categoryIndex < 0; ++c)
        {
            if ((pass == 0) != (c == currentIndex))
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
    // No style has this class: the stored effect simply stays in the stack as it was loaded.
    if (categoryIndex < 0)
        return;

    SxPropertySet settings;
    const LayerSaveOptions noOptions;
    // The settings are copied out before the layer is detached, and the layer itself is deleted
    // when this method ends.
    stored->saveParameters(settings, &noOptions);
    manager->detachLayer(stored);
    const std::unique_ptr<Layer> detached(stored); // ours since it left the stack
    if (categoryIndex != currentIndex)
        host.selectCategoryByName(categories.getUnchecked(categoryIndex)->name, styleIndex, true);
    else
        host.selectEffect(styleIndex, true);
    Layer* style = categories.getUnchecked(categoryIndex)->styles.getUnchecked(styleIndex);
    // The selection may leave another layer in first place, so the style is put into the stack
    // explicitly in that case.
    if (manager->getFirstEffectLayer() != style)
        host.switchEffect(style, true);
    // Loaded after the selection and the switch, so that nothing those steps do to the style can
    // replace the stored settings.
    style->loadParameters(settings, &noOptions);
    style->setNeedsRender(true);
}
