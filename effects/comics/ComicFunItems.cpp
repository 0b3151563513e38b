/*
 * Draws the clip-art and speech bubbles placed on a comic, and adds, deletes, saves, loads and
 * rescales them. A pick in a chooser leads to addFunItem or addBubbleItem, which completes the
 * item, hands it to funItems and renders the area it covers. Drawing splits the output into two
 * bands, one for a worker thread, and prints each item on the paper texture pixel by pixel. The
 * lock of funItems ties this together: a render holds it from start to end, so an item cannot be
 * deleted while it is being drawn.
 */
#include "effects/comics/Comic.h"
#include "effects/comics/FunItemRenderThread.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "imaging/BlendModes.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRenderContext.h"
#include "tools/SxBubbleItem.h"
#include "tools/SxFunItem.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxToolServices.h"
#include "ui/ToolPanelRow.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxCallOutBox.h"

#include <algorithm>
#include <cmath>

namespace
{
// a * b / 255 rounded to the nearest integer without a division, for bytes. For 200 and 100, t is
// 20128, t >> 8 is 78, and 20206 >> 8 gives 78; the exact value is 78.43.
inline int mul255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Goes from a at e = 0 to b at e = 1 and cuts off the fraction: 10 and 21 at 0.5 give 15, not 16.
inline int mixTrunc(double a, double b, double e)
{
    return juce::jlimit(0, 255, (int) (a * (1.0 - e) + b * e));
}

SxStrokePoint workingImageSize(LayerCallback* owner)
{
    const SxImageRgbaBytes* image = LayerAppServices::get().getWorkingImage();
    if (image == nullptr && owner != nullptr)
        image = owner->getWorkingImage();
    return image != nullptr ? SxStrokePoint((float) image->width, (float) image->height) : SxStrokePoint();
}

void addPanelLabel(juce::Component& panel, const char* name, const char* text, int x, int width)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBounds(x, 3, width, 23);
    panel.addAndMakeVisible(label);
}
}

// ---------------------------------------------------------------------------
// The worker band.

FunItemRenderThread::FunItemRenderThread(Comic* styleToDraw, SxImageRgbaBytes* outputImage,
                                         const LayerRenderContext& contextCopy, const std::vector<SxFunItem*>& list,
                                         const float* band)
    : juce::Thread("FunItemRenderThread"), style(styleToDraw), output(outputImage), context(contextCopy), items(list)
{
    std::copy(band, band + 4, rect);
}

void FunItemRenderThread::run()
{
    for (size_t i = 0; i < items.size(); ++i)
        style->renderComicFunItem(*output, items[i], context, rect);
}

// ---------------------------------------------------------------------------
// Drawing.

void Comic::renderComicFunItems(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    // Held until the worker has finished. The worker takes no lock of its own and relies on this
    // one to keep the items alive and their order unchanged while both threads draw.
    const juce::ScopedLock hold(funItems.lock());
    const std::vector<SxFunItem*> items = funItems.order();
    for (auto* item : items)
        item->updateCorners();
    const LayerRenderContext copy = context != nullptr ? *context : LayerRenderContext();
    // The bands share no row, so the two threads do not write to the same pixels. A height of 101
    // gives rows 0 to 49 and 50 to 100. A height of 1 gives the top band a last row of -1, which
    // renderComicFunItem rejects.
    const float half = (float) (out.height / 2);
    const float top[4] = { 0.0f, 0.0f, (float) (out.width - 1), half - 1.0f };
    const float bottom[4] = { 0.0f, half, (float) (out.width - 1), (float) (out.height - 1) };
    FunItemRenderThread worker(this, &out, copy, items, top);
    worker.startThread();
    for (auto* item : items)
        renderComicFunItem(out, item, copy, bottom);
    // Waits without a time limit, because the worker is a local object and draws into out, which
    // belongs to the caller.
    worker.waitForThreadToExit(-1);
}

