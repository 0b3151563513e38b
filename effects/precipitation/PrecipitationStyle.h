#pragma once

#include "core/SxSmartPtr.h"
#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

class SxImageAlphaByte;
class SxLabelImageListSlider;
class SxMainTabComponent;

// What the rain and the snow styles share beside their settings: the brush
// strip of their family, the two pictures a render leaves (with the fall and
// without it) that brushing mixes, the "Adjust" page's frame, and the way a
// render takes its settings.
//
// The settings are edited on the message thread and published to the
// snapshots the style registers; a render reads the copies it took when it
// started. Renders hold the style's render lock from start to end; the
// message thread frees the render caches and pictures only under it.
class PrecipitationStyle : public Layer, public SxBrushToolCallback
{
public:
    explicit PrecipitationStyle(EffectBrushState::Family family);
    ~PrecipitationStyle() override;

    juce::Component* buildToolPanel() override;
    // The brush strip's teardown, then the base behaviour.
    void releaseControls() override;
    int getMainTabCount() const override { return 0; }
    // The brush strip's controls there; any other: publish, syncControls,
    // the owner's notification and a render request.
    void controlChanged(juce::Component* control) override;
    bool handleKeyPress(const juce::KeyPress& key) override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    // The re-composite of the two pictures through the family brush mask.
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;

    SxImageAlphaByte* getBrushMask() override;
    // The family brush mask.
    virtual SxImageAlphaByte* brushMask();

    EffectBrushPanel brushPanel;

protected:
    // The two pictures of a render: with the fall, and without it (freed by
    // the derived style's destructor through freePictures).
    void usePictures(SxRef<SxImageRgbaBytes>& withFall, SxRef<SxImageRgbaBytes>& withoutFall);
    // Both pictures zero-filled at the size when missing or of another size
    // (the one without the fall first).
    void remakePictures(int width, int height);
    void freePictures();
    // The family brush mask replaced by a zero-filled one of the image's size.
    void replaceBrushMask(const SxImageRgbaBytes* image);

    // Frees an image that renders use, after any running render.
    template <typename Image>
    void freeUnderRenderLock(SxRef<Image>& image);
    juce::CriticalSection& getRenderLock() const { return renderLock; }

    // Settings copies a render takes; publishSettings after every edit on the
    // message thread.
    void addSnapshot(stylesettings::SnapshotSource& snapshot) { snapshots.add(snapshot); }
    virtual void publishSettings();
    // At the start of a render, under the render lock.
    void takeSettings();
    // A step called outside a render takes the settings first.
    void takeSettingsOutsideRender();
    bool isRendering() const { return insideRender; }
    juce::SpinLock& getSettingsLock() { return settingsLock; }

    // The page's frame: base page, "Adjust", owner, tab images, layout 5 and 3.
    SxMainTabComponent* beginAdjustPage(const char* tabImage, const char* pressedTabImage);
    // A texture list row with its strength slider; the style listens to both.
    SxLabelImageListSlider* textureRow(const char* name, const char* label, float& value, const char* thumbnails,
                                       const char* title, const char* sliderTooltip, const char* listTooltip);

    // Marks the running render (under the render lock).
    class RenderScope
    {
    public:
        explicit RenderScope(PrecipitationStyle& style);
        ~RenderScope();

    private:
        PrecipitationStyle& style;
        const juce::ScopedLock held;
        const bool wasRendering;
    };

private:
    mutable juce::CriticalSection renderLock;
    juce::SpinLock settingsLock;
    stylesettings::SnapshotGroup snapshots;
    bool insideRender = false;
    SxRef<SxImageRgbaBytes>* withPicture = nullptr;
    SxRef<SxImageRgbaBytes>* withoutPicture = nullptr;
};

template <typename Image>
void PrecipitationStyle::freeUnderRenderLock(SxRef<Image>& image)
{
    SxRef<Image> old;
    {
        const juce::ScopedLock held(renderLock);
        old = std::move(image);
    }
}
