/*
 * Keeps the state of a chalk item: its picture, the chalk and outline masks derived from it, a
 * colour paint image and an erase mask, along with its edit panel and preset entries. prepareChalk
 * builds the two masks at a size taken from the item's scale, and brush dabs go through
 * forEachDabPixel into the paint image or the erase mask. The button, control and list handlers
 * call ChalkboardEffect::holdRenders before they change the item, then ask for a new preview or
 * mark the chalk for an update. Missing paint images are made under paintImagesLock, which save
 * also takes.
 */
#include "effects/chalkboard/SxChalkboardFunItem.h"

#include "core/Helpers.h"
#include "core/ImageBridges.h"
#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "imaging/Edges.h"
#include "imaging/RandomNumbers.h"
#include "imaging/SxBrush.h"
#include "layers/LayerAppServices.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLayoutController.h"
#include "ui/SxUpdateComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Embedded pictures larger than this on a side are not decoded.
constexpr int kMaxEmbeddedSide = 16384;

// Works in place. A vertical flip swaps rows for the upper half alone: with 5 rows, 0 and 4, then
// 1 and 3, change places and row 2 stays. Going through all the rows would swap each pair back.
void flipMask(SxImageAlphaByte* mask, bool horizontal)
{
    if (mask == nullptr || mask->data == nullptr)
        return;
    const int w = mask->width, h = mask->height;
    if (horizontal)
    {
        for (int y = 0; y < h; ++y)
            std::reverse(mask->rowPointer(y), mask->rowPointer(y) + w);
        return;
    }
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(mask->rowPointer(y), mask->rowPointer(y) + w, mask->rowPointer(h - 1 - y));
}

SxRef<SxImageAlphaByte> copyOf(const SxRef<SxImageAlphaByte>& mask)
{
    return SxRef<SxImageAlphaByte>(mask != nullptr ? new SxImageAlphaByte(*mask) : nullptr);
}

int nearest(double v)
{
    return (int) std::lround(v);
}
}

SxChalkboardFunItem::SxChalkboardFunItem()
{
    const float r1 = randomFloat();
    const float r2 = randomFloat();
    textureOffset = SxStrokePoint(150.0f * r1, 150.0f * r2);
    const float r3 = randomFloat();
    // The whole part of 4 * r3 picks a quarter turn, less 45 degrees: 0.6 gives 2.4, cut to 2, so
    // 180 - 45 = 135 degrees.
    textureRotation = (float) ((double) (int) (4.0f * r3) * kPi / 2.0 - kPi / 4.0);
    hasEditButton = true;
    hasEditPanel = false;
}

// From here deleteItemPanel reaches this class's forgetItemPanel, not an override. A derived class
// with more panel pointers must therefore call it in its own destructor, after which this call
// finds no panel.
SxChalkboardFunItem::~SxChalkboardFunItem()
{
    chalkMask.reset();
    outlineMask.reset();
    colorPaintImage.reset();
    eraseMask.reset();
    deleteItemPanel();
}

// Takes ownership of the panel and clears the pointers before the teardown starts, so code reached
// during it finds no control being deleted. The children are deleted explicitly because a
// juce::Component does not delete them itself.
void SxChalkboardFunItem::deleteItemPanel()
{
    if (itemPanel == nullptr)
        return;
    const std::unique_ptr<juce::Component> panel(itemPanel);
    forgetItemPanel();
    if (auto* parent = panel->getParentComponent())
        parent->removeChildComponent(panel.get());
    panel->deleteAllChildren();
}

void SxChalkboardFunItem::forgetItemPanel()
{
    itemPanel = nullptr;
    colorControl = nullptr;
    flipHorizontalButton = flipVerticleButton = rotateRightButton = nullptr;
    editorControls.clear();
}

