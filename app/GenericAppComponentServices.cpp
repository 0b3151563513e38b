/*
 * Answers requests that the lower libraries make of the application by passing them to the one
 * GenericAppComponent it refers to. The constructor makes this object the current instance of
 * eight service interfaces, and code that knows only one of them reaches it through that
 * interface's static get(). Many methods forward a single call; others add a null check, a
 * fallback or a fixed argument for when there is no document view, category or working image. The
 * object holds nothing but the reference to the component, so answers reflect the component's
 * state at the moment of the call.
 */
#include "app/GenericAppComponentServices.h"

#include "app/GenericAppComponent.h"
#include "app/AppEndpoints.h"
#include "app/GenericAppDocument.h"
#include "app/HostSession.h"
#include "presets/PresetImageList.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxTool.h"
#include "outreach/SxInfoWizardController.h"
#include "tools/SelectSourceWizard.h"

// Calls nothing on the owner itself and only keeps the reference, so the owner may still be under
// construction here.
GenericAppComponentServices::GenericAppComponentServices(GenericAppComponent& owner) : component(owner)
{
    // The pointer converts to a different base class on each line, so each interface gets its own
    // registration. A further interface in the base list needs a line here and its counterpart in
    // the destructor.
    SxAppServices::setInstance(this);
    LayerAppServices::setInstance(this);
    SxToolServices::setInstance(this);
    SxMainComponentServices::setInstance(this);
    PresetAppServices::setInstance(this);
    SxInfoWizardServices::setInstance(this);
    OutreachAppServices::setInstance(this);
    SxPresetListServices::setInstance(this);
}

GenericAppComponentServices::~GenericAppComponentServices()
{
    // Each registration is withdrawn only while it still points to this object. If a second object
    // was created later and took over the registrations, destroying the first one leaves the
    // second in service.
    if (&SxAppServices::get() == this)
        SxAppServices::setInstance(nullptr);
    if (&LayerAppServices::get() == this)
        LayerAppServices::setInstance(nullptr);
    if (&SxToolServices::get() == this)
        SxToolServices::setInstance(nullptr);
    if (&SxMainComponentServices::get() == this)
        SxMainComponentServices::setInstance(nullptr);
    if (&PresetAppServices::get() == this)
        PresetAppServices::setInstance(nullptr);
    if (&SxInfoWizardServices::get() == this)
        SxInfoWizardServices::setInstance(nullptr);
    if (&OutreachAppServices::get() == this)
        OutreachAppServices::setInstance(nullptr);
    if (&SxPresetListServices::get() == this)
        SxPresetListServices::setInstance(nullptr);
}

juce::String GenericAppComponentServices::getApplicationFolderName() const
{
    return component.getApplicationFolderName();
}

juce::File GenericAppComponentServices::getTemporaryFolder() const
{
    // The component supplies the folder name and the bundle identifier, AppEndpoints the prefix;
    // HostSession makes the folder out of the three.
    return HostSession::getTemporaryFolder(component.getApplicationFolderName(), component.getBundleIdentifier(),
                                           AppEndpoints::bundlePrefix());
}

juce::PropertiesFile& GenericAppComponentServices::getSettings()
{
    // The component may have no settings file, but this method returns a reference and must always
    // deliver one.
    if (auto* settings = component.getMainSettingsFile())
        return *settings;
    // The qualified name runs the base class version. Without it the call would reach this
    // override again and recurse without end.
    return SxAppServices::getSettings();
}

int GenericAppComponentServices::getMaxLayers() const
{
    return component.getMaxLayers();
}

void GenericAppComponentServices::renderPreviewRegion(const float* rect, bool flag)
{
    component.renderPreviewRegion(rect, flag);
}

void GenericAppComponentServices::waitForPreviewRender()
{
    component.waitForPreviewRender();
}

SxImageRgbaBytes* GenericAppComponentServices::getWorkingImage() const
{
    return component.getWorkingImage();
}

SxImageRgbaBytes* GenericAppComponentServices::getSourceImage() const
{
    return component.getSourceImage();
}

// Overrides the const declaration of one interface; the non-const method of the same name further
// down serves another. Both must keep giving the same answer.
bool GenericAppComponentServices::isHostedBy(int kind) const
{
    return component.isHostedBy(kind);
}

