// Settings, saving and loading, and the placed items of the chalkboard style.

#include "effects/chalkboard/ChalkboardEffect.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/shared/StyleColours.h"
#include "effects/shared/StyleEntryNames.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/SxCallOutBox.h"

#include <algorithm>
#include <memory>

VARN_REGISTER_EFFECT_STYLE(ChalkboardEffect);

namespace
{
// The number of items saved after the board settings.
constexpr const char* itemCountKey = "placementPointsSize";

// Alpha sits in the lowest byte and blue in the highest: pack(255, 102, 102) is 0x6666FFFF. The
// channels are cast before the shift, since 255 << 24 would not fit an int. They are not masked,
// so they have to lie in 0 to 255.
constexpr juce::uint32 pack(int r, int g, int b, int a = 255)
{
    return (juce::uint32) a | ((juce::uint32) r << 8) | ((juce::uint32) g << 16) | ((juce::uint32) b << 24);
}

SxChalkboardFunItem* chalkItem(SxFunItem* item)
{
    return dynamic_cast<SxChalkboardFunItem*>(item);
}
}

ChalkboardEffect::ChalkboardEffect() : ChalkboardSettings(), settingsSnapshot(*this, settingsLock)
{
    settingsTable().reset(*this);
    paintColor = paintStrokeColor = pack(255, 102, 102);
    randomizeParameters();
}

ChalkboardEffect::~ChalkboardEffect()
{
    dropFunStuffPopOver();
    dropBoardImage();
    dropSmudgeImage();
    // Items hold plain pointers back to this layer, so they go while the layer is still whole.
    chalkItems.clear();
}

const stylesettings::Table<ChalkboardSettings>& ChalkboardEffect::settingsTable()
{
    using namespace stylesettings;
    using S = ChalkboardSettings;
    // Table order is the saved order; the item keys follow. The random draws
    // are randomizeParameters' own.
    static const Table<S> table {
        text("smudgeFileName", &S::smudgeFileName, "").writtenWhenNotEmpty(),
        colour("borderColor", &S::borderColor, pack(255, 255, 255), saveDottedColourKeys, loadDottedColourKeys),
        real("borderColorStrength", &S::borderColorStrength, 0.4f),
        real("borderInset", &S::borderInset, 0.25f),
        real("borderWidth", &S::borderWidth, 0.25f),
        real("borderRadius", &S::borderRadius, 0.25f),
        colour("chalkboardColor", &S::chalkboardColor, pack(33, 140, 33), saveDottedColourKeys, loadDottedColourKeys),
        real("chalkboardColorStrength", &S::chalkboardColorStrength, 0.0f),
        real("smudgeStrength", &S::smudgeStrength, 0.25f),
    };
    return table;
}

Layer* ChalkboardEffect::newInstance()
{
    return new ChalkboardEffect();
}

juce::String ChalkboardEffect::getStyleName() const
{
    return "Slatewise";
}

juce::String ChalkboardEffect::getStyleLongName() const
{
    return "Slatewise";
}

void ChalkboardEffect::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void ChalkboardEffect::dropSmudgeImage()
{
    smudgeImage.reset();
}

void ChalkboardEffect::dropBoardImage()
{
    boardImage.reset();
}

void ChalkboardEffect::deleteAllItems()
{
    // The editor may be showing the panel of one of the items, so it is emptied before they are
    // deleted. The two current-item pointers are cleared afterwards, or they would point at
    // deleted items.
    if (itemEditorContainer != nullptr)
        itemEditorContainer->removeAllChildren();
    chalkItems.clear();
    currentItem = nullptr;
    if (placementTool != nullptr)
        placementTool->currentItem = nullptr;
}

void ChalkboardEffect::resetParameters()
{
    holdRenders();
    dropSmudgeImage();
    deleteAllItems();
    // The smudge keeps its name.
    const juce::String smudge = smudgeFileName;
    // The table would reset the name to an empty string. The kept name matters when there are no
    // smudges to draw from; otherwise randomizeParameters picks again. The border colour's alpha
    // is not drawn and stays at 255.
    settingsTable().reset(*this);
    smudgeFileName = smudge;
    randomizeParameters();
}

