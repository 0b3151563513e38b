#pragma once

#include "effects/rain/RainScreen.h"
#include "ui/PresetImageListCallback.h"

#include <atomic>
#include <memory>

class Vintage;

// The rain look finished as an old print: a private vintage layer renders
// over the rain, clouds and vignette. Its look comes from the vintage
// style's presets, picked in a two-column list on the page; the rain's tone
// colour and strength are the vintage age colour and strength.
class VintageRain : public RainScreen, public PresetImageListCallback
{
public:
    VintageRain();
    ~VintageRain() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void render(LayerRenderContext* context) override;

    void presetChosen(const juce::File& presetFile) override;
    void previewsNeeded(const juce::File& presetFile) override;

    // Loads a vintage preset file into the vintage layer (an empty path loads
    // an empty legacy list) and takes its age colour and strength as the tone.
    virtual void applyVintagePreset(const juce::String& path);
    // Renders the vintage layer over the image, in place.
    virtual void applyVintage(SxImageRgbaBytes& image, LayerRenderContext* context);

    // Every "*.pre" in the vintage style's preset folder and its sub-folders,
    // in the order the search finds them.
    juce::Array<juce::File> listVintagePresetFiles() const;

    // The private vintage layer (owned).
    std::unique_ptr<Vintage> vintageLayer;
    // The page's thumbnail list (owned by the page's panel), or null.
    juce::Component* vintagePresetList = nullptr;

protected:
    // Also hands the tone to the vintage layer as its age colour and
    // strength and publishes the vintage layer's settings.
    void publishSettings() override;

private:
    // File int(r x n) of the vintage presets, or an empty path past the end.
    void applyRandomVintagePreset();
    // The vintage layer at full image age and texture, tinted with the tone.
    void settleVintageLayer();

    // installFactoryPresets' last steps: a random vintage preset, settled.
    void settleOnRandomVintagePreset();

    // The thread that edits the settings (the vintage layer's too).
    const juce::Thread::ThreadID ownerThread = juce::Thread::getCurrentThreadId();
    // Cleared on destruction; a settle posted from the installer's thread checks it.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
