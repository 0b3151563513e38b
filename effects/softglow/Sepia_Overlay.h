#pragma once

#include "core/EllipseMask.h"
#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxToolCallback.h"

#include <vector>

class SxBlackAndWhiteButtonSlider;
class SxMainTabComponent;
class SxSlider;

// Base of the soft-glow photo looks. It owns the frame around a look: an
// optional saturation boost, a soft focus outside the spotlight ellipses, a
// white or black vignette, a photo border and a drop shadow on a shrunken
// picture. A look adds one image step (applyLook) between the soft focus and
// the vignette. The brush shows the picture without the look step, so it
// keeps the frame and the soft focus.
//
// The spotlight ellipses, the brush state and the remembered tool belong to
// the family: every object of every look shares them.
class Sepia_Overlay : public Layer, public SxEllipseToolCallback, public SxBrushToolCallback, public SxToolCallback
{
public:
    Sepia_Overlay();
    ~Sepia_Overlay() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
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
    // The look step on effectImage; nothing here.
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

    // The family's shared state.
    static std::vector<EllipseMask>& spotlightEllipses();
    static bool ellipseToolWasActive;

    float strength = 0.15f;
    // Read only by the looks that say so; never saved.
    float glowSize = 0.65f;
    float saturation = 0.0f;
    uint32_t paperColor = 0;
    float vignetteStrength = 0.5f;
    // Stored and randomised only.
    float paperColorFade = 0.0f;
    uint32_t backColor = 0;
    uint32_t borderColor = 0;
    float borderStrength = 0.15f;
    uint32_t shadowColor = 0;
    float shadowStrength = 0.55f;
    float shadowDirection = 0.15f;
    float shadowOffset = 1.0f;
    float focusStrength = 0.15f;

    // The picture with the look and the picture without it.
    SxImageRgbaBytes* effectImage = nullptr;
    SxImageRgbaBytes* restoreImage = nullptr;

    // Controls and tools while they exist.
    SxSlider* strengthSlider = nullptr;
    SxBlackAndWhiteButtonSlider* vignetteSlider = nullptr;
    SxSlider* shadowControl = nullptr;
    juce::Component::SafePointer<SxEllipseTool> ellipseTool;
    EffectBrushPanel brushPanel { EffectBrushState::Family::softGlow };

    static constexpr uint32_t white = 0xffffffffu;
    static constexpr uint32_t black = 0x000000ffu;

protected:
    // The "Adjust" page set up (layout, name, owner, tab button), or null.
    SxMainTabComponent* beginAdjustPage();
    // "vignetteStrengthSlider" with its buttons and tooltips.
    void addVignetteRow(SxMainTabComponent& page);
    // An SxLabelSlider bound to value.
    SxSlider* addSliderRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label, float& value,
                           const juce::String& tooltip);
    // A colour chip slider bound to colour and value.
    SxSlider* addChipRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label,
                         uint32_t& colour, float& value, const juce::String& sliderTooltip,
                         const juce::String& chipTooltip);
    // buildExtraControls, the layout and syncControls.
    void finishAdjustPage(SxMainTabComponent& page);
    // The base page with the strength slider's tooltip replaced.
    void buildSimplePage(const juce::String& strengthTooltip);

    void releaseWorkImages();

    // The tone looks' shared steps: the base reset then their strength and
    // the default tone; the base draws then the strength and a tone of the
    // table (row int(r x 10)); their page with the tone chip on the strength.
    void resetToneLook(uint32_t& sepiaColor, float defaultStrength);
    void randomizeToneLook(uint32_t& sepiaColor, const uint8_t (&tones)[10][3], float scale, float offset);
    void buildToneLookPage(uint32_t& sepiaColor, const juce::String& strengthTooltip);

private:
    static void freeImage(SxImageRgbaBytes*& image);
    void scaleEllipses(const SxImageRgbaBytes* to, const SxImageRgbaBytes* from);
    SxStrokePoint workingImageSize(bool& known) const;
};