void ChalkboardEffect::randomizeParameters()
{
    holdRenders();
    dropSmudgeImage();
    const juce::StringArray smudges = resourceEntryNames(smudgesGroup, false);
    // With 12 names a draw of 0.5 gives index 6. An empty list, or a draw of exactly 1, fails the
    // test below and the old name stays.
    const int smudge = (int) (randomFloat() * (float) smudges.size());
    if (smudge >= 0 && smudge < smudges.size())
        smudgeFileName = smudges[smudge];
    const int red = (int) (255.0f * randomFloat());
    const int green = (int) (255.0f * randomFloat());
    const int blue = (int) (255.0f * randomFloat());
    borderColor = pack(red, green, blue, (int) (borderColor & 0xFF));
    borderColorStrength = 3.0f * randomFloat() < 2.0f ? 0.0f : 0.75f;
    borderInset = 0.15f + 0.15f * randomFloat();
    borderWidth = 0.15f + 0.25f * randomFloat();
    // Draws above 0.75 give a radius of 0; the rest take a second draw for a radius up to 0.15, so
    // the number of random values used varies.
    borderRadius = randomFloat() > 0.75f ? 0.0f : 0.15f * randomFloat();
    chalkboardColorStrength = 0.15f + 0.3f * randomFloat();
    static const juce::uint32 boards[4] = { pack(115, 140, 125), pack(60, 175, 66), pack(42, 97, 43),
                                            pack(37, 107, 88) };
    chalkboardColor = boards[std::clamp((int) (4.0f * randomFloat()), 0, 3)];
    smudgeStrength = 0.15f + 0.15f * randomFloat();
    // Published once the board's values are all drawn, so a render cannot pick up half of them.
    settingsSnapshot.publish();
    for (auto* item : chalkItems)
        if (auto* chalk = chalkItem(item))
        {
            chalk->randomizeItem();
            chalk->updateEditPanel();
        }
    if (! mainTabs.isEmpty())
        syncControls();
}

void ChalkboardEffect::reportChange()
{
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// ---- saving ----------------------------------------------------------------

void ChalkboardEffect::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    // The count covers the whole list, while an item without XML writes no key; loadParameters
    // skips such gaps. Items are numbered in list order, which is also their drawing order.
    set.setInt(itemCountKey, (int) chalkItems.size());
    for (size_t i = 0; i < chalkItems.size(); ++i)
    {
        SxPropertySet itemSet;
        itemSet.setString("className", chalkItems[i]->getTypeName());
        chalkItems[i]->save(itemSet);
        const auto xml = itemSet.toXml();
        if (xml != nullptr)
            set.setString(juce::String::formatted("FunItemPreset_%d", (int) i), xml->toString());
    }
}

