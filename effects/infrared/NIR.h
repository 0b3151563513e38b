#pragma once

#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>

class SxLabelImageListSlider;
class SxMainTabComponent;
class SxThreeImageButton;

// Near-infrared false colour: the photo reduced to two differently mixed
// greys, each equalised locally and toned with its own colour (a main and a
// secondary one), combined through the picture's darkness, with a blown-out
// highlight, detail, dreaminess, contrast and a darkroom grain. Base of the
// extreme style.
class NIR : public Layer, public SxBrushToolCallback
{
public:
    static const char* const grainGroup;
    static const char* const grainThumbnailGroup;

    // The colour pairs of random settings (main, secondary; R, G, B).
    struct TonePair
    {
        int main[3];
        int secondary[3];
    };
    static const TonePair toneColorPairs[11];

    NIR();
    ~NIR() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    juce::Component* buildToolPanel() override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // Loads the named grain when it is not loaded; a name the group cannot
    // give is cleared.
    virtual void loadGrainTexture();
    // Darkens the image outside a centred ellipse by vignetteStrength. Not
    // used by the renders.
    virtual void applyVignette(SxImageRgbaBytes& image);
    // Screens first with second (R, G, B; the alpha of second) and mixes the
    // result into destination by its alpha x amount, over first's size.
    virtual void screenMix(SxImageRgbaBytes& destination, const SxImageRgbaBytes& first,
                           const SxImageRgbaBytes& second, float amount);
    // Never called.
    virtual void spareHook();

    // New random channel mixes (shaped by infraredStyle), blowout and detail.
    void randomizeChannelMix();
    // A random colour pair of the table, perhaps swapped, and new strengths.
    void randomizeColors();

    juce::String grainFileName;
    float grainStrength = 0.0f;
    float preSaturateStrength = 0.35f;
    float redColorOutsideStrength = 0.2f;
    float greenColorOutsideStrength = 0.2f;
    float blueColorOutsideStrength = 0.6f;
    float red2 = 0.2f;
    float green2 = 0.2f;
    float blue2 = 0.6f;
    float contrastOutsideStrength = 0.25f;
    float brightnessStrength = 0.0f;
    float details = 0.8f;
    float dreamy = 0.0f;
    float toneColorStrength = 1.0f;
    float tone2ColorStrength = 1.0f;
    uint32_t toneColor = 0;
    uint32_t toneColor2 = 0;
    int infraredStyle = 1;
    float vignetteStrength = 0.25f;
    SxImageAlphaByte* grainImage = nullptr;
    SxThreeImageButton* randomizeFilterButton = nullptr;
    SxThreeImageButton* randomizeColorsButton = nullptr;
    SxLabelImageListSlider* grainList = nullptr;

protected:
    void releaseGrainImage();
    // The render of the family; the extreme style saturates twice in place of
    // the channel-weighted saturation, screens twice at full strength and
    // always sharpens for contrast.
    void renderNearInfrared(LayerRenderContext* context, bool extreme);

private:
    SxThreeImageButton* addRandomButton(SxMainTabComponent* page, const juce::String& caption,
                                        const juce::String& tooltip);
};
