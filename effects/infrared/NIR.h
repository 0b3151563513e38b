#pragma once

#include "core/SxImageAlphaByte.h"
#include "effects/infrared/NIRSettings.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>

class SxLabelImageListSlider;
class SxMainTabComponent;
class SxThreeImageButton;

// Near-infrared false colour: the photo reduced to two differently mixed
// greys, each equalised locally and toned with its own colour (a main and a
// secondary one), combined through the picture's darkness, with a blown-out
// highlight, detail, dreaminess, contrast and a darkroom grain. One
// implementation of the family: the extreme kind saturates twice, screens
// twice at full strength and always sharpens for contrast.
//
// The settings are the fields of NIRSettings, edited on the message thread; a
// render reads the copy it took when it started.
class NIR : public Layer, public SxBrushToolCallback, public NIRSettings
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

    explicit NIR(NIRKind kind = NIRKind::nir);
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

    // Reset, save and load of the settings saved before "infraredStyle" and
    // of the one after it, and their plain slider rows.
    static const stylesettings::Table<NIRSettings>& settingsTable();
    static const stylesettings::Table<NIRSettings>& trailingTable();

    const NIRKind kind;

    // Under the grain lock: a render that cannot load it empties it.
    juce::String grainFileName;
    SxRef<SxImageAlphaByte> grainImage;
    SxThreeImageButton* randomizeFilterButton = nullptr;
    SxThreeImageButton* randomizeColorsButton = nullptr;
    SxLabelImageListSlider* grainList = nullptr;

protected:
    void releaseGrainImage();

private:
    void publishSettings();
    // The grain of a render (null when none loads).
    SxRef<SxImageAlphaByte> takeGrain();

    SxThreeImageButton* addRandomButton(SxMainTabComponent* page, const juce::String& caption,
                                        const juce::String& tooltip);

    // Guards grainImage and grainFileName between the render and the message thread.
    juce::CriticalSection grainLock;
    // Guards the published settings.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<NIRSettings> settingsSnapshot;
};