// Clears what is there, loads and publishes the board, then rebuilds the items one by one from
// their XML. An item with a missing key, broken XML or an unknown class name is skipped and the
// loop goes on. The base's part comes last, once the items exist.
void ChalkboardEffect::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    holdRenders();
    dropBoardImage();
    dropSmudgeImage();
    deleteAllItems();

    settingsTable().load(set, *this);
    smudgeFileName = normaliseEntryName(smudgeFileName, smudgesGroup);
    settingsSnapshot.publish();

    // Read as a double and clamped before the cast, because casting a double outside int's range
    // is undefined; -3 becomes 0.
    const double storedCount = set.getDoubleValue(itemCountKey, 0.0);
    // Each item needs its own key: a count beyond them is not trusted.
    const int count = (int) std::clamp(storedCount, 0.0, 10000.0);
    for (int i = 0; i < count; ++i)
    {
        const juce::String key = juce::String::formatted("FunItemPreset_%d", i);
        if (! set.containsKey(key))
            continue;
        const auto xml = juce::parseXML(set.getValue(key, {}));
        if (xml == nullptr)
            continue;
        SxPropertySet itemSet;
        itemSet.fromXml(*xml);
        const juce::String className = itemSet.getValue("className", {});
        std::unique_ptr<SxChalkboardFunItem> made;
        if (className == "ChalkboardImageItem")
            made = std::make_unique<SxChalkboardImageItem>();
        else if (className == "ChalkboardFunItem")
            made = std::make_unique<SxChalkboardFunItem>();
        else if (className == "ChalkboardBubbleItem")
            made = std::make_unique<SxChalkboardBubbleItem>();
        if (made == nullptr)
            continue;
        SxChalkboardFunItem* item = made.get();
        prepareNewItem(*item, className == "ChalkboardImageItem");
        item->load(itemSet);
        item->isCurrentlyLocked = false;
        // Without the application's working image the item's own load cannot
        // fit the saved frame; the owner's image serves.
        if (LayerAppServices::get().getWorkingImage() == nullptr)
        {
            const SxStrokePoint saved(itemSet.getFloatValue("imageSize.x", 0.0f), itemSet.getFloatValue("imageSize.y", 0.0f));
            const SxStrokePoint current = workingSize();
            if (saved.x > 0.0f && saved.y > 0.0f)
            {
                fitScaleByMode(item->scale, current, saved, 3);
                fitScaleByMode(item->center, current, saved, 4);
                item->updateCorners();
            }
        }
        // Such an item stands for the document's photo, so it gets the present one and its height
        // follows that picture: a width of 600 and an image of 1501 by 1001 give about 400.
        if (className == "ChalkboardImageItem" && ! item->savePlacementImageToPreset)
        {
            giveSourcePhoto(*item);
            if (item->image != nullptr && item->image->width > 0)
                item->scale.y = item->scale.x * ((float) item->image->height / (float) item->image->width);
            item->updateCorners();
        }
        item->buildEditPanel();
        chalkItems.add(std::move(made));
        if (placementTool != nullptr)
            placementTool->selectFunItem(item);
    }
    syncControls();
    Layer::loadParameters(set, options);
}

// ---- document changes ------------------------------------------------------

SxStrokePoint ChalkboardEffect::workingSize() const
{
    // Falls back step by step: the owner's working image, the application's, the last frame seen
    // by releaseRenderCaches, then a square of 1024.
    SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    if (working == nullptr)
        working = LayerAppServices::get().getWorkingImage();
    if (working != nullptr)
        return SxStrokePoint((float) working->width, (float) working->height);
    if (documentFrame.x > 0.0f)
        return documentFrame;
    return SxStrokePoint(1024.0f, 1024.0f);
}

SxImageRgbaBytes* ChalkboardEffect::sourcePhoto() const
{
    return ownerCallback != nullptr ? ownerCallback->getSourceImage() : nullptr;
}

// The masks go with the old image, as they would no longer match it. The item owns a fitted copy
// of the photo; without a photo it is left with no image.
void ChalkboardEffect::giveSourcePhoto(SxChalkboardFunItem& item)
{
    item.image.reset();
    item.chalkMask.reset();
    item.outlineMask.reset();
    if (SxImageRgbaBytes* photo = sourcePhoto())
        item.image.own(fitAndFlatten(*photo, fitMainPhotoSize(photo->width, photo->height)));
    item.needsChalkUpdate = true;
}

void ChalkboardEffect::releaseRenderCaches(SxImageRgbaBytes* image, bool keepItems)
{
    holdRenders();
    dropBoardImage();
    dropSmudgeImage();
    // Saved before documentFrame is overwritten, since the kept items are scaled from this frame
    // to the new one. If no frame was known yet, that refit is skipped.
    const SxStrokePoint previous = documentFrame;
    if (image != nullptr)
        documentFrame = SxStrokePoint((float) image->width, (float) image->height);
    if (keepItems)
    {
        for (auto* entry : chalkItems)
        {
            auto* item = chalkItem(entry);
            if (item == nullptr)
                continue;
            if (item->getTypeName() == "ChalkboardImageItem" && ! item->savePlacementImageToPreset)
            {
                giveSourcePhoto(*item);
                if (documentFrame.x > 0.0f)
                    item->scale.y = item->scale.x * (documentFrame.y / documentFrame.x);
            }
            if (previous.x > 0.0f && previous.y > 0.0f)
            {
                fitScaleByMode(item->scale, documentFrame, previous, 3);
                fitScaleByMode(item->center, documentFrame, previous, 4);
            }
            item->updateCorners();
        }
        return;
    }
    deleteAllItems();
    makeMainPhotoItem();
}