// Runs on two threads at once for the same item, with different bands. The area drawn is the
// overlap of the item's bounds, the image, the dirty rectangle and the band.
void Comic::renderComicFunItem(SxImageRgbaBytes& out, SxFunItem* item, const LayerRenderContext& context,
                               const float* band)
{
    SxImageRgbaBytes* art = item != nullptr ? item->getImage() : nullptr;
    if (art == nullptr || art->width <= 0 || art->height <= 0 || out.width <= 0 || out.height <= 0)
        return;
    if (band[2] < band[0] || band[3] < band[1])
        return;
    const auto b = transformBounds(*item);
    float area[4] = { b[0], b[1], b[2], b[3] };
    const float whole[4] = { 0.0f, 0.0f, (float) (out.width - 1), (float) (out.height - 1) };
    clipRectToBounds(area, whole);
    const float* dirty = context.dirtyRect;
    // An inverted dirty rectangle means no restriction, not an empty area, so the whole item is
    // drawn.
    const bool emptyDirty = dirty[0] > dirty[2] || dirty[1] > dirty[3];
    if (!emptyDirty)
    {
        area[0] = std::max(area[0], dirty[0]);
        area[1] = std::max(area[1], dirty[1]);
        area[2] = std::min(area[2], dirty[2]);
        area[3] = std::min(area[3], dirty[3]);
    }
    area[0] = std::max(area[0], band[0]);
    area[1] = std::max(area[1], band[1]);
    area[2] = std::min(area[2], band[2]);
    area[3] = std::min(area[3], band[3]);
    if (area[2] < area[0] || area[3] < area[1])
        return;

    const SxImageRgbaBytes* paper = renderPaper.get();
    const int y0 = (int) area[1], x0 = (int) area[0];
    // Both edges are inclusive, hence the + 1: an area from 10 to 19 has 10 columns.
    const int rows = (int) (area[3] - area[1] + 1.0f), columns = (int) (area[2] - area[0] + 1.0f);
    for (int y = y0; y < y0 + rows && y < out.height; ++y)
    {
        if (y < 0)
            continue;
        uint8_t* row = out.rowPointer(y);
        for (int x = x0; x < x0 + columns && x < out.width; ++x)
        {
            if (x < 0)
                continue;
            float u = (float) x, v = (float) y;
            item->imageToLocal(u, v);
            // Each output pixel is mapped back into the item, where 0 to 1 spans the picture on
            // both axes. Written as a negation, the test also rejects NaN, for which every
            // comparison is false.
            if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
                continue;
            const float sx = u * (float) art->width, sy = v * (float) art->height;
            // u = 1 is allowed and gives sx = width, one past the last column, so the plain lookup
            // clamps it: in a picture 64 wide, 64 becomes 63.
            const uint32_t tp = context.fullResolution ? art->samplePixel(1, sx, sy)
                                                       : art->getPixel(juce::jmin((int) sx, art->width - 1),
                                                                       juce::jmin((int) sy, art->height - 1));
            uint8_t t[4], p[4] = { 0, 0, 0, 0 };
            std::memcpy(t, &tp, 4);
            // Outside the paper, or without one, p stays zero. Then e is 0 and both mixes below
            // return the item's own colour unchanged.
            if (paper != nullptr && x < paper->width && y < paper->height)
                std::memcpy(p, paper->rowPointer(y) + 4 * x, 4);
            const double e = (double) p[0] / 255.0;
            uint8_t m[4], tt[4], s[4];
            m[0] = t[0];
            tt[0] = t[0];
            for (int c = 1; c < 4; ++c)
            {
                // Multiplies the item by the paper, then mixes that in by the paper's alpha. With
                // t = 200, p = 100 and a paper alpha of 51, m is 78, e is 0.2 and tt is (int)
                // 175.6 = 175.
                m[c] = (uint8_t) mul255(t[c], p[c]);
                tt[c] = (uint8_t) mixTrunc(t[c], m[c], e);
            }
            uint8_t overlay[4];
            std::memcpy(overlay, m, 4);
            uint32_t tPacked, pPacked;
            std::memcpy(&tPacked, tt, 4);
            std::memcpy(&pPacked, p, 4);
            overlayPixel(overlay, tPacked, pPacked);
            for (int c = 0; c < 4; ++c)
                s[c] = (uint8_t) mixTrunc(tt[c], overlay[c], e);
            uint8_t* d = row + 4 * x;
            if (s[0] == 0)
                continue;
            if (s[0] == 255)
            {
                std::memcpy(d, s, 4);
                continue;
            }
            // k is the weight left for the pixel underneath. With s[0] = 128 over an opaque pixel,
            // k is 127 and a is 255, so colour 200 over 100 gives 38300 / 255 = 150. a cannot be
            // zero, since s[0] = 0 was skipped above.
            const int k = mul255(255 - s[0], d[0]);
            const int a = s[0] + k;
            for (int c = 1; c < 4; ++c)
                d[c] = (uint8_t) ((s[c] * s[0] + d[c] * k) / a);
            d[0] = (uint8_t) a;
        }
    }
}

// ---------------------------------------------------------------------------
// Tool panel and choosers.

