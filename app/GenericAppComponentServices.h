/*
 * Declares a single class that stands behind eight service interfaces, so that a library which
 * knows only its own interface can query and steer the main component. The public methods, apart
 * from the constructor, all override virtual methods of those interfaces, and their groups follow
 * the library that asks. A change to a signature therefore has to be made in the interface as
 * well.
 */
#pragma once

#include "core/SxAppServices.h"
#include "layers/LayerAppServices.h"
#include "outreach/OutreachAppServices.h"
#include "presets/PresetAppServices.h"
#include "ui/SxInfoWizardServices.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxPresetListServices.h"
#include "ui/SxToolServices.h"

// The class holds just a reference, so this declaration is enough and users of the header do not
// pull in the component's own header.
class GenericAppComponent;

// The services the lower libraries ask of the application, answered by the
// main component: registered by its constructor, withdrawn by its destructor.
class GenericAppComponentServices : public SxAppServices,
                                    public LayerAppServices,
                                    public SxToolServices,
                                    public SxMainComponentServices,
                                    public PresetAppServices,
                                    public SxInfoWizardServices,
                                    public OutreachAppServices,
                                    public SxPresetListServices
{
public:
    // The owner is not copied or owned and must outlive this object.
    explicit GenericAppComponentServices(GenericAppComponent& owner);
    ~GenericAppComponentServices() override;

    // Core services.
    juce::String getApplicationFolderName() const override;
    juce::File getTemporaryFolder() const override;
    // Falls back on the base class's settings when the component has no file of its own.
    juce::PropertiesFile& getSettings() override;

    // Layer model services.
    int getMaxLayers() const override;
    void renderPreviewRegion(const float* rect, bool flag) override;
    void waitForPreviewRender() override;
    SxImageRgbaBytes* getWorkingImage() const override;
    SxImageRgbaBytes* getSourceImage() const override;
    // The const qualifier sets this apart from the isHostedBy among the preset strip services: two
    // base interfaces declare the method differently, and each needs its override.
    bool isHostedBy(int kind) const override;
    SxImageAlphaByte* getHostImageMask() const override;
    bool isRendering() const override;
    void layerStackChanged() override;
    void suppressNextLoadingMessage() override;
    void openSourceWizard(SelectSourceDelegate* delegate, juce::Component* container) override;

    // Document tool services.
    SxTool* getPanTool() const override;
    // A snapshot of the list; the tools themselves are not copied.
    std::vector<SxTool*> getDocumentTools() const override;
    SxTool* getActiveTool() const override;
    void setActiveTool(SxTool* tool) override;
    // Meant to precede the end of a tool's life, as it removes the pointers to it that the
    // component and the view hold. Null is ignored.
    void forgetTool(SxTool* tool) override;

    // Component library services.
    juce::Component* getMainComponent() override;
    juce::Component* getDocumentView() override;
    // The second parameter decides about the alert sound: the definition names it allowAlertSound
    // and passes it on as such.
    void presentModalOverlay(juce::Component* component, bool overlay) override;
    void dismissModalOverlay(juce::Component* component) override;
    bool allowsAlertSound() override;
    void hideActivityIndicator() override;
    void buttonClicked(juce::Button* button) override;
    juce::Component* getMainWindow() override;
    bool isQuitting() override;
    void applyTooltipSetting() override;
    void removeTooltipWindow() override;
    void setUseImageLocation(bool useImageLocation) override;
    void rebuildDefaultPresets() override;

    // Preset strip services.
    bool isLayersMode() override;
    // False also when there is no document view.
    bool documentShowsImage() override;
    bool isHostedBy(int kind) override;
    // Empty when there are no categories.
    juce::Array<Layer*> getCurrentCategoryStyles() override;
    LayerManager* getLayerManager() override;
    void showSavePresetDialog() override;
    bool usesProjectPresetGroup() override;
    juce::String getProjectFileExtension() override;
    void writeProject(const juce::File& projectFile) override;
    void confirmDiscardChanges(const juce::File& projectFile) override;
    void showActivityIndicator(const juce::String& message) override;
    // Does nothing while no tool is active.
    void refreshToolCursor() override;
    void setUpDocumentForNewImage(bool replacing) override;
    void saveCurrentSettingsAsDefaults() override;
    bool hasDefaultSettingsMenuItems() override;

    // The information overlay (tips pages).
    void openInfoWizard(const juce::Array<juce::Image>& pages, const juce::String& key, bool forceOpen,
                        const juce::String& moreInfoTarget, juce::Point<float> size, bool showUrlButton) override;

    // Outreach services.
    juce::String getBundleIdentifier() override;
    void openUrl(const juce::String& address) override;
    void showInfoPage() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    // Null when there is no working image.
    SxImageRgbaBytes* renderFullSize() override;
    // An empty File unless the component's image path is absolute.
    juce::File getOpenedImageFile() override;
    juce::Component* getProductsButton() override;

    // Preset thumbnail lists of effect pages.
    juce::Component* createPresetImageList(juce::Component& parent, const ListSettings& settings) override;

private:
    // Bound once in the constructor and used by the methods without a null check, which a
    // reference makes unnecessary.
    GenericAppComponent& component;
};