void ChalkboardEffect::sourceImageChanged()
{
    dropBoardImage();
    dropSmudgeImage();
}

// The item gets plain pointers to this layer, so it must not outlive it. Callers pass fitHandle as
// true for photo items, and it decides whether there is a reset button.
void ChalkboardEffect::prepareNewItem(SxChalkboardFunItem& item, bool fitHandle)
{
    item.ownerEffect = this;
    item.owner = this;
    item.documentView = SxMainComponentServices::get().getDocumentView();
    item.hasEditButton = false;
    item.hasLockButton = false;
    item.hasDuplicateButton = true;
    item.hasResetButton = fitHandle;
}

void ChalkboardEffect::makeMainPhotoItem()
{
    auto made = std::make_unique<SxChalkboardImageItem>();
    auto* item = made.get();
    prepareNewItem(*item, true);
    item->isSelected = true;
    item->isCurrentlyLocked = false;
    // This flag marks the item as the document's photo: loadParameters and releaseRenderCaches
    // give such items the current photo instead of a saved one.
    item->savePlacementImageToPreset = false;
    giveSourcePhoto(*item);
    const SxStrokePoint size = workingSize();
    item->center = SxStrokePoint(size.x / 2.0f, size.y / 2.0f);
    item->scale = size;
    item->orientation = 0.0;
    item->updateCorners();
    item->randomizeItem();
    item->buildEditPanel();
    chalkItems.add(std::move(made));
    if (placementTool != nullptr)
    {
        placementTool->selectFunItem(item);
        funItemAdded(placementTool, item);
    }
}

// Gives back either source itself or a newly allocated image, so the caller has to compare the
// pointers to know whether there is a second image. A source of 1501 by 1001 becomes 3001 by 2001,
// while 4001 by 3001 already covers its target of 3001 by 2251.
SxImageRgbaBytes* ChalkboardEffect::prepareSourceImage(SxImageRgbaBytes* source)
{
    if (source == nullptr || LayerAppServices::get().isHostedBy(1))
        return source;
    const int w = source->width, h = source->height, w1 = w - 1, h1 = h - 1;
    if (w1 == 0 || h1 == 0)
        return source;
    const int t = (int) (3000.0 * h1 / w1);
    int fw, fh;
    if (t < 3001)
    {
        fw = 3001;
        fh = t + 1;
    }
    else
    {
        fw = (int) (3000.0 * w1 / h1) + 1;
        fh = 3001;
    }
    if (fw <= w && fh <= h)
        return source;
    auto* enlarged = new SxImageRgbaBytes(fw, fh);
    const float src[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    const float dst[4] = { 0.0f, 0.0f, (float) (fw - 1), (float) (fh - 1) };
    enlarged->copyScaledRegion(*source, src, dst, 1);
    return enlarged;
}

void ChalkboardEffect::rescaleItems(const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    dropSmudgeImage();
    if (from != nullptr && to != nullptr)
        for (auto* entry : chalkItems)
            if (auto* item = chalkItem(entry))
            {
                item->needsChalkUpdate = true;
                item->rescale(SxStrokePoint((float) to->width, (float) to->height),
                              SxStrokePoint((float) from->width, (float) from->height), 1);
                item->updateCorners();
            }
    // The textures were scaled for the old render scale, so they go even when an image is missing
    // and the items are left alone.
    chalkTextureCache.clear();
}

// Takes the items from working to source size, and endFullResolution takes them back with the
// arguments swapped. A call here needs its counterpart, or the items keep the source's scale.
void ChalkboardEffect::beginFullResolution(SxImageRgbaBytes* working, SxImageRgbaBytes* source)
{
    rescaleItems(working, source);
}

void ChalkboardEffect::endFullResolution(SxImageRgbaBytes* working, SxImageRgbaBytes* source)
{
    rescaleItems(source, working);
}

// ---- fits ------------------------------------------------------------------

SxStrokePoint ChalkboardEffect::fitPhotoSize(int w, int h)
{
    // Fits the longer side to 1500, keeping the ratio of the spans between first and last pixel:
    // 3001 by 2001 gives t = 999 and so 1500 by 1000; 2001 by 3001 gives t = 2248 and so 1000 by
    // 1500.
    const int w1 = w - 1, h1 = h - 1;
    if (w1 == 0 || h1 == 0)
        return SxStrokePoint((float) w, (float) h);
    const int t = (int) (1499.0 * h1 / w1);
    if (t < 1500)
        return SxStrokePoint(1500.0f, (float) (t + 1));
    return SxStrokePoint((float) ((int) (1499.0 * w1 / h1) + 1), 1500.0f);
}

// Works on whole sizes instead of spans, with 1501 for the longer side: 3000 by 2000 gives t =
// 1000 and so 1501 by 1001. Sizes of zero or less come back unchanged.
SxStrokePoint ChalkboardEffect::fitMainPhotoSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return SxStrokePoint((float) w, (float) h);
    const int t = (int) (1500.0 * h / w);
    if (t <= 1500)
        return SxStrokePoint(1501.0f, (float) (t + 1));
    return SxStrokePoint((float) ((int) (1500.0 * w / h) + 1), 1501.0f);
}