juce::Component* Comic::buildToolPanel()
{
    auto* panel = new ColorComponent();
    panel->setSize(312, 28);
    addPanelLabel(*panel, "Spotlight", "Fun Tool:", 0, 60);
    auto* tool = new SxFunStuffPlacementTool("placementTool", BuiltInArtwork::getImage("benzikFunToolNormal"),
                                             BuiltInArtwork::getImage("benzikFunToolOver"),
                                             BuiltInArtwork::getImage("benzikFunToolDown"));
    tool->setBounds(43, 0, 60, 27);
    tool->callback = this;
    // The tool changes the item order in place, so it is given the same lock that a render holds
    // while drawing.
    tool->itemsLock = &funItems.lock();
    tool->setTooltip("Show or hide the transform tool around the Fun Stuff and Chat Bubbles which can be used to "
                     "change the size and rotate.");
    panel->addAndMakeVisible(tool);
    placementTool.reset(tool);

    addPanelLabel(*panel, "Add", "Add :", 98, 90);
    const auto addButton = [this, panel](const char* name, const char* text, int x, const char* tooltip)
    {
        auto* button = new SxThreeImageButton(name, text, true);
        button->setBounds(x, 3, 80, 22);
        button->setTooltip(tooltip);
        button->addListener(this);
        panel->addAndMakeVisible(button);
        return button;
    };
    addFunStuffButton = addButton("addFunStuffButton", "Fun Stuff", 140,
                                  "Choose a clipart from our Fun Stuff collection to add to your image.");
    addFunBubbleButton = addButton("addFunBubbleButton", "Chat Bubble", 230,
                                   "Choose a chat bubble which you can then add text to.");
    SxToolServices::get().setActiveTool(tool);
    fitCaptionsBeforeControls(*panel);
    return panel;
}

void Comic::openChooser(GenericImageList* list, juce::Component* button)
{
    auto& services = SxMainComponentServices::get();
    juce::Component* window = services.getMainWindow();
    if (window == nullptr)
        window = services.getMainComponent();
    if (list == nullptr || window == nullptr || button == nullptr)
        return;
    auto* holder = new SxComponent("funStuffHolder");
    holder->setSize(200, window->getWidth() / 3);
    list->setBounds(holder->getLocalBounds());
    // The grid is laid out by its build, at the size it has then.
    list->rebuild();
    // The list becomes a child of the holder but stays owned by funStuffList or bubbleList, so it
    // can be shown again later.
    holder->addAndMakeVisible(list);
    const juce::Rectangle<int> target = window->getLocalArea(button, button->getLocalBounds());
    funStuffCallOut = std::make_unique<SxCallOutBox>(*holder, target, window);
    services.presentModalOverlay(funStuffCallOut.get(), true);
    // Returns at once rather than waiting for a choice. The pick arrives later in
    // imageListItemChosen, which dismisses and deletes the call-out.
    funStuffCallOut->enterModalState(false);
}

// ---------------------------------------------------------------------------
// Items.

juce::Component* Comic::getFunStuffParent()
{
    if (placementTool != nullptr)
        if (auto* view = dynamic_cast<juce::Component*>(placementTool->document))
            return view;
    return SxMainComponentServices::get().getDocumentView();
}

// Gives these controls the same path as the settings rows, including the two add buttons that
// controlChanged recognises by address.
void Comic::funStuffControlChanged(juce::Component* control)
{
    controlChanged(control);
}

void Comic::funItemChanged(SxFunStuffPlacementTool*, SxFunItem*, const SxPlacement&, const float*, bool) {}

std::vector<SxFunItem*>& Comic::getFunItems(SxFunStuffPlacementTool*)
{
    return funItems.order();
}

// The tool has already appended the item to the order, so adopt just takes over ownership; add
// would enter it a second time. The item then moves to the end, where it is drawn last.
void Comic::funItemAdded(SxFunStuffPlacementTool*, SxFunItem* item)
{
    funItems.adopt(item);
    bringFunItemToFront(item);
}

void Comic::resetFunItem(SxFunItem*) {}

bool Comic::canEditFunItems()
{
    return true;
}

void Comic::paintFunItemOverlay(SxFunStuffPlacementTool*, juce::Graphics&, SxDocumentViewServices*) {}

void Comic::bringFunItemToFront(SxFunItem* item)
{
    funItems.bringToFront(item);
}

