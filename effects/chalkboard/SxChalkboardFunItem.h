#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "tools/SxFunItem.h"
#include "ui/GenericImageListCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class ChalkboardEffect;
class SxBrush;
class SxColorChipImageListSlider;
class SxImageButton;
class SxLayoutController;
struct LayerRenderContext;

// A clip-art picture placed on the chalkboard and drawn in chalk: its grey
// values become chalk density with a soft edge line. The item keeps the chalk
// masks it prepares for the effect's render, the colour and erase paint
// brushed onto it (item-space images that follow the box), and its chalk
// settings. The effect owns the item and sets ownerEffect.
class SxChalkboardFunItem : public SxFunItem,
                            public GenericImageListCallback,
                            public juce::Slider::Listener,
                            public juce::Button::Listener
{
public:
    SxChalkboardFunItem();
    ~SxChalkboardFunItem() override;

    void copyFrom(SxFunItem* other) override;
    SxFunItem* createInstance() override;
    // The chalk items show their controls in the effect's page, never in a
    // call-out: only the corners are updated.
    void buildEditPanel() override;
    // Builds the control panel into parent once; later calls show it again.
    virtual void buildItemControls(juce::Component* parent);
    void buttonClicked(juce::Button* button) override;
    void itemClicked(const juce::MouseEvent&) override {}
    virtual void refreshItemControls();
    void controlChanged(juce::Component* control) override;
    void editPanelClosed() override {}
    void load(const SxPropertySet& set) override;
    void save(SxPropertySet& set) override;
    juce::String getTypeName() override { return "ChalkboardFunItem"; }
    void sliderValueChanged(juce::Slider* slider) override;
    void imageListItemChosen(GenericImageList* list, int index) override;

    virtual void ensureChalkImages();
    // Rebuilds chalkMask and outlineMask for the render scale of context.
    virtual void prepareChalk(LayerRenderContext* context);
    virtual void chalkPrepared(LayerRenderContext*) {}
    virtual void stampEraseDab(const SxStrokePoint& point, SxBrush* brush, uint8_t coverage, bool flag);
    virtual void stampColorDab(const SxStrokePoint& point, SxBrush* brush, uint32_t colour, bool erase);
    virtual void stampDabIntoImage(SxImageRgbaBytes* target, const SxStrokePoint& point, uint32_t colour,
                                   SxBrush* brush, bool erase);
    virtual void clearColorPaint();
    virtual void clearEraseMask();
    // chalkMask, else a grey mask of the placement image kept as chalkMask,
    // else null.
    virtual SxImageAlphaByte* getChalkMask();
    virtual void randomizeItem();

    // Mirrors the placement image and the four chalk images in place.
    void flipImages(bool horizontal);
    // The control panel (null until built).
    SxComponent* getItemPanel() const { return itemPanel; }
    // Deletes the control panel with its children.
    void deleteItemPanel();
    // Forgets the control panel without deleting it.
    virtual void forgetItemPanel();

    // Not owned.
    ChalkboardEffect* ownerEffect = nullptr;
    SxRef<SxImageAlphaByte> chalkMask;
    SxRef<SxImageAlphaByte> outlineMask;
    SxRef<SxImageRgbaBytes> colorPaintImage;
    SxRef<SxImageAlphaByte> eraseMask;
    bool flippedH = false;
    bool flippedV = false;
    bool savePlacementImageToPreset = true;
    // Packed: alpha in the lowest byte, then red, green, blue.
    juce::uint32 chalkColor = 0xFFFFFFFFu;
    float chalkColorStrength = 0.5f;
    juce::String shadingTextureFileName;
    SxColorChipImageListSlider* colorControl = nullptr;
    SxStrokePoint textureOffset;
    float textureRotation = 0.0f;
    bool needsChalkUpdate = true;
    SxImageButton* flipHorizontalButton = nullptr;
    SxImageButton* flipVerticleButton = nullptr;
    SxImageButton* rotateRightButton = nullptr;

protected:
    // The control panel: the toolbar, the three buttons and a layout holding
    // the colour control; the layout is returned for the image item's rows.
    SxLayoutController* buildBasePanel(juce::Component* parent, int gap, const juce::String& listTitle);
    // The colour control bound to this item's chalk colour and strength.
    SxColorChipImageListSlider* makeColorControl(const juce::String& listTitle);
    // Decodes a memory-block text (count, dot, 6-bit characters) into an image.
    static SxImageRgbaBytes* decodeEmbeddedImage(const juce::String& text);
    static juce::String encodeEmbeddedImage(const SxImageRgbaBytes& image, bool png);
    // Visits the pixels (j, i) of a w x h item-space image under the brush's
    // dab centred at point (image coordinates), with the dab value (> 0).
    void forEachDabPixel(int w, int h, const SxStrokePoint& point, SxBrush* brush,
                         const std::function<void(int j, int i, int value)>& visit);
    // Re-renders the item's rectangle of the preview.
    void renderItemRegion();
    // Gives the item blank paint images where it has none (a square erase
    // mask of eraseMaskSide): a render does so for an item never drawn, while
    // the message thread may save the item.
    void ensurePaintImages(int eraseMaskSide);

    SxComponent* itemPanel = nullptr;

private:
    // Guards colorPaintImage and eraseMask being set by a render against
    // save() reading them.
    juce::CriticalSection paintImagesLock;
};
