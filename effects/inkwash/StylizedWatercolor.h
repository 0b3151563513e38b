#pragma once

#include "imaging/SelectMaskData.h"
#include "layers/Layer.h"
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
class StylizedWatercolor : public Layer,
                           public SxBrushToolCallback,
                           public SxUIComponentCallback,
                           public SelectiveMaskDelegate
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

    float overallStrength = 1.0f;
    int backgroundStyleMode = 1;
    uint32_t backgroundColor = 0xFFFFFFFFu;
    uint32_t backgroundPaperColor = 0xFFFFFFFFu;
    float backgroundPaperTintStrength = 0.0f;
    float edgeCanvasTexture = 0.125f;
    uint32_t canvasColor = 0xFFFFFFFFu;
    juce::String edgeFileName;
    juce::String borderFileName;
    int mInsideColor = 0;
    float mWetEdge = 0.0f;
    float mEdge = 0.25f;
    float paintFill = 0.25f;
    float paintSize = 0.5f;
    float mVariation = 0.125f;
    float mStrength = 0.75f;
    float mOutline = 0.45f;
    float mOutlineDetail = 0.5f;
    float mOutlineThreshold = 0.5f;
    float hueShift = 0.5f;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.9f;
    float saturation = 0.25f;
    SelectMaskData selectiveMask;

    // The wizard last opened while it is alive; it belongs to its slide-in panel.
    juce::Component::SafePointer<SelectiveMaskWizard> maskWizard;
    PaperChoiceUI* paperChoicePanel = nullptr;
    SxLabelImageList* borderList = nullptr;
    SxImageAlphaByte* inkMask = nullptr;
    SxImageRgbaBytes* paintLayer = nullptr;
    SxImageRgbaBytes* paperImage = nullptr;
    SxImageRgbaBytes* borderImage = nullptr;

protected:
    // The "Adjust" page; row 9 is the colour shift here and the vibrancy in
    // the abstract style.
    void buildAdjustPage(bool vibrancyRow);
    // Opens the selective-mask wizard over the first page with a copy of the mask.
    void openMaskWizard();
    // The shared opening of both renders: the base body, the textures, the
    // photo into the output and the paint area from its grey; false when
    // there is nothing to render.
    bool beginRender(LayerRenderContext* context, SxImageAlphaByte& area);
    // Background, photo transparency and canvas toning into the output.
    void paintBackground(SxImageRgbaBytes& out, const SxImageRgbaBytes& source);
    // The seeded marks drawn with the multiply brush onto paintLayer (seeded
    // before); the hue step runs when hueShift is set.
    void paintMarks(float scale, bool hueStep);
    // The ink mask (rebuilt when missing) multiplies the ink colour into out.
    void applyInk(SxImageRgbaBytes& out, const LayerRenderContext& context);
    void releaseTextures();
    void releaseInkMask();
    void releasePaintLayer();
    SxMainTabComponent* adjustPage() const;

    // Serialises the renders of this style (not of the abstract one).
    static std::mutex renderLock;
};

// The marks of the ink-wash styles on a W x H picture at the given scale,
// drawn from the toolkit generator after seeding (owned by the caller).
std::vector<Sprite*> layOutInkWashMarks(const SpriteSheet& sheet, int width, int height, float scale, float paintSize,
                                        float paintFill, float variation);