void SxChalkboardFunItem::copyFrom(SxFunItem* other)
{
    SxFunItem::copyFrom(other);
    auto* source = dynamic_cast<SxChalkboardFunItem*>(other);
    if (source == nullptr || source == this)
        return;
    ownerEffect = source->ownerEffect;
    chalkMask = copyOf(source->chalkMask);
    outlineMask = copyOf(source->outlineMask);
    eraseMask = copyOf(source->eraseMask);
    colorPaintImage.reset(source->colorPaintImage != nullptr ? source->colorPaintImage->clone() : nullptr);
    // Set whatever the source had, so the copy writes its picture into a preset.
    savePlacementImageToPreset = true;
    chalkColor = source->chalkColor;
    chalkColorStrength = source->chalkColorStrength;
    shadingTextureFileName = source->shadingTextureFileName;
    needsChalkUpdate = source->needsChalkUpdate;
    flippedH = source->flippedH;
    flippedV = source->flippedV;
}

SxFunItem* SxChalkboardFunItem::createInstance()
{
    return new SxChalkboardFunItem();
}

void SxChalkboardFunItem::buildEditPanel()
{
    updateCorners();
}

// The control receives the addresses of chalkColor and chalkColorStrength, so it must not outlive
// the item. controlChanged tests for the name chalkColorPicker, so the two must stay the same.
SxColorChipImageListSlider* SxChalkboardFunItem::makeColorControl(const juce::String& listTitle)
{
    auto* control = new SxColorChipImageListSlider("chalkColorPicker", nullptr, "Chalk Color", &chalkColor,
                                                   "Chalkboard-Thumbnail_Textures2", listTitle, false);
    control->setValuePointer(&chalkColorStrength);
    control->slider->addListener(this);
    control->controlCallback = this;
    if (control->imageList != nullptr)
    {
        control->imageList->listener = this;
        if (auto* toggle = control->imageList->getToggleButton())
            toggle->setTooltip("Choose a shading style for the chalk.");
    }
    control->slider->setTooltip("Adjust the strength of the chalk.");
    control->selectImageByName(shadingTextureFileName);
    editorControls.push_back(control);
    return control;
}

// Needs a parent, and no panel may exist yet because itemPanel is overwritten. The layout is
// returned before its controls are placed, so a caller can add more and must then call
// layoutControls, as buildItemControls does.
SxLayoutController* SxChalkboardFunItem::buildBasePanel(juce::Component* parent, int gap, const juce::String& listTitle)
{
    editorControls.clear();
    itemPanel = new SxComponent(juce::String());
    itemPanel->setSize(parent->getWidth(), parent->getHeight());
    parent->addAndMakeVisible(itemPanel);

    auto* toolbar = new SxImageComponent(juce::String());
    toolbar->setImage(BuiltInArtwork::getImage("chalkboardItemToolbar"), juce::RectanglePlacement::stretchToFit);
    toolbar->setBounds(5, 0, itemPanel->getWidth() - 10, 28);
    itemPanel->addAndMakeVisible(toolbar);

    struct ButtonEntry
    {
        const char* name;
        const char* artwork;
        const char* bounds;
        const char* tooltip;
        SxImageButton** slot;
    };
    // buttonClicked compares these names, spelling included, so a change here must be made there
    // too. Each slot is the member that receives the button.
    const ButtonEntry buttons[] = {
        { "rotateRightButton", "chalkboardRotateRight", "32, 2, left + 26, top + 24",
          "Rotate your object 90 degrees to the right.", &rotateRightButton },
        { "flipHorizontalButton", "chalkboardFlipHorizontal", "105, 2, left + 26, top + 24",
          "Flip the image horizontally.", &flipHorizontalButton },
        { "flipVerticleButton", "chalkboardFlipVertical", "180, 2, left + 26, top + 24", "Flip the image vertically.",
          &flipVerticleButton },
    };
    for (const auto& entry : buttons)
    {
        auto* button = new SxImageButton(entry.name);
        BuiltInArtwork::setButtonImages(*button, entry.artwork, true);
        button->setTooltip(entry.tooltip);
        button->addListener(this);
        itemPanel->addAndMakeVisible(button);
        sxSetBounds(*button, entry.bounds);
        *entry.slot = button;
    }

    auto* layout = new SxLayoutController(gap);
    itemPanel->addAndMakeVisible(layout);
    sxSetBounds(*layout, "0, 25, left + parent.width, top + parent.height");
    colorControl = makeColorControl(listTitle);
    layout->addControl(colorControl);
    return layout;
}