SxImageAlphaByte* GenericAppComponentServices::getHostImageMask() const
{
    // Hands out a plain pointer while the component keeps its hold on the mask; the result is null
    // when there is no mask.
    return component.hostImageMask.get();
}

bool GenericAppComponentServices::isRendering() const
{
    return component.isRendering();
}

void GenericAppComponentServices::layerStackChanged()
{
    component.layerStackChanged();
}

SxTool* GenericAppComponentServices::getPanTool() const
{
    return component.getPanTool();
}

std::vector<SxTool*> GenericAppComponentServices::getDocumentTools() const
{
    // The pointers are copied into a new vector, so a list obtained earlier does not follow later
    // changes to the component's tools.
    return { component.tools.begin(), component.tools.end() };
}

SxTool* GenericAppComponentServices::getActiveTool() const
{
    // Null when no tool is active. The document view has a tool pointer of its own, which is not
    // consulted here.
    return component.currentTool;
}

void GenericAppComponentServices::setActiveTool(SxTool* tool)
{
    // Goes through activateLayer instead of assigning currentTool, so that the component carries
    // out the switch itself.
    component.activateLayer(tool);
}

// Clears the component's and the document view's pointer to the tool, so that painting and mouse
// handling no longer reach it. Pointers to a different tool stay as they are.
void GenericAppComponentServices::forgetTool(SxTool* tool)
{
    if (tool == nullptr)
        return;
    if (component.currentTool == tool)
        component.currentTool = nullptr;
    // The view is checked separately because its pointer can differ from the component's, and
    // because there may be no view.
    if (auto* document = component.getDocumentView(); document != nullptr && document->currentTool == tool)
        document->currentTool = nullptr;
}

juce::Component* GenericAppComponentServices::getMainComponent()
{
    return &component;
}

juce::Component* GenericAppComponentServices::getDocumentView()
{
    return component.getDocumentView();
}

void GenericAppComponentServices::presentModalOverlay(juce::Component* overlay, bool allowAlertSound)
{
    component.presentModalOverlay(overlay, allowAlertSound);
}

void GenericAppComponentServices::dismissModalOverlay(juce::Component* overlay)
{
    component.dismissModalOverlay(overlay);
}

bool GenericAppComponentServices::allowsAlertSound()
{
    return component.alertSoundAllowed;
}

void GenericAppComponentServices::hideActivityIndicator()
{
    component.hideActivityIndicator();
}

void GenericAppComponentServices::buttonClicked(juce::Button* button)
{
    component.buttonClicked(button);
}

juce::Component* GenericAppComponentServices::getMainWindow()
{
    // JUCE climbs the chain of parents and returns the component itself when it has no parent.
    return component.getTopLevelComponent();
}

bool GenericAppComponentServices::isQuitting()
{
    return component.isQuitting();
}

void GenericAppComponentServices::applyTooltipSetting()
{
    component.applyTooltipSetting();
}

void GenericAppComponentServices::removeTooltipWindow()
{
    component.removeTooltipWindow();
}

void GenericAppComponentServices::setUseImageLocation(bool useImageLocation)
{
    // Only stores the choice; nothing is repainted or reloaded here.
    component.useImageLocation = useImageLocation;
}

void GenericAppComponentServices::rebuildDefaultPresets()
{
    component.rebuildDefaultPresets();
}

bool GenericAppComponentServices::isLayersMode()
{
    return component.isLayersMode();
}

bool GenericAppComponentServices::documentShowsImage()
{
    auto* document = component.getDocumentView();
    // A missing view and a view without an image both give false, so callers need not tell them
    // apart.
    return document != nullptr && document->displayedImage != nullptr;
}

bool GenericAppComponentServices::isHostedBy(int kind)
{
    return component.isHostedBy(kind);
}

juce::Array<Layer*> GenericAppComponentServices::getCurrentCategoryStyles()
{
    // There is no current category to ask for while the list is empty, so the test comes before
    // getCurrentCategory.
    if (component.getCategories().isEmpty())
        return {};
    // The array is returned by value, but its pointers still refer to the category's own layers.
    return component.getCurrentCategory().styles;
}

LayerManager* GenericAppComponentServices::getLayerManager()
{
    return component.getLayerManager();
}

void GenericAppComponentServices::showSavePresetDialog()
{
    component.showSavePresetDialog();
}

