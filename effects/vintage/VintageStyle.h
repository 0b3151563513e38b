#pragma once

#include "effects/vintage/VintageSettings.h"
#include "effects/vintage/VintageStyleParts.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

class SxLabelImageList;
class SxLabelImageListWithColorPickerInImageList;

// The vintage print of the three vintage styles, which differ only by their
// kind (Vintage, Antique, Faded): the photograph, toned with an age colour,
// laid into a worn-paper texture and faded into it towards its edges, an
// optional old border over a background colour, and film grain. Antique and
// Faded add a paper tint; Antique chooses how the photograph merges into the
// paper, Faded softens it.
//
// The settings are the fields of VintageSettings, edited on the message
// thread; a render reads the copy it took when it started.
class VintageStyle : public Layer, public SxBrushToolCallback, public VintageSettings
{
public:
    explicit VintageStyle(vintageparts::Kind kind);
    ~VintageStyle() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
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

    // Loads the textures for a render; the scale is not used.
    virtual void loadTextures(float scale);
    // Nothing calls it.
    virtual void unusedHook() {}

    // Reset, randomise, save and load of the kind's settings, and their slider
    // rows (Antique and Faded have the paper tint).
    static const stylesettings::Table<VintageSettings>& settingsTable(vintageparts::Kind kind);

    const vintageparts::Kind kind;

    // The textures kept between renders (under the settings lock); the grain
    // belongs to the render.
    SxRef<SxImageRgbaBytes> overlayImage;
    SxRef<SxImageRgbaBytes> borderImage;
    SxRef<SxImageAlphaByte> grainMask;

    SxLabelImageList* overlayList = nullptr;
    SxLabelImageListWithColorPickerInImageList* borderList = nullptr;

private:
    // Drops the kept overlay and border (message thread), after the settings
    // that name them were published.
    void dropTextures();
    vintageparts::Textures renderTextures();

    // Guards the published settings, the two kept textures and their generation.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<VintageSettings> settingsSnapshot;
    uint32_t textureGeneration = 0;
    // The running render's references and the generation it started at (render thread).
    SxRef<SxImageRgbaBytes> renderOverlay;
    SxRef<SxImageRgbaBytes> renderBorder;
    uint32_t texturesTakenAt = 0;
};