void SxChalkboardFunItem::buildItemControls(juce::Component* parent)
{
    if (parent == nullptr)
        return;
    if (itemPanel != nullptr)
        parent->addAndMakeVisible(itemPanel);
    else
        buildBasePanel(parent, 5, "Chalk Fill")->layoutControls();
    updateEditPanel();
}

void SxChalkboardFunItem::refreshItemControls()
{
    updateEditPanel();
}

void SxChalkboardFunItem::renderItemRegion()
{
    updateCorners();
    const auto rect = transformBounds(*this);
    LayerAppServices::get().renderPreviewRegion(rect.data(), false);
}

// The picture, masks, paint and erase mask turn together; leaving one out would put brush strokes
// or erased parts in the wrong place on the picture.
void SxChalkboardFunItem::flipImages(bool horizontal)
{
    if (image != nullptr)
        image->flip(horizontal);
    flipMask(chalkMask.get(), horizontal);
    flipMask(outlineMask.get(), horizontal);
    if (colorPaintImage != nullptr)
        colorPaintImage->flip(horizontal);
    flipMask(eraseMask.get(), horizontal);
}

void SxChalkboardFunItem::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    const juce::String name = button->getName();
    ChalkboardEffect::holdRenders();
    if (name == "flipHorizontalButton" || name == "flipVerticleButton")
    {
        const bool horizontal = name == "flipHorizontalButton";
        if (horizontal)
            flippedH = ! flippedH;
        else
            flippedV = ! flippedV;
        flipImages(horizontal);
        renderItemRegion();
        if (ownerEffect != nullptr)
            ownerEffect->notifyOwnerComponent();
        updateEditPanel();
        return;
    }
    if (name == "rotateRightButton")
    {
        updateCorners();
        // A rotation changes the area covered, so the preview takes in the bounds before and after
        // it. The margin grows as the view zooms out: 30 / 0.5 + 1 = 61 at zoom 0.5 and 16 at zoom
        // 2; a zoom of zero or less counts as 1.
        const auto old = transformBounds(*this);
        orientation -= kPi / 2.0;
        updateCorners();
        auto rect = transformBounds(*this);
        unionRect(rect.data(), old.data());
        auto& view = SxDocumentViewServices::get();
        const float m = (float) (int) (30.0f / (view.zoom > 0.0f ? view.zoom : 1.0f) + 1.0f);
        // Inverted and all-zero rectangles are passed on as they are, since adding the margin to
        // zeros would make a region around the origin.
        const bool emptyRect = rect[0] == 50000.0f && rect[1] == 50000.0f && rect[2] == -50000.0f
                               && rect[3] == -50000.0f;
        const bool zeroRect = rect[0] == 0.0f && rect[1] == 0.0f && rect[2] == 0.0f && rect[3] == 0.0f;
        if (! emptyRect && ! zeroRect)
            rect = { rect[0] - m, rect[1] - m, rect[2] + m, rect[3] + m };
        LayerAppServices::get().renderPreviewRegion(rect.data(), false);
        if (ownerEffect != nullptr)
            ownerEffect->notifyOwnerComponent();
        updateEditPanel();
        return;
    }
    controlChanged(button);
}

// A colour change leaves the masks valid, so redrawing the region is enough. Other controls mark
// the chalk as out of date, and do so before parametersChanged, so the flag is set by the time the
// effect is told.
void SxChalkboardFunItem::controlChanged(juce::Component* control)
{
    if (control == nullptr)
        return;
    const juce::String name = control->getName();
    ChalkboardEffect::holdRenders();
    if (name == "chalkColorPicker" || name == "chalkColorPickerColor")
    {
        renderItemRegion();
        if (ownerEffect != nullptr)
            ownerEffect->notifyOwnerComponent();
        return;
    }
    updateEditPanel();
    if (ownerEffect != nullptr)
        ownerEffect->notifyOwnerComponent();
    needsChalkUpdate = true;
    if (ownerEffect != nullptr)
        ownerEffect->parametersChanged(nullptr);
}

void SxChalkboardFunItem::sliderValueChanged(juce::Slider* slider)
{
    controlChanged(slider);
}