SxStrokePoint ChalkboardEffect::fitFunStuffSize(int w, int h)
{
    // Pictures more than about twice as long as wide get 2400 for the longer side, the others
    // 1500: 1000 by 200 becomes 2400 by 478. The halves are whole numbers, so 201 by 100 still
    // counts as an ordinary picture.
    const int M = (h / 2 > w || w / 2 > h) ? 2399 : 1499;
    const int w1 = w - 1, h1 = h - 1;
    if (w1 == 0 || h1 == 0)
        return SxStrokePoint((float) w, (float) h);
    const int t = (int) ((double) M * h1 / w1);
    if (t <= M)
        return SxStrokePoint((float) (M + 1), (float) (t + 1));
    return SxStrokePoint((float) ((int) ((double) M * w1 / h1) + 1), (float) (M + 1));
}

// The scaled photo is copied so that the copy can be laid over white, which turns transparent
// parts white. The caller owns the result; the callers here hand it to an item's image.
SxImageRgbaBytes* ChalkboardEffect::fitAndFlatten(const SxImageRgbaBytes& photo, const SxStrokePoint& size)
{
    auto* fitted = new SxImageRgbaBytes((int) size.x, (int) size.y);
    fitted->clear();
    const float src[4] = { 0.0f, 0.0f, (float) (photo.width - 1), (float) (photo.height - 1) };
    const float dst[4] = { 0.0f, 0.0f, (float) (fitted->width - 1), (float) (fitted->height - 1) };
    fitted->copyScaledRegion(photo, src, dst, 4);
    SxImageRgbaBytes copy(*fitted);
    fitted->fill(pack(255, 255, 255));
    fitted->compositeOver(copy);
    return fitted;
}

// ---- adding items ----------------------------------------------------------

SxStrokePoint ChalkboardEffect::shrunkIntoImage(SxStrokePoint size) const
{
    const SxStrokePoint frame = workingSize();
    // Both sides shrink by a tenth per step, which keeps the ratio: 1200 by 900 in a 1000 by 800
    // frame passes 1080 by 810 and ends at 972 by 729. The tests against 1 end the loop for a tiny
    // frame.
    while ((size.x > frame.x || size.y > frame.y) && size.x > 1.0f && size.y > 1.0f)
    {
        size.x *= 0.9f;
        size.y *= 0.9f;
    }
    return size;
}

void ChalkboardEffect::placeRandomly(SxFunItem& item)
{
    const SxStrokePoint frame = workingSize();
    const float r1 = randomFloat(), r2 = randomFloat();
    const float sw = item.scale.x, sh = item.scale.y;
    // For an item 300 wide in a frame of 1000, a draw of 0 puts the centre at 150, so the left
    // edge is at 0, and a draw of 0.5 puts it at 500. The item's scale must be set before this.
    item.center = SxStrokePoint((float) (int) (r1 * (float) (int) (frame.x - sw + 1.0f) + sw / 2.0f),
                                (float) (int) (r2 * (float) (int) (frame.y - sh + 1.0f) + sh / 2.0f));
    item.orientation = 0.0;
    item.updateCorners();
}

