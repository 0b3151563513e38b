#pragma once

#include "core/EllipseMask.h"
#include "effects/portrait/PortraitSettings.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/SxEllipseToolCallback.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>
#include <memory>
#include <vector>

class SxEllipseTool;
class SxImageButton;
class SxMainTabComponent;

// The painted portrait: skin smoothing, local contrast, a stroke layer,
// flow-following smoothing along the picture's structure, a canvas relief
// and a bristle texture. Detail ellipses keep more of the photograph where
// the user places them. Base of the portrait family.
//
// The settings are the fields of PortraitSettings, edited on the message
// thread; a render reads the copy it took when it started (rendered()).
//
// The detail ellipses and the tensor field are shared by every object of the
// family; every render of the family holds one process-wide lock
// (renderLock) from start to end.
class OilRealism : public Layer,
                   public SxBrushToolCallback,
                   public SxEllipseToolCallback,
                   public PortraitSettings
{
public:
    OilRealism();
    ~OilRealism() override;

    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void resetShapes() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    bool usesScrollingTabPages() const override { return true; }
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;

    void ellipsesChanged() override;
    std::vector<EllipseMask>* getEllipses() override;
    juce::CriticalSection* getEllipsesLock() override;

    virtual void deselectAllEllipses();
    virtual void ellipsesEdited();
    virtual std::vector<EllipseMask>* getDetailEllipses();
    virtual void prepareRender(float scale);
    // The palette step of the render (nothing here).
    virtual void applyPaletteColors(SxImageRgbaBytes& image);
    virtual bool isPaletteStyle() const;

    // The family's detail ellipses (PortraitFamily), changed under
    // getEllipsesLock.
    static std::vector<EllipseMask>& detailEllipses();
    // A new detail ellipse in the middle of the working image.
    static EllipseMask makeDefaultDetailEllipse();
    // The lock every render of the family holds (also over ellipse edits).
    static juce::CriticalSection& renderLock();
    // Frees the pictures this layer kept of its last preview.
    void releaseRenderStages();
    // Frees the shared tensor field.
    static void releasePortraitTensorCache();
    // How many tensor fields the family has computed (diagnostics).
    static int portraitTensorComputations();

    static constexpr const char* texturesGroup = "Likenista_Effect_General";
    // The most ellipses a settings block may give.
    static constexpr int maxEllipses = 4;

    // Reset, randomise, save and load of the settings and their slider rows:
    // the ten keys stored before the colour list, and "detailStrength" after it.
    static const stylesettings::Table<PortraitSettings>& settingsTable();
    static const stylesettings::Table<PortraitSettings>& detailTable();

    // Tool panel references (null while it does not exist).
    juce::Component::SafePointer<SxEllipseTool> ellipseTool;
    // Null once the panel that holds them is deleted, by whatever deletes it.
    juce::Component::SafePointer<SxImageButton> addEllipseButton;
    juce::Component::SafePointer<SxImageButton> removeEllipseButton;

protected:
    // The "Adjust" page and its rows; the page, or null.
    SxMainTabComponent* buildAdjustPage();
    // syncControls, owner notification and a render request.
    void commonTail();
    // Maps every detail ellipse from one image size to another (stretch).
    static void mapEllipses(const SxStrokePoint& to, const SxStrokePoint& from);
    // The edited settings (message thread).
    PortraitSettings& settings() { return *this; }
    // Hands the edited settings to later renders.
    void publishSettings();
    // The settings of the running render.
    const PortraitSettings& rendered() const { return settingsSnapshot.rendering(); }

private:
    // The pictures of the last preview after its costly steps, with the
    // inputs each was made from (render thread, under renderLock).
    struct RenderStages;
    std::unique_ptr<RenderStages> renderStages;
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<PortraitSettings> settingsSnapshot;
};