// The index counts in the order of resourceEntryNames, so the image list must show the textures in
// that order. An index outside the names keeps the current texture.
void SxChalkboardFunItem::imageListItemChosen(GenericImageList*, int index)
{
    ChalkboardEffect::holdRenders();
    const juce::StringArray names = resourceEntryNames(ChalkboardEffect::texturesGroup, false);
    if (index >= 0 && index < names.size())
        shadingTextureFileName = names[index];
    updateEditPanel();
    renderItemRegion();
}

void SxChalkboardFunItem::randomizeItem()
{
    needsChalkUpdate = true;
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(ChalkboardEffect::texturesGroup, false);
    // With 8 names, a draw of 0.6 gives 4.8 and so entry 4. With no names the index is 0, which
    // fails the test and keeps the current texture.
    const int index = (int) (r * (float) names.size());
    if (index >= 0 && index < names.size())
        shadingTextureFileName = names[index];
    chalkColorStrength = 0.2f + 0.5f * randomFloat();
    if (itemPanel != nullptr)
    {
        updateEditPanel();
        if (colorControl != nullptr)
            colorControl->selectImageByName(shadingTextureFileName);
    }
}

// A mask that does not match the picture's size is replaced, while a matching one keeps its
// contents. Without a picture the size is 0 by 0.
void SxChalkboardFunItem::ensureChalkImages()
{
    const int w = image != nullptr ? image->width : 0;
    const int h = image != nullptr ? image->height : 0;
    for (auto* mask : { &chalkMask, &outlineMask })
    {
        if (*mask != nullptr && ((*mask)->width != w || (*mask)->height != h))
            mask->reset();
        if (*mask == nullptr)
            mask->reset(new SxImageAlphaByte(w, h));
    }
    ensurePaintImages(300);
}

// Makes just what is missing, so an existing erase mask keeps its size whatever side is passed.
// The lock stops two threads from both making an image and one replacing the other's.
void SxChalkboardFunItem::ensurePaintImages(int eraseMaskSide)
{
    const juce::ScopedLock held(paintImagesLock);
    if (colorPaintImage == nullptr)
    {
        colorPaintImage.reset(new SxImageRgbaBytes(500, 500));
        colorPaintImage->clear();
    }
    if (eraseMask == nullptr)
        eraseMask.reset(new SxImageAlphaByte(eraseMaskSide, eraseMaskSide));
}