void Comic::deleteFunItem(SxFunItem* item)
{
    std::array<float, 4> bounds {};
    SxFunItem* first = nullptr;
    {
        // The bounds are read before the item is destroyed, since the area it covered is rendered
        // afterwards. The lock ends with this block, because drawing that area needs it too,
        // possibly on another thread.
        const juce::ScopedLock hold(funItems.lock());
        const auto& order = funItems.order();
        if (item == nullptr || std::find(order.begin(), order.end(), item) == order.end())
            return;
        bounds = transformBounds(*item);
        funItems.destroy(item);
        if (!order.empty())
            first = order.front();
    }
    if (placementTool != nullptr)
    {
        // The item is already destroyed here. Its address is compared but not dereferenced, and
        // the tool's pointers to it are cleared.
        if (placementTool->currentItem == item)
            placementTool->currentItem = nullptr;
        if (placementTool->hoverItem == item)
            placementTool->hoverItem = nullptr;
        if (first != nullptr)
            placementTool->selectFunItem(first);
    }
    renderRegionOf(bounds);
    repaintDocument();
}

void Comic::renderRegionOf(const std::array<float, 4>& bounds)
{
    LayerAppServices::get().renderPreviewRegion(bounds.data(), true);
}

void Comic::repaintDocument()
{
    if (ownerCallback != nullptr)
        ownerCallback->repaintDocument();
    if (auto* view = SxMainComponentServices::get().getDocumentView())
        view->repaint();
}

// Needs placementImageFileName, which leads to the mask, and a final scale, which gives the
// bounds. An item that is no bubble, or has no mask, is left as it is.
void Comic::fitBubbleTextBox(SxFunItem* item)
{
    auto* bubble = dynamic_cast<SxBubbleItem*>(item);
    if (bubble == nullptr)
        return;
    std::unique_ptr<SxImageAlphaByte> mask(
        loadResourceAlphaImage("Bubbles", bubble->placementImageFileName + "_m"));
    if (mask == nullptr || mask->width <= 0)
        return;
    float box[4];
    mask->boundsAboveThreshold(box, 100);
    bubble->updateCorners();
    const auto bounds = transformBounds(*bubble);
    // Scales mask pixels to the item's width, and the vertical insets use the same factor. With a
    // mask 200 wide and bounds from 50 to 149, f is 0.5, so a box from 20 to 180 gives insets of
    // 10 on the left and right.
    const float f = (float) (int) (bounds[2] - bounds[0] + 1.0f) / (float) mask->width;
    bubble->textInsetTopLeft = { box[0] * f, box[1] * f };
    bubble->textInsetBottomRight = { ((float) mask->width - box[2]) * f, ((float) mask->height - box[3]) * f };
    std::copy(box, box + 4, bubble->textBox);
}

void Comic::addFunItem(SxImageRgbaBytes* image, const juce::String& entryName)
{
    auto owned = std::make_unique<SxFunItem>();
    auto* item = owned.get();
    item->owner = this;
    if (placementTool != nullptr && placementTool->document != nullptr)
        item->documentView = dynamic_cast<juce::Component*>(placementTool->document);
    item->image.own(image);
    item->scale = item->getDisplaySize();
    item->placementImageFileName = entryName;
    item->buildEditPanel();
    const SxStrokePoint size = workingImageSize(ownerCallback);
    const float r1 = randomFloat(), r2 = randomFloat();
    // Keeps the centre in the first five sixths of each axis: in an image 1200 wide, a draw of 0.5
    // gives 500 and the limit is 1000.
    item->center = SxStrokePoint((float) (int) (r1 * size.x / 1.2f), (float) (int) (r2 * size.y / 1.2f));
    item->orientation = 0.0;
    item->updateCorners();
    // Added once it is complete, because from here on a render can draw it. The raw pointer stays
    // usable, as the list now owns the item.
    funItems.add(std::move(owned));
    if (placementTool != nullptr)
        placementTool->selectFunItem(item);
    renderRegionOf(transformBounds(*item));
    repaintDocument();
}

