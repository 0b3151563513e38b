#pragma once

#include "core/EllipseMask.h"
#include "core/SxImageAlphaByte.h"
#include "effects/blackwhite/BlackWhiteSettings.h"
#include "effects/blackwhite/BlackWhiteSpotlights.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/SxEllipseToolCallback.h"
#include "ui/SxToolCallback.h"

#include <cstdint>
#include <vector>

class SxEllipseTool;
class SxImageButton;
class SxLabelImageListSlider;
class SxMainTabComponent;
class SxNegativeToOneLabelSlider;
class SxRGBSlider;

// A black-and-white picture through an adjustable red/green/blue mix, with an
// optional colour tone, brightness, contrast, softening or sharpening and a
// darkroom grain, darkened around up to four soft elliptical spotlights that
// the user places with the spotlight tool. One implementation of the family:
// its kind chooses the names, the reset values, the second draws, the
// "Darken"/"Brighten" row and the grey steps of the render.
//
// The settings are the fields of BlackWhiteSettings, edited on the message
// thread; a render reads the copy it took when it started. The spotlights
// live in one list shared by every layer of the family (BlackWhiteSpotlights);
// a copy that renders a preset thumbnail works on a list of its own. The
// spotlight tool, the buttons and the loads change the lists on the message
// thread under the family's spotlight lock; a render works on a copy taken
// under it.
class BlackWhite : public Layer, public SxEllipseToolCallback, public SxToolCallback, public BlackWhiteSettings
{
public:
    explicit BlackWhite(BlackWhiteKind kind = BlackWhiteKind::blackWhite);
    ~BlackWhite() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    void resetShapes() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    int getMainTabCount() const override;
    bool usesScrollingTabPages() const override;
    bool handleKeyPress(const juce::KeyPress& key) override;
    // The spotlight tool (null while the controls do not exist).
    SxTool* getDefaultTool() override;
    void buildControls() override;
    juce::Component* buildToolPanel() override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void releaseControls() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void installFactoryPresets() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    // image: the working image; settings: the full-size image.
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // The spotlight tool's list: always the shared one.
    void ellipsesChanged() override;
    std::vector<EllipseMask>* getEllipses() override;
    juce::CriticalSection* getEllipsesLock() override;

    void toolControlChanged(juce::Component* control) override;
    void toolActivationChanged(juce::Component* tool, bool active) override;

    // "Adjust", "Filter", "Grain" for 0, 1, 2; empty otherwise.
    virtual juce::String getTabTitle(int index) const;
    // Clears the selection flag of every spotlight of the current list.
    virtual void deselectSpotlights();
    // Refreshes the controls, records an undo step and asks for a render.
    virtual void notifySpotlightsChanged();
    virtual std::vector<EllipseMask>* getSharedSpotlights();
    // The list this layer works on: its own list for a preset-thumbnail copy,
    // else the shared one.
    virtual std::vector<EllipseMask>* getSpotlights();
    // Loads the grain entry into grainImage when it is not loaded; a name the
    // group cannot give is emptied.
    virtual void loadGrainTexture();
    // Darkens the output outside the spotlights.
    virtual void applySpotlights(LayerRenderContext* context);
    // Adds the stretched grain texture to the output.
    virtual void applyGrain(LayerRenderContext* context);

    // A selected spotlight centred on the working image and covering it, turned
    // by a small random angle unless the application runs for a hosting
    // application of kind 7.
    EllipseMask makeDefaultSpotlight();

    // A stored grain name without a ".jpg" or ".png" ending (any letter case).
    static juce::String grainEntryName(const juce::String& storedName);

    // Save, load and reset of the kind's settings, and their plain slider rows.
    static const stylesettings::Table<BlackWhiteSettings>& settingsTable(BlackWhiteKind kind);

    const BlackWhiteKind kind;

    // Under the grain lock: a render that cannot load it empties it.
    juce::String grainFileName;
    // The decoded grain texture, or null.
    SxRef<SxImageAlphaByte> grainImage;
    std::vector<EllipseMask> ownSpotlights;
    bool usesOwnSpotlights = false;
    // Scratch spotlight of the render.
    EllipseMask workSpotlight;

    // Controls, valid while they exist (owned by their page and the tool panel).
    SxRGBSlider* rgbSlider = nullptr;
    SxNegativeToOneLabelSlider* brightnessSlider = nullptr;
    SxNegativeToOneLabelSlider* blurSlider = nullptr;
    SxLabelImageListSlider* grainList = nullptr;
    juce::Component::SafePointer<SxEllipseTool> spotlightTool;
    juce::Component::SafePointer<SxImageButton> addSpotlightButton;
    juce::Component::SafePointer<SxImageButton> deleteSpotlightButton;

    // The resource groups of the grain textures and their thumbnails.
    static const char* const grainGroup;
    static const char* const grainThumbnailGroup;

protected:
    // The settings of a step: the running render's, or, called outside a
    // render, the settings as they are now.
    const BlackWhiteSettings& stepSettings();

    void releaseGrainImage();
    // Releases the texture and takes another grain name.
    void chooseGrain(const juce::String& name);
    juce::String currentGrainName();

private:
    // The reset values and draws of the kind; resetFrame and drawFrame are
    // the plain style's own.
    void resetFrame();
    void drawFrame();
    // The tone, the mix, the black-and-white strength and the contrast, drawn
    // in that order.
    void drawToneMixAndContrast();
    // The draws the variants repeat after the plain style's.
    void redrawVariantValues();
    void publishSettings();
    void takeSettings();

    // The page "Adjust" with every row but, for the Stormtone kind, the
    // "Darken"/"Brighten" row.
    void buildAdjustPage();

    // Render steps on the output with the settings taken.
    const SxImageRgbaBytes* startRender(LayerRenderContext* context);
    void mixOutputToGrey(float red, float green, float blue);
    void toneOutput();
    void adjustOutputBrightnessContrast();
    // The output becomes an unsharp mask of itself against a box of 140 x scale
    // (scratch takes the old output).
    void sharpenOutputLocally(SxImageRgbaBytes& scratch, float scale, float amount);
    // The kind's grey steps between the copy of the source and the spotlights.
    // The scratch image it leaves is the one the finish uses.
    SxRef<SxImageRgbaBytes> renderGrey(const SxImageRgbaBytes& source, float scale);
    // Spotlights, soften or sharpen, grain, and the source's transparency.
    void finishRender(LayerRenderContext* context, const SxImageRgbaBytes& source, SxImageRgbaBytes& scratch);

    // The working image's size (width, height), or a 1000 x 1000 frame when no
    // image is open.
    SxStrokePoint workingImageSize() const;
    void mapSpotlights(std::vector<EllipseMask>& list, const SxStrokePoint& to, const SxStrokePoint& from);
    // The current list emptied, then one default spotlight.
    void restartSpotlights();
    void readSpotlights(const SxPropertySet& set);
    void writeSpotlights(SxPropertySet& set);
    void deleteSpotlightTool();

    // Guards grainImage and grainFileName between the render and the message thread.
    juce::CriticalSection grainLock;
    // Guards the published settings.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<BlackWhiteSettings> settingsSnapshot;
    // A render is running (render thread).
    bool insideRender = false;
};