// Drops the old masks first and stores the new ones when both are complete, so an item without a
// picture ends up with neither. chalkPrepared is called on both ways out.
void SxChalkboardFunItem::prepareChalk(LayerRenderContext* context)
{
    ensurePaintImages(300);
    outlineMask.reset();
    chalkMask.reset();
    // An item without a picture has nothing to draw.
    if (image == nullptr || image->width <= 0 || image->height <= 0)
    {
        chalkPrepared(context);
        return;
    }

    const float s = context != nullptr && context->scale > 0.0f ? context->scale : 1.0f;
    // Three samples per unit of the item's size, plus 10: a scale.x of 200 gives 610 at a context
    // scale of 1 and 310 at 2. A missing context counts as scale 1, and no side is below 12.
    const int W = std::max(12, (int) (scale.x * (3.0f / s) + 10.0f));
    const int H = std::max(12, (int) (scale.y * (3.0f / s) + 10.0f));
    auto* mask = new SxImageAlphaByte(W, H);
    const float src[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
    // In a mask 610 wide the picture is placed from 5 to 599, which leaves a border around it.
    const float dst[4] = { 5.0f, 5.0f, (float) (W - 11), (float) (H - 11) };
    resampleRgbaToAlphaImage(*mask, *image, src, dst, 4);
    const size_t count = mask->byteCount();
    for (size_t k = 0; k < count; ++k)
        mask->data[k] = (uint8_t) ((float) mask->data[k] * 0.65f);

    // The edge starts from a copy of the dimmed mask, in which 255 has become 165, so it must be
    // made after that step. The copy has the same size, so count holds for it too.
    auto* edge = new SxImageAlphaByte(*mask);
    buildSoftEdgeMask(*edge, *edge, 0.85f, (float) std::max(W, H));
    for (size_t k = 0; k < count; ++k)
        edge->data[k] = (uint8_t) ((float) edge->data[k] * 0.9f);

    outlineMask.reset(edge);
    chalkMask.reset(mask);
    chalkPrepared(context);
}

// Finds the target pixels under a dab on an item that may be moved, scaled or turned. The dab's
// square is mapped to local coordinates to bound the search, then each pixel in that box is mapped
// back to look up its dab value. Going from target to dab leaves no holes and visits a pixel at
// most once per dab, so blending is not applied twice. Values of 0 are not reported.
void SxChalkboardFunItem::forEachDabPixel(int w, int h, const SxStrokePoint& point, SxBrush* brush,
                                          const std::function<void(int j, int i, int value)>& visit)
{
    if (brush == nullptr || w <= 0 || h <= 0)
        return;
    SxImageAlphaByte* dab = brush->scaledDab(1.0f);
    if (dab == nullptr || dab->width <= 0 || dab->height <= 0)
        return;
    updateCorners();
    const float halfW = (float) dab->width * 0.5f, halfH = (float) dab->height * 0.5f;
    const float x0 = point.x - halfW, y0 = point.y - halfH, x1 = point.x + halfW, y1 = point.y + halfH;
    float umin = 1.0e30f, umax = -1.0e30f, vmin = 1.0e30f, vmax = -1.0e30f;
    const float cornersX[4] = { x0, x1, x0, x1 }, cornersY[4] = { y0, y0, y1, y1 };
    for (int k = 0; k < 4; ++k)
    {
        float u = cornersX[k], v = cornersY[k];
        imageToLocal(u, v);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    // Local coordinates run from 0 to 1 across the item: with w = 500, 0.25 to 0.5 gives columns
    // 125 to 250. A dab wholly outside is clamped to an edge column or row, where the range test
    // below rejects it.
    const int j0 = std::clamp((int) (umin * (float) w), 0, w - 1), j1 = std::clamp((int) (umax * (float) w), 0, w - 1);
    const int i0 = std::clamp((int) (vmin * (float) h), 0, h - 1), i1 = std::clamp((int) (vmax * (float) h), 0, h - 1);
    if (j1 < j0)
        return;
    const int dabX0 = (int) x0, dabY0 = (int) y0;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
        {
            float x = (float) j / (float) w, y = (float) i / (float) h;
            localToImage(x, y);
            const float fx = x - (float) dabX0, fy = y - (float) dabY0;
            const int dx = (int) fx, dy = (int) fy;
            // The sign is tested on the floats because a cast turns -0.4 into 0, which would let a
            // pixel outside the dab through.
            if (fx < 0.0f || fy < 0.0f || dx >= dab->width || dy >= dab->height)
                continue;
            const int value = dab->getPixel(dx, dy);
            if (value != 0)
                visit(j, i, value);
        }
}

// Pixels are alpha, red, green, blue, with the colours not multiplied by alpha. Erasing lowers the
// alpha, stopping at 0, and leaves the colour bytes as they are.
void SxChalkboardFunItem::stampDabIntoImage(SxImageRgbaBytes* target, const SxStrokePoint& point, uint32_t colour,
                                            SxBrush* brush, bool erase)
{
    if (target == nullptr)
        return;
    const int colourAlpha = (int) (colour & 0xFF);
    const int channels[3] = { (int) ((colour >> 8) & 0xFF), (int) ((colour >> 16) & 0xFF),
                              (int) ((colour >> 24) & 0xFF) };
    forEachDabPixel(target->width, target->height, point, brush, [&](int j, int i, int P) {
        uint8_t* px = target->rowPointer(i) + 4 * j;
        if (erase)
        {
            px[0] = (uint8_t) std::max((int) px[0] - P, 0);
            return;
        }
        // The dab's value scaled by the colour's own alpha. Returning on 0 also keeps sum above
        // zero for the division below.
        const int Q = nearest((double) P * colourAlpha / 255.0);
        if (Q == 0)
            return;
        if (Q == 255)
        {
            px[0] = 255;
            px[1] = (uint8_t) channels[0];
            px[2] = (uint8_t) channels[1];
            px[3] = (uint8_t) channels[2];
            return;
        }
        // The part of the old alpha that shows through. With Q = 128 over an opaque pixel, D is
        // 127 and sum 255, so a channel of 100 painted with 200 becomes (128 * 200 + 127 * 100) /
        // 255 = 150.
        const int D = nearest((double) px[0] * (255 - Q) / 255.0);
        const int sum = Q + D;
        for (int c = 0; c < 3; ++c)
            px[1 + c] = (uint8_t) ((Q * channels[c] + D * px[1 + c]) / sum);
        px[0] = (uint8_t) std::min(sum, 255);
    });
}

void SxChalkboardFunItem::stampColorDab(const SxStrokePoint& point, SxBrush* brush, uint32_t colour, bool erase)
{
    stampDabIntoImage(colorPaintImage.get(), point, colour, brush, erase);
}

void SxChalkboardFunItem::stampEraseDab(const SxStrokePoint& point, SxBrush* brush, uint8_t coverage, bool)
{
    if (eraseMask == nullptr || eraseMask->data == nullptr)
        return;
    forEachDabPixel(eraseMask->width, eraseMask->height, point, brush, [&](int j, int i, int O) {
        uint8_t* e = eraseMask->rowPointer(i) + j;
        // Moves the mask towards 255 by k parts in 255: a value of 100 with O = 200 and coverage
        // 128 gives k = 100 and 100 + 155 * 100 / 255 = 160. Repeated dabs build up but cannot
        // pass 255.
        const int k = nearest((double) O * coverage / 255.0);
        *e = (uint8_t) (*e + (255 - *e) * k / 255);
    });
}

void SxChalkboardFunItem::clearColorPaint()
{
    if (colorPaintImage != nullptr)
        colorPaintImage->clear();
}

void SxChalkboardFunItem::clearEraseMask()
{
    if (eraseMask != nullptr && eraseMask->data != nullptr)
        std::fill(eraseMask->data, eraseMask->data + eraseMask->byteCount(), (uint8_t) 0);
}

// Without a prepared mask, falls back to the picture's grey values at the picture's own size. The
// item keeps ownership, so the pointer lasts until the mask is replaced.
SxImageAlphaByte* SxChalkboardFunItem::getChalkMask()
{
    if (chalkMask != nullptr)
        return chalkMask.get();
    if (image == nullptr)
        return nullptr;
    auto* mask = new SxImageAlphaByte();
    copyGrayFromRgba(*mask, *image);
    chalkMask.reset(mask);
    return chalkMask.get();
}

// The caller owns the result. Null stands for text that is not valid base64, fewer than 5 bytes,
// data that does not decode or a side over 16384.
SxImageRgbaBytes* SxChalkboardFunItem::decodeEmbeddedImage(const juce::String& text)
{
    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding(text) || bytes.getSize() < 5)
        return nullptr;
    const juce::Image decoded = decodeToJuceImage(bytes.getData(), bytes.getSize());
    if (! decoded.isValid() || decoded.getWidth() > kMaxEmbeddedSide || decoded.getHeight() > kMaxEmbeddedSide)
        return nullptr;
    return new SxImageRgbaBytes(decoded);
}

// PNG is lossless and carries alpha; JPEG does neither. MemoryBlock's base64 form is JUCE's own,
// with the byte count in front, so it must be read back with fromBase64Encoding.
juce::String SxChalkboardFunItem::encodeEmbeddedImage(const SxImageRgbaBytes& source, bool png)
{
    juce::Image picture;
    wrapAsJuceImage(const_cast<SxImageRgbaBytes&>(source), picture);
    juce::MemoryOutputStream out;
    if (png)
    {
        juce::PNGImageFormat format;
        format.writeImageToStream(picture, out);
    }
    else
    {
        juce::JPEGImageFormat format;
        format.setQuality(0.8f);
        format.writeImageToStream(picture, out);
    }
    return out.getMemoryBlock().toBase64Encoding();
}

// The picture and masks are dropped first, so a set without a usable placementImage leaves the
// item with no picture. The paint image and erase mask are replaced only by an entry that decodes.
void SxChalkboardFunItem::load(const SxPropertySet& set)
{
    SxFunItem::load(set);
    image.reset();
    chalkMask.reset();
    outlineMask.reset();
    needsChalkUpdate = true;

    // The mask keeps each channel within one byte, so it cannot spill into its neighbour when
    // packed.
    const auto byte = [&set](const char* key) { return (juce::uint32) (set.getIntValue(key, 0) & 0xFF); };
    chalkColor = SxImageRgbaBytes::packPixel(byte("chalkColor.alpha"), byte("chalkColor.red"),
                                             byte("chalkColor.green"), byte("chalkColor.blue"));
    chalkColorStrength = set.getFloatValue("chalkColorStrength", 0.0f);
    textureOffset = SxStrokePoint(set.getFloatValue("textureOffset.x", 0.0f), set.getFloatValue("textureOffset.y", 0.0f));
    textureRotation = set.getFloatValue("textureRotation", 0.0f);
    savePlacementImageToPreset = set.getBoolValue("savePlacementImageToPreset", false);
    shadingTextureFileName = set.getValue("shadingTextureFileName", {});
    flippedH = set.getBoolValue("flippedH", false);
    flippedV = set.getBoolValue("flippedV", false);

    if (set.containsKey("placementImage"))
        image.own(decodeEmbeddedImage(set.getValue("placementImage", {})));
    if (set.containsKey("colorBrushImage"))
        if (auto* paint = decodeEmbeddedImage(set.getValue("colorBrushImage", {})))
            colorPaintImage.reset(paint);
    if (set.containsKey("chalkEraseImage"))
        if (const SxRef<SxImageRgbaBytes> erase { decodeEmbeddedImage(set.getValue("chalkEraseImage", {})) })
        {
            auto* mask = new SxImageAlphaByte();
            copyGrayFromRgba(*mask, *erase);
            eraseMask.reset(mask);
        }
    updateEditPanel();
}

void SxChalkboardFunItem::save(SxPropertySet& set)
{
    SxFunItem::save(set);
    set.setInt("chalkColor.red", (int) ((chalkColor >> 8) & 0xFF));
    set.setInt("chalkColor.green", (int) ((chalkColor >> 16) & 0xFF));
    set.setInt("chalkColor.blue", (int) ((chalkColor >> 24) & 0xFF));
    set.setInt("chalkColor.alpha", (int) (chalkColor & 0xFF));
    set.setFloat("chalkColorStrength", chalkColorStrength);
    set.setFloat("textureOffset.x", textureOffset.x);
    set.setFloat("textureOffset.y", textureOffset.y);
    set.setFloat("textureRotation", textureRotation);
    set.setBool("savePlacementImageToPreset", savePlacementImageToPreset);
    set.setBool("flippedH", flippedH);
    set.setBool("flippedV", flippedV);
    // A missing name loads as empty, so leaving it out loses nothing.
    if (shadingTextureFileName.isNotEmpty())
        set.setString("shadingTextureFileName", shadingTextureFileName);
    if (savePlacementImageToPreset && image != nullptr)
        set.setString("placementImage", encodeEmbeddedImage(*image, false));
    // A render running meanwhile may be giving the item its paint images,
    // which it leaves unchanged once made.
    SxImageRgbaBytes* paint = nullptr;
    SxImageAlphaByte* erase = nullptr;
    {
        const juce::ScopedLock held(paintImagesLock);
        // Just the pointers are read under the lock; the slower encoding runs after its release,
        // so a render is not kept waiting.
        paint = colorPaintImage.get();
        erase = eraseMask.get();
    }
    if (paint != nullptr)
        set.setString("colorBrushImage", encodeEmbeddedImage(*paint, true));
    if (erase != nullptr)
    {
        // The mask is widened to an opaque grey picture, where 200 becomes 255, 200, 200, 200;
        // load turns it back into a mask with copyGrayFromRgba.
        SxImageRgbaBytes grey(erase->width, erase->height);
        for (int y = 0; y < erase->height; ++y)
        {
            const uint8_t* in = erase->rowPointer(y);
            uint8_t* out = grey.rowPointer(y);
            for (int x = 0; x < erase->width; ++x)
            {
                out[4 * x] = 255;
                out[4 * x + 1] = out[4 * x + 2] = out[4 * x + 3] = in[x];
            }
        }
        set.setString("chalkEraseImage", encodeEmbeddedImage(grey, true));
    }
}