bool GenericAppComponentServices::usesProjectPresetGroup()
{
    return component.usesProjectPresetGroup();
}

juce::String GenericAppComponentServices::getProjectFileExtension()
{
    return component.getProjectFileExtension();
}

void GenericAppComponentServices::writeProject(const juce::File& projectFile)
{
    component.writeProject(projectFile);
}

void GenericAppComponentServices::confirmDiscardChanges(const juce::File& projectFile)
{
    component.confirmDiscardChanges(projectFile);
}

void GenericAppComponentServices::showActivityIndicator(const juce::String& message)
{
    // Callers choose only the message; both flags are fixed at true.
    component.showActivityIndicator(message, true, true);
}

void GenericAppComponentServices::refreshToolCursor()
{
    // Without an active tool there is no cursor to refresh, and the request is dropped.
    if (component.currentTool != nullptr)
        component.currentTool->refreshCursor();
}

void GenericAppComponentServices::suppressNextLoadingMessage()
{
    component.suppressNextLoadingMessage();
}

void GenericAppComponentServices::openSourceWizard(SelectSourceDelegate* delegate, juce::Component* container)
{
    // The wizard belongs to its slide-in panel once open.
    auto* wizard = new SelectSourceWizard(delegate);
    wizard->open(container, nullptr);
}

void GenericAppComponentServices::setUpDocumentForNewImage(bool replacing)
{
    component.setUpDocumentForNewImage(replacing);
}

void GenericAppComponentServices::saveCurrentSettingsAsDefaults()
{
    component.saveCurrentSettingsAsDefaults();
}

bool GenericAppComponentServices::hasDefaultSettingsMenuItems()
{
    return component.hasDefaultSettingsMenuItems();
}

void GenericAppComponentServices::openInfoWizard(const juce::Array<juce::Image>& pages, const juce::String& key,
                                                 bool forceOpen, const juce::String& moreInfoTarget,
                                                 juce::Point<float> size, bool showUrlButton)
{
    // The overlay belongs to itself: it deletes itself when it closes, or at
    // once when it does not open.
    new SxInfoWizardController(pages, key, forceOpen, moreInfoTarget, size, showUrlButton);
}

juce::String GenericAppComponentServices::getBundleIdentifier()
{
    return component.getBundleIdentifier();
}

void GenericAppComponentServices::openUrl(const juce::String& address)
{
    component.openUrl(address);
}

void GenericAppComponentServices::showInfoPage()
{
    component.showInfoPage();
}

bool GenericAppComponentServices::isInterestedInFileDrag(const juce::StringArray& files)
{
    return component.isInterestedInFileDrag(files);
}

void GenericAppComponentServices::filesDropped(const juce::StringArray& files, int x, int y)
{
    component.filesDropped(files, x, y);
}

SxImageRgbaBytes* GenericAppComponentServices::renderFullSize()
{
    // The render starts only when a working image exists. Callers have to expect null otherwise.
    return component.getWorkingImage() != nullptr ? component.renderFullSize(0) : nullptr;
}

juce::File GenericAppComponentServices::getOpenedImageFile()
{
    // juce::File expects an absolute path, so an empty or relative imagePath gives an empty File
    // instead.
    return juce::File::isAbsolutePath(component.imagePath) ? juce::File(component.imagePath) : juce::File();
}

juce::Component* GenericAppComponentServices::getProductsButton()
{
    return component.productsButton;
}

// Builds a list from the settings, shows it in the parent and returns it as a plain pointer. JUCE
// parents do not delete their children, so adding the list to the parent does not settle who
// deletes it.
juce::Component* GenericAppComponentServices::createPresetImageList(juce::Component& parent,
                                                                    const ListSettings& settings)
{
    auto* list = new PresetImageList(settings.name, settings.vertical);
    list->columns = settings.columns;
    list->showsSelectionBorder = settings.showsSelectionBorder;
    list->hoverLabelsEnabled = settings.hoverLabelsEnabled;
    list->callback = settings.callback;
    // Joins the parent before the bounds are set, because sxSetBounds can work with positions that
    // are relative to the parent.
    parent.addAndMakeVisible(list);
    sxSetBounds(*list, settings.bounds);
    list->styleFolder = settings.styleFolder;
    // Comes last, so that the first build already finds the columns, callback, bounds and style
    // folder in place.
    list->rebuild();
    return list;
}