void Comic::addBubbleItem(SxImageRgbaBytes* image, int entryIndex)
{
    auto owned = std::make_unique<SxBubbleItem>();
    auto* item = owned.get();
    item->owner = this;
    item->imageLock = &funItems.lock();
    item->image.own(image);
    // Both members own their picture, so the second one gets a copy instead of the same pointer.
    item->renderedImage.reset(image != nullptr ? image->clone() : nullptr);
    item->buildEditPanel();
    const SxStrokePoint size = workingImageSize(ownerCallback);
    const float r1 = randomFloat(), r2 = randomFloat();
    // Keeps the centre a tenth away from each edge: between 100 and 900 in an image 1000 wide.
    item->center = SxStrokePoint((float) (int) (0.8f * r1 * size.x + 0.1f * size.x),
                                 (float) (int) (0.8f * r2 * size.y + 0.1f * size.y));
    item->orientation = 0.0;
    if (placementTool != nullptr && placementTool->document != nullptr)
        item->documentView = dynamic_cast<juce::Component*>(placementTool->document);
    item->scale = item->getDisplaySize();
    item->updateCorners();
    // Has to be set before fitBubbleTextBox, which builds the name of the mask from it.
    item->placementImageFileName = resourceEntryNames("Thumbnail_Bubbles", false)[entryIndex];
    fitBubbleTextBox(item);
    funItems.add(std::move(owned));
    if (placementTool != nullptr)
        placementTool->selectFunItem(item);
    renderRegionOf(transformBounds(*item));
    repaintDocument();
}

// ---------------------------------------------------------------------------
// Keys and full resolution.

void Comic::saveComicFunItems(SxPropertySet& set)
{
    // Entries are numbered from 0 without gaps, which loadComicFunItems relies on: it stops at the
    // first missing number.
    const juce::ScopedLock hold(funItems.lock());
    const auto& order = funItems.order();
    set.setInt("placementPointSize", (int) order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        SxFunItem* item = order[i];
        const juce::String index(i);
        set.setString("placementPointClass" + index, item->getTypeName());
        set.setString("placementPointImageName" + index, item->placementImageFileName);
        SxPropertySet child;
        item->save(child);
        set.setChildXml("placementDict" + index, child);
    }
}

void Comic::loadComicFunItems(const SxPropertySet& set)
{
    std::vector<std::unique_ptr<SxFunItem>> loaded;
    // Only as many entries as the set really holds.
    int count = juce::jmax(0, set.getIntValue("placementPointSize", 0));
    int present = 0;
    // Stops at the first missing class key, so a stored count of 5 with keys 0 to 2 gives 3
    // entries, and an oversized count cannot run the loop on.
    while (present < count && set.containsKey("placementPointClass" + juce::String(present)))
        ++present;
    count = present;
    for (int i = 0; i < count; ++i)
    {
        const juce::String index(i);
        const juce::String type = set.getValue("placementPointClass" + index, juce::String());
        const juce::String name = set.getValue("placementPointImageName" + index, juce::String());
        const SxPropertySet child = SxPropertySet::fromXmlValue(set, "placementDict" + index);
        std::unique_ptr<SxFunItem> item;
        if (type == "FunItem")
        {
            item = std::make_unique<SxFunItem>();
            item->image.own(loadResourceRgbaImage("Fun Stuff", name));
            item->owner = this;
            item->placementImageFileName = name;
            item->load(child);
            item->buildEditPanel();
        }
        else if (type == "BubbleItem")
        {
            auto made = std::make_unique<SxBubbleItem>();
            auto* bubble = made.get();
            bubble->image.own(loadResourceRgbaImage("Bubbles", name));
            bubble->owner = this;
            bubble->imageLock = &funItems.lock();
            bubble->placementImageFileName = name;
            bubble->load(child);
            // Follows load(child), since the insets depend on the item's loaded size, and comes
            // before renderBubbleText, so the text is drawn with the fitted box.
            fitBubbleTextBox(bubble);
            bubble->buildEditPanel();
            bubble->renderBubbleText();
            item = std::move(made);
        }
        if (item != nullptr)
        {
            // Set again after load(child), so the name stored with the entry wins. Entries of an
            // unknown type have no item and are left out.
            item->placementImageFileName = name;
            loaded.push_back(std::move(item));
        }
    }
    funItems.replace(std::move(loaded));
}

namespace
{
// Every placed item from one image size to another, each axis on its own.
void rescaleComicFunItems(PlacedItemList& items, const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    if (from == nullptr || to == nullptr)
        return;
    const SxStrokePoint oldSize((float) from->width, (float) from->height);
    const SxStrokePoint newSize((float) to->width, (float) to->height);
    const juce::ScopedLock hold(items.lock());
    for (auto* item : items.order())
        item->rescale(newSize, oldSize, 1);
}
}

// The second argument serves here as the image whose size the items are scaled to. The cached
// paper has the output's size, so it is dropped as well. endFullResolution swaps the two sizes to
// bring the items back, so the calls have to come in pairs with the same images.
void Comic::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    releasePaperTexture();
    rescaleComicFunItems(funItems, image, settings);
}

void Comic::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    releasePaperTexture();
    rescaleComicFunItems(funItems, settings, image);
}