// The item joins the list before it is selected, because funItemAdded adopts what the list holds.
// Without a placement tool that method is called directly, so the editor and the current item are
// still updated.
void ChalkboardEffect::appendAndSelect(std::unique_ptr<SxChalkboardFunItem> made)
{
    auto* item = made.get();
    chalkItems.add(std::move(made));
    if (placementTool != nullptr)
        placementTool->selectFunItem(item);
    else
        funItemAdded(nullptr, item);
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void ChalkboardEffect::addBubbleItem()
{
    holdRenders();
    showFirstToolTab();
    auto made = std::make_unique<SxChalkboardBubbleItem>();
    auto* item = made.get();
    prepareNewItem(*item, false);
    item->randomizeItem();
    item->scale = item->getDisplaySize();
    placeRandomly(*item);
    item->buildEditPanel();
    appendAndSelect(std::move(made));
}

void ChalkboardEffect::addImageItem(SxImageRgbaBytes* photo)
{
    // Takes over the caller's reference, so the photo is released on the early return too. Once
    // fitAndFlatten has made its copy, the original is let go.
    SxRef<SxImageRgbaBytes> taken(photo);
    holdRenders();
    if (taken == nullptr)
        return;
    showFirstToolTab();
    SxImageRgbaBytes* fitted = fitAndFlatten(*taken, fitPhotoSize(taken->width, taken->height));
    taken.reset();
    auto made = std::make_unique<SxChalkboardImageItem>();
    auto* item = made.get();
    item->isSelected = true;
    prepareNewItem(*item, true);
    item->image.own(fitted);
    SxStrokePoint size = item->getDisplaySize();
    size.x *= 2.5f;
    size.y *= 2.5f;
    item->scale = shrunkIntoImage(size);
    placeRandomly(*item);
    item->randomizeItem();
    item->buildEditPanel();
    appendAndSelect(std::move(made));
    funItemAdded(placementTool, item);
}

void ChalkboardEffect::addFunStuffItem(SxImageRgbaBytes* object, const juce::String& name)
{
    SxRef<SxImageRgbaBytes> taken(object);
    holdRenders();
    if (taken == nullptr)
        return;
    showFirstToolTab();
    const SxStrokePoint fitted = fitFunStuffSize(taken->width, taken->height);
    // The canvas is 4 larger than the fit, so a fit of 2400 by 478 makes 2404 by 482. Copying
    // starts at 2, which leaves the first two rows and columns black.
    auto* canvas = new SxImageRgbaBytes((int) fitted.x + 4, (int) fitted.y + 4);
    canvas->fill(pack(0, 0, 0));
    const float src[4] = { 0.0f, 0.0f, (float) (taken->width - 1), (float) (taken->height - 1) };
    const float dst[4] = { 2.0f, 2.0f, (float) (canvas->width - 1), (float) (canvas->height - 1) };
    canvas->copyScaledRegion(*taken, src, dst, 4);
    taken.reset();

    auto made = std::make_unique<SxChalkboardFunItem>();
    auto* item = made.get();
    prepareNewItem(*item, false);
    item->image.own(canvas);
    item->placementImageFileName = name;
    item->scale = shrunkIntoImage(item->getDisplaySize());
    item->randomizeItem();
    placeRandomly(*item);
    item->buildEditPanel();
    appendAndSelect(std::move(made));
}

// ---- the placement tool's reports -------------------------------------------

std::vector<SxFunItem*>& ChalkboardEffect::getFunItems(SxFunStuffPlacementTool*)
{
    // This is the live list, not a copy: the placement tool can append a duplicate to it, which
    // funItemAdded then adopts.
    return chalkItems.order();
}

// Region renders while an item moves run on the message thread, which
// changes the items itself, so one processor can edit as well as two.
bool ChalkboardEffect::canEditFunItems()
{
    return true;
}

// Called before items or images are changed, since a preview render may be reading them. The
// caller blocks until that render is done.
void ChalkboardEffect::holdRenders()
{
    LayerAppServices::get().waitForPreviewRender();
}

void ChalkboardEffect::funItemAdded(SxFunStuffPlacementTool*, SxFunItem* item)
{
    if (itemEditorContainer != nullptr)
        itemEditorContainer->removeAllChildren();
    // A duplicate the placement tool appended to the list is the layer's from now.
    if (chalkItems.contains(item))
        chalkItems.adopt(item);
    auto* chalk = chalkItem(item);
    if (chalk == nullptr)
    {
        currentItem = nullptr;
        return;
    }
    // The list keeps its drawing order: selection only changes the editor.
    if (itemEditorContainer != nullptr)
    {
        chalk->buildItemControls(itemEditorContainer);
        chalk->refreshItemControls();
    }
    currentItem = chalk;
}

void ChalkboardEffect::funItemChanged(SxFunStuffPlacementTool*, SxFunItem* item, const SxPlacement& previous,
                                      const float*, bool changed)
{
    if (! changed || item == nullptr)
        return;
    const juce::String type = item->getTypeName();
    // The sizes are compared exactly, which works since an untouched scale is the same number. A
    // resize of these two types marks the chalk for an update and starts timer 101 with 50 ms; a
    // plain move goes straight to the notice.
    if ((item->scale.x != previous.scale.x || item->scale.y != previous.scale.y)
        && (type == "ChalkboardFunItem" || type == "ChalkboardBubbleItem"))
    {
        if (auto* chalk = chalkItem(item))
            chalk->needsChalkUpdate = true;
        startTimer(101, 50);
    }
    notifyOwnerComponent();
}

void ChalkboardEffect::resetFunItem(SxFunItem* item)
{
    fitFunItemToImage(placementTool, item);
}

// Keeps the item's ratio. In a frame of 1000 by 800 an item of 301 by 201 gives t = 666 and
// becomes 1000 by 667; one of 201 by 301 gives 1498, too tall, and becomes 533 by 800. A side
// below two would mean a zero span, so such an item is centred without resizing.
void ChalkboardEffect::fitFunItemToImage(SxFunStuffPlacementTool*, SxFunItem* item)
{
    holdRenders();
    auto* chalk = chalkItem(item);
    if (chalk == nullptr)
        return;
    const SxStrokePoint frame = workingSize();
    const float W = frame.x, H = frame.y;
    const int sw1 = (int) (chalk->scale.x - 1.0f), sh1 = (int) (chalk->scale.y - 1.0f);
    if (sw1 != 0 && sh1 != 0)
    {
        const int t = (int) ((W - 1.0f) * (float) sh1 / (float) sw1);
        if ((float) t <= H - 1.0f)
            chalk->scale = SxStrokePoint(W, (float) (t + 1));
        else
            chalk->scale = SxStrokePoint((float) ((int) ((H - 1.0f) * (float) sw1 / (float) sh1) + 1), H);
    }
    chalk->center = SxStrokePoint(W / 2.0f, H / 2.0f);
    chalk->orientation = 0.0;
    chalk->updateCorners();
    notifyOwnerComponent();
    chalk->updateEditPanel();
    chalk->needsChalkUpdate = true;
    parametersChanged(nullptr);
}

void ChalkboardEffect::deleteFunItem(SxFunItem* item)
{
    holdRenders();
    auto* chalk = chalkItem(item);
    if (chalk == nullptr || ! chalkItems.contains(item))
        return;
    chalk->deleteItemPanel();
    if (itemEditorContainer != nullptr)
        itemEditorContainer->removeAllChildren();
    chalk->updateCorners();
    // Worked out from fresh corners while the item still exists; the render after the deletion
    // needs the area it covered.
    const auto bounds = transformBounds(*chalk);
    // Both pointers are cleared before destroy, as neither may refer to the item once it is gone.
    if (currentItem == chalk)
        currentItem = nullptr;
    if (placementTool != nullptr && placementTool->currentItem == item)
        placementTool->currentItem = nullptr;
    chalkItems.destroy(chalk);
    if (! chalkItems.empty() && placementTool != nullptr)
        placementTool->selectFunItem(chalkItems.front());
    LayerAppServices::get().renderPreviewRegion(bounds.data(), false);
    notifyOwnerComponent();
    if (ownerCallback != nullptr)
        ownerCallback->repaintDocument();
}
