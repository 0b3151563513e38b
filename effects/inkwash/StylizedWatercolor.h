#pragma once

#include "core/SxSmartPtr.h"
#include "effects/inkwash/InkWashSettings.h"
#include "effects/inkwash/InkWashTextures.h"
#include "imaging/SelectMaskData.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/SelectiveMaskDelegate.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxUIComponentCallback.h"

#include <cstdint>
#include <mutex>

class PaperChoiceUI;
class SelectiveMaskWizard;
class SpriteSheet;
class Sprite;
class SxLabelImageList;
class SxMainTabComponent;

// Ink-wash watercolour: coloured brush marks from a sprite atlas laid over a
// paper or a plain colour, let through only in a tonal band of the photo (or
// the whole picture, or the user's selective mask), with ink outlines and
// dark-area ink in an ink colour, mixed with the photo by the overall strength.
//
// The settings are the fields of InkWashSettings, edited on the message
// thread; a render reads the copy it took when it started (rendered()). The
// ink mask, paper and border slots change under the settings lock only; a
// render holds its own references to what it uses.
class StylizedWatercolor : public Layer,
                           public SxBrushToolCallback,
                           public SxUIComponentCallback,
                           public SelectiveMaskDelegate,
                           public InkWashSettings
{
public:
    static const char* const backgroundsGroup;
    static const char* const backgroundThumbnailsGroup;
    static const char* const bordersGroup;
    static const char* const borderThumbnailsGroup;
    static const char* const generalGroup;
    static const char* const atlasGroup;

    StylizedWatercolor();
    ~StylizedWatercolor() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& lines) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    void selectiveMaskApplied(const SelectMaskData& data) override;
    void selectiveMaskOptionsApplied(const SelectiveMaskOptions& options) override;
    void selectiveMaskClosed() override;
    void selectiveMaskControlChanged(juce::Component* control) override;

    // Shows the rows that belong to the colour area; animated over 400 ms
    // unless immediate.
    virtual void updateControlVisibility(bool immediate);
    virtual void reservedHook1();
    virtual void applySelectiveMask(const SelectMaskData& data);
    virtual void closeSelectiveMask();
    // Loads paperImage and borderImage by name when missing.
    virtual void loadTextures();
    virtual void reservedHook2();
    // inkMask at the source's size: outlines found at about 3000 pixels on the
    // long side, the border's outline and the dark-area fill screened in.
    virtual void buildInkMask(const LayerRenderContext& context);
    // Replaces the photo's grey in mask by the paint area of mInsideColor.
    virtual void buildAreaMask(SxImageAlphaByte& mask, const LayerRenderContext& context);

    // The wizard last opened while it is alive; it belongs to its slide-in panel.
    juce::Component::SafePointer<SelectiveMaskWizard> maskWizard;
    PaperChoiceUI* paperChoicePanel = nullptr;
    SxLabelImageList* borderList = nullptr;
    SxRef<SxImageAlphaByte> inkMask;
    SxRef<SxImageRgbaBytes> paintLayer;
    SxRef<SxImageRgbaBytes> paperImage;
    SxRef<SxImageRgbaBytes> borderImage;

    // Reset, randomise, save and load of the settings, and their slider rows.
    static const stylesettings::Table<InkWashSettings>& settingsTable();
    // The ink colour and strength, the canvas colour and the vibrancy, saved
    // after "hueShift".
    static const stylesettings::Table<InkWashSettings>& inkSettingsTable();

protected:
    // The settings of the running render; outside a render the edited ones.
    const InkWashSettings& rendered() const { return insideRender ? renderSettings : *this; }
    // Hands the edited settings to later renders.
    void publishSettings();
    // The "Adjust" page; row 9 is the colour shift here and the vibrancy in
    // the abstract style.
    void buildAdjustPage(bool vibrancyRow);
    // Opens the selective-mask wizard over the first page with a copy of the mask.
    void openMaskWizard();
    // The shared opening of both renders: the base body and the settings
    // taken; false when there is nothing to render.
    bool beginRenderSettings(LayerRenderContext* context);
    // beginRenderSettings, then the textures, the photo into the output and
    // the paint area from its grey.
    bool beginRender(LayerRenderContext* context, SxImageAlphaByte& area);
    // Loads the paper (else the border) into the render's references when
    // missing: the named entry, or the group's first one when it fails.
    void loadTextureSlot(bool paper);
    // Background, photo transparency and canvas toning into the output.
    void paintBackground(SxImageRgbaBytes& out, const SxImageRgbaBytes& source);
    // The seeded marks drawn with the multiply brush onto paintLayer (seeded
    // before); the hue step runs when hueShift is set. True when the marks of
    // the last layout were used again.
    bool paintMarks(float scale, bool hueStep);
    // The ink mask (rebuilt when missing) multiplies the ink colour into out.
    void applyInk(SxImageRgbaBytes& out, const LayerRenderContext& context);
    // The ink mask rebuilt when missing or of another size than the source.
    void readyInkMask(const LayerRenderContext& context);
    void releaseTextures();
    void releaseInkMask();
    void releasePaintLayer();
    // The render's references released.
    void endRender();
    // Ends the render on every way out of it, a cancelled one included.
    struct RenderScope
    {
        StylizedWatercolor& style;
        ~RenderScope() { style.endRender(); }
    };
    SxMainTabComponent* adjustPage() const;

    // Serialises the renders of this style (not of the abstract one).
    static std::mutex renderLock;

    // The fibres and the brush atlas, decoded once for the layer.
    InkWashTextures textures;

private:
    // Takes the settings and the slots' images for a render.
    void takeSettings();
    // buildInkMask inside a render.
    void makeInkMask(const LayerRenderContext& context);

    // Guards the published settings, the slots and their generations.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<InkWashSettings> settingsSnapshot;
    uint32_t inkGeneration = 0, paperGeneration = 0, borderGeneration = 0;
    // Render thread: the settings, references and generations it took, and
    // the marks of the last layout (drawn onto white) with what they depend on.
    InkWashSettings renderSettings;
    SxRef<SxImageAlphaByte> heldInk;
    SxRef<SxImageRgbaBytes> heldPaper, heldBorder;
    uint32_t inkTakenAt = 0, paperTakenAt = 0, borderTakenAt = 0;
    bool insideRender = false;
    struct MarksKey
    {
        int width = 0, height = 0;
        float scale = 0.0f, paintSize = 0.0f, paintFill = 0.0f, variation = 0.0f, hueShift = 0.0f;
        bool hueStep = false;
        bool operator==(const MarksKey& other) const;
    };
    MarksKey marksKey;
    SxRef<SxImageRgbaBytes> keptMarks;
    int64_t randomStateAfterMarks = 0;
    // The paper of the last background, fitted to the output and tinted,
    // with the paper and the settings it was made from (render thread).
    struct FittedPaper
    {
        SxRef<SxImageRgbaBytes> paper, fitted;
        uint32_t colour = 0;
        float tint = 0.0f;
    };
    FittedPaper fittedPaper;
};

// The marks of the ink-wash styles on a W x H picture at the given scale,
// drawn from the toolkit generator after seeding (owned by the caller).
std::vector<Sprite*> layOutInkWashMarks(const SpriteSheet& sheet, int width, int height, float scale, float paintSize,
                                        float paintFill, float variation);
