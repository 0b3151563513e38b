#pragma once

#include "core/EllipseMask.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/shared/EffectBrushPanel.h"
#include "effects/softglow/SoftGlowSettings.h"
#include "effects/softglow/SoftGlowSpotlights.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxToolCallback.h"

#include <vector>

class SxBlackAndWhiteButtonSlider;
class SxMainTabComponent;
class SxSlider;

// The soft-glow photo looks, one implementation by kind. It owns the frame
// around a look: an optional saturation boost, a soft focus outside the
// spotlight ellipses, a white or black vignette, a photo border and a drop
// shadow on a shrunken picture. The kind adds one image step (applyLook)
// between the soft focus and the vignette, its strength rule and, for some,
// a colour or a second slider. The brush shows the picture without the look
// step, so it keeps the frame and the soft focus.
//
// The settings are the fields of SoftGlowSettings, edited on the message
// thread; a render reads the copy it took when it started. The spotlight
// ellipses, the brush state and the remembered tool belong to the family
// (SoftGlowSpotlights, EffectBrushState).
class Sepia_Overlay : public Layer,
                      public SxEllipseToolCallback,
                      public SxBrushToolCallback,
                      public SxToolCallback,
                      public SoftGlowSettings
{
public:
    explicit Sepia_Overlay(SoftGlowKind kind = SoftGlowKind::bare);
    ~Sepia_Overlay() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    bool usesScrollingTabPages() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& lines) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;
    bool handleKeyPress(const juce::KeyPress& key) override;

    // The family brush mask.
    virtual SxImageAlphaByte* brushMask();
    // Appends saturation (when the look has it), border, shadow and soft
    // focus rows to the first page.
    virtual void buildExtraControls();
    virtual void deselectAllEllipses();
    // syncControls, an undo step, a render.
    virtual void notifySettingsChanged();
    std::vector<EllipseMask>* getEllipses() override;
    // Called first in every render; nothing here.
    virtual void renderStarting();
    virtual void applyVignette(SxImageRgbaBytes& image, LayerRenderContext* context);
    virtual void renderVignette(SxImageRgbaBytes& image, LayerRenderContext* context);
    virtual bool hasSaturationControl() const;
    // The kind's look step on effectImage (nothing for the bare base).
    virtual void applyLook(SxImageRgbaBytes& image, LayerRenderContext* context);
    virtual void applySoftFocus(SxImageRgbaBytes& image, LayerRenderContext* context);
    virtual void applyBorderAndShadow(SxImageRgbaBytes& image, LayerRenderContext* context);

    void ellipsesChanged() override;
    SxImageAlphaByte* getBrushMask() override;
    void toolControlChanged(juce::Component* control) override;

    // A centred ellipse over half the working image each way, inner fraction
    // 0.4, selected.
    EllipseMask makeDefaultEllipse() const;
    // Both work images of the source's size (reused when they have it).
    void ensureWorkImages(LayerRenderContext* context);

    // Reset, save and load of the frame keys every kind keeps (saved after
    // the Layer keys) and of the kind's own keys (saved before them), and
    // their plain slider rows.
    static const stylesettings::Table<SoftGlowSettings>& frameTable(SoftGlowKind kind);
    static const stylesettings::Table<SoftGlowSettings>& ownTable(SoftGlowKind kind);

    const SoftGlowKind kind;

    // Color_Filter: six colours of the current picture; only the random hue reads them.
    std::vector<uint32_t> palette;

    // The picture with the look and the picture without it.
    SxRef<SxImageRgbaBytes> effectImage;
    SxRef<SxImageRgbaBytes> restoreImage;

    // Controls and tools while they exist.
    SxSlider* strengthSlider = nullptr;
    SxBlackAndWhiteButtonSlider* vignetteSlider = nullptr;
    SxSlider* shadowControl = nullptr;
    juce::Component::SafePointer<SxEllipseTool> ellipseTool;
    EffectBrushPanel brushPanel { EffectBrushState::Family::softGlow };

    static constexpr uint32_t white = 0xffffffffu;
    static constexpr uint32_t black = 0x000000ffu;

protected:
    // The settings of a step: the running render's, or, called outside a
    // render, the settings as they are now.
    const SoftGlowSettings& stepSettings();
    // The spotlights of a step, likewise.
    const std::vector<EllipseMask>& stepSpotlights();

private:
    // The base part's reset and draws, then the kind's.
    void resetFrame();
    void drawFrame();
    void drawLook();
    void publishSettings();
    void takeSettings();

    // The "Adjust" page set up (layout, name, owner, tab button), or null.
    SxMainTabComponent* beginAdjustPage();
    void addVignetteRow(SxMainTabComponent& page);
    SxSlider* addTableRow(SxMainTabComponent& page, const stylesettings::Table<SoftGlowSettings>& table,
                          const char* key, const juce::String& tooltip = {});
    // A colour chip slider bound to colour and value.
    SxSlider* addChipRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label,
                         uint32_t& colour, float& value, const juce::String& sliderTooltip,
                         const juce::String& chipTooltip);
    void addHueRow(SxMainTabComponent& page);
    void addShadowRow(SxMainTabComponent& page);
    void destroyEllipseTool();

    void releaseWorkImages();
    void scaleEllipses(const SxImageRgbaBytes* to, const SxImageRgbaBytes* from);
    SxStrokePoint workingImageSize(bool& known) const;
    void saveEllipses(SxPropertySet& set) const;
    void loadEllipses(const SxPropertySet& set);

    // Guards the published settings.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<SoftGlowSettings> settingsSnapshot;
    // A render is running; its spotlights (render thread).
    bool insideRender = false;
    std::vector<EllipseMask> renderSpotlights;
};
