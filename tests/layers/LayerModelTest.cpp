/*
 * Checks one layer with its sub-layers and attachments: defaults, rendering, cached images, stale
 * marks, ownership and the switch to full resolution. The tests act on a layer and then look at
 * counters, buffers or a log that a recording attachment writes, where the order of the entries
 * shows the order of the calls. Stale marks and parameter changes travel up from a sub-layer to
 * its parent and on to a manager if there is one, while destruction travels down to the children.
 */
#include "TestLayers.h"

#include "layers/LayerAttachment.h"
#include "layers/LayerItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct CountingAttachment : LayerAttachment
{
    // The destructor writes to the log as well, so the log has to outlive the attachment; the
    // tests declare it before the layer.
    explicit CountingAttachment(std::vector<juce::String>& l) : log(l) {}
    ~CountingAttachment() override { log.push_back("deleted"); }
    void render(LayerRenderContext*) override { log.push_back("render"); }
    // The flag is recorded in the text so that a test can see it was passed through unchanged.
    void releaseRenderCaches(SxImageRgbaBytes*, bool flag) override { log.push_back(flag ? "release keep" : "release"); }
    void saveParameters(SxPropertySet& set, const LayerSaveOptions*) override
    {
        set.setString("attachment", "1");
        log.push_back("save");
    }
    void loadParameters(const SxPropertySet&, const LayerSaveOptions*) override { log.push_back("load"); }
    void beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) override { log.push_back("begin"); }
    void endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) override { log.push_back("end"); }
    void controlChanged(juce::Component*) override { log.push_back("control"); }
    std::vector<juce::String>& log;
};

struct FlagCache : LayerRenderCache
{
    // The flag lives outside the cache, so a test can still read it when the cache is gone.
    explicit FlagCache(bool& d) : deleted(d) {}
    ~FlagCache() override { deleted = true; }
    bool& deleted;
};

// Input and source are the same image, as for a layer directly above the photograph.
LayerRenderContext contextFor(SxImageRgbaBytes* input)
{
    LayerRenderContext context;
    context.inputImage = input;
    context.sourceImage = input;
    return context;
}

// Takes over the reference the image was created with and gives it up at the end of the scope. It
// adds none of its own, so hand the image on with get() and do not copy the holder.
struct ImageRef
{
    explicit ImageRef(SxImageRgbaBytes* i) : image(i) {}
    ~ImageRef() { image->release(); }
    SxImageRgbaBytes* operator->() const { return image; }
    SxImageRgbaBytes* get() const { return image; }
    SxImageRgbaBytes* image;
};
}

TEST(Layer, NewLayerDefaultsAndSimpleQueries)
{
    // A new effect layer over the photograph is shown in full, in normal mode,
    // and renders on the first request: the stack gives its output unchanged.
    LayerManager manager;
    auto* base = new TestBaseLayer(makeTestImage(5, 3));
    auto* effect = new InvertEffect();
    manager.appendLayer(base);
    manager.appendLayer(effect);
    const SxImageRgbaBytes* result = manager.renderLayersFlattened(nullptr, false, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(effect->renders, 1);
    EXPECT_FALSE(effect->isSelected());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const uint32_t p = base->source->getPixel(x, y);
            // The lowest byte, alpha, is kept and the three colour bytes are inverted: a colour
            // byte of 14 becomes 241.
            const uint32_t inverse = SxImageRgbaBytes::packPixel(p & 255u, 255u - ((p >> 8) & 255u),
                                                                 255u - ((p >> 16) & 255u), 255u - (p >> 24));
            EXPECT_EQ(result->getPixel(x, y), inverse) << x << "," << y;
        }

    // The tab index asks the style until the user picks a page.
    struct SecondTabFirst : InvertEffect
    {
        int getDefaultTabIndex() const override { return 1; }
    } tabbed;
    EXPECT_EQ(tabbed.getCurrentTabIndex(), 1);
    tabbed.currentTabIndex = 2;
    EXPECT_EQ(tabbed.getCurrentTabIndex(), 2);
    // A negative index means that no page has been picked, so the style's default of 1 applies
    // again.
    tabbed.currentTabIndex = -1;
    EXPECT_EQ(tabbed.getCurrentTabIndex(), 1);

    // The name falls back to the style's; the class name is the plain class name.
    Layer layer;
    EXPECT_EQ(layer.getLayerName(), "Layer");
    EXPECT_EQ(InvertEffect().getLayerName(), "Invert");
    layer.layerName = "Sky";
    EXPECT_EQ(layer.getLayerName(), "Sky");
    EXPECT_EQ(layer.getStyleLongName(), "Layer");
    EXPECT_EQ(layer.getClassName(), "Layer");
    EXPECT_EQ(InvertEffect().getClassName(), "InvertEffect");

    // Without an owner nothing is told; with one the stack change is reported.
    layer.notifyOwnerComponent();
    RecordingOwner owner;
    layer.ownerCallback = &owner;
    layer.notifyOwnerComponent();
    EXPECT_EQ(owner.stackChanges, 1);

    // The caller owns the new row item, hence the unique_ptr.
    std::unique_ptr<LayerItem> row(layer.createLayerItem());
    EXPECT_EQ(row->layer, &layer);
    EXPECT_EQ(row->getRowHeight(), 41);
}

TEST(Layer, ListenerEntriesReachControlChangedWithTheControl)
{
    std::vector<juce::String> log;
    InvertEffect layer;
    layer.addAttachment(new CountingAttachment(log));

    juce::TextButton button("b");
    juce::Slider slider;
    juce::ComboBox combo;
    // The button, slider and combo box entries all end in controlChanged, which notes the control
    // and passes it to the attachments, giving one "control" entry per call.
    layer.buttonClicked(&button);
    EXPECT_EQ(layer.lastControl, &button);
    layer.sliderValueChanged(&slider);
    EXPECT_EQ(layer.lastControl, &slider);
    layer.comboBoxItemChosen(&combo);
    EXPECT_EQ(layer.lastControl, &combo);
    EXPECT_EQ(log, (std::vector<juce::String> { "control", "control", "control" }));

    // The timer entry stops the timer that fired.
    layer.startTimer(100, 10000);
    // Ten seconds is long enough that the timer does not fire by itself; the direct call below
    // takes its place.
    EXPECT_TRUE(layer.isTimerRunning(100));
    layer.timerCallback(100);
    EXPECT_FALSE(layer.isTimerRunning(100));
}

TEST(Layer, RendersOnlyWhenStaleOrTheInputSizeChanged)
{
    ImageRef input(makeTestImage(8, 6));
    InvertEffect layer;
    auto context = contextFor(input.get());

    SxImageRgbaBytes* first = layer.getRenderedImage(&context);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layer.renders, 1);
    EXPECT_FALSE(layer.needsRender());
    EXPECT_EQ(first->getPixel(2, 3) & 0xFFu, 255u);
    // The test image holds 14 in this byte at 2, 3, so full inversion gives 241.
    EXPECT_EQ((first->getPixel(2, 3) >> 8) & 0xFFu, 255u - 14u);

    // Nothing changed: the same buffer without a render.
    EXPECT_EQ(layer.getRenderedImage(&context), first);
    EXPECT_EQ(layer.renders, 1);

    // A parameter change without a manager marks the layer; the buffer is reused.
    layer.parametersChanged(nullptr);
    EXPECT_TRUE(layer.needsRender());
    // The size is unchanged, so the new render writes into the buffer the caller already knows.
    // Pixels read through an older pointer change with it.
    EXPECT_EQ(layer.getRenderedImage(&context), first);
    EXPECT_EQ(layer.renders, 2);

    // Another input size renders again into a new buffer of that size.
    ImageRef bigger(makeTestImage(9, 6));
    // No mark is set here: the width going from 8 to 9 is enough to make the old output unusable.
    context.inputImage = bigger.get();
    SxImageRgbaBytes* second = layer.getRenderedImage(&context);
    EXPECT_EQ(layer.renders, 3);
    EXPECT_EQ(second->width, 9);
}

TEST(Layer, ReleasingCachesDropsBuffersAndTellsAttachments)
{
    ImageRef input(makeTestImage(4, 4));
    std::vector<juce::String> log;
    InvertEffect layer;
    layer.addAttachment(new CountingAttachment(log));
    auto context = contextFor(input.get());
    layer.getRenderedImage(&context);
    layer.ensureWorkImage(&context);
    bool cacheDeleted = false;
    layer.renderCache = new FlagCache(cacheDeleted);
    ASSERT_NE(layer.workImage, nullptr);
    // A new work image starts out with zero pixels.
    EXPECT_EQ(layer.workImage->getPixel(1, 1), 0u);

    layer.releaseRenderCaches(input.get(), true);
    EXPECT_TRUE(cacheDeleted);
    EXPECT_EQ(layer.renderCache, nullptr);
    EXPECT_EQ(layer.outputImage, nullptr);
    EXPECT_EQ(layer.workImage, nullptr);
    // The first entry comes from the render above, the second from the release.
    EXPECT_EQ(log, (std::vector<juce::String> { "render", "release keep" }));

    // The source-image variant does the same without the attachments.
    layer.getRenderedImage(&context);
    layer.sourceImageChanged();
    EXPECT_EQ(layer.outputImage, nullptr);
    // The third entry is the render just made; sourceImageChanged added none.
    EXPECT_EQ(log.size(), 3u);
}

TEST(Layer, NeedsRenderSpreadsUpTheParentsAndDownToBelowSubLayers)
{
    Layer root;
    // 0 makes a sub-layer that goes below its parent and 1 makes one that goes above.
    auto* middle = new TestSubLayer(0);
    auto* below = new TestSubLayer(0);
    auto* above = new TestSubLayer(1);
    root.addSubLayer(middle);
    middle->addSubLayer(below);
    middle->addSubLayer(above);
    EXPECT_EQ(middle->parent, &root);
    EXPECT_EQ(below->parent, middle);

    // Writes the field directly, because setNeedsRender would spread to the relatives and spoil
    // the starting state.
    for (Layer* l : std::initializer_list<Layer*> { &root, middle, below, above })
        l->needsRenderFlag = false;
    // A mark climbs to middle and root, but the sibling stays clean.
    below->setNeedsRender(true);
    EXPECT_TRUE(middle->needsRender());
    EXPECT_TRUE(root.needsRender());
    EXPECT_FALSE(above->needsRender());

    for (Layer* l : std::initializer_list<Layer*> { &root, middle, below, above })
        l->needsRenderFlag = true;
    // Clearing runs the other way: it goes down to the sub-layer below, whose result is part of
    // the input, and leaves the one above and the parent marked.
    middle->setNeedsRender(false);
    EXPECT_FALSE(below->needsRender());
    EXPECT_TRUE(above->needsRender());
    EXPECT_TRUE(root.needsRender());
}

TEST(Layer, SubLayerInsertionKeepsGroupsAndRefusesCycles)
{
    Layer root;
    RecordingOwner owner;
    root.ownerCallback = &owner;
    auto* a1 = new TestSubLayer(1);
    auto* b1 = new TestSubLayer(0);
    auto* a2 = new TestSubLayer(1);
    auto* b2 = new TestSubLayer(0);
    // Added in the order a1, b1, a2, b2, the layers end up as b1, b2, a1, a2: the group decides
    // first, then the order of adding.
    root.addSubLayer(a1);
    root.addSubLayer(b1);
    root.addSubLayer(a2);
    root.addSubLayer(b2);
    // Below-sub-layers stay in front of above-sub-layers, each group in order.
    EXPECT_EQ(root.subLayers, juce::Array<Layer*>({ b1, b2, a1, a2 }));
    EXPECT_EQ(a2->ownerCallback, &owner);

    // Inserting a layer into its own child changes nothing.
    auto* grandChild = new TestSubLayer(0);
    b1->addSubLayer(grandChild);
    // These three calls would make a layer its own ancestor, directly or through a child, and a
    // walk up the parents would then not end.
    b1->insertSubLayer(&root, 0);
    b1->insertSubLayer(b1, 0);
    grandChild->insertSubLayer(b1, 0);
    EXPECT_EQ(root.subLayers.size(), 4);
    EXPECT_EQ(b1->subLayers, juce::Array<Layer*>({ grandChild }));
    EXPECT_EQ(b1->parent, &root);

    // Moving a sub-layer to another parent takes it out of the old one.
    root.needsRenderFlag = false;
    // Position 5 lies past the end of the empty list; the layer is still added.
    a1->insertSubLayer(grandChild, 5);
    EXPECT_TRUE(b1->subLayers.isEmpty());
    EXPECT_EQ(grandChild->parent, a1);
    // Moving a grandchild changes what the root shows, so the mark has to climb up to it.
    EXPECT_TRUE(root.needsRender());

    root.removeSubLayer(a2);
    // Removal cuts the links to parent and owner and hands the layer back, so the test deletes it.
    EXPECT_EQ(a2->parent, nullptr);
    EXPECT_EQ(a2->ownerCallback, nullptr);
    delete a2;

    EXPECT_FALSE(Layer::canAcceptSubLayer(&root, nullptr));
    EXPECT_FALSE(Layer::canAcceptSubLayer(&root, b2));
}

TEST(Layer, InputWithSubLayersIsCachedPerSource)
{
    ImageRef source(makeTestImage(5, 5));
    Layer layer;
    auto context = contextFor(source.get());
    // Without sub-layers there is nothing to apply, so the source comes back without a copy.
    EXPECT_EQ(layer.getInputWithSubLayers(&context), source.get());

    auto* below = new TestSubLayer(0);
    layer.addSubLayer(below);
    SxImageRgbaBytes* input = layer.getInputWithSubLayers(&context);
    ASSERT_NE(input, source.get());
    // The sub-layer writes this pixel into a copy; the source must keep its own value because
    // others still read it.
    EXPECT_EQ(input->getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 1, 2, 3));
    EXPECT_EQ(source->getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 0, 0, 0));
    EXPECT_EQ(layer.getInputWithSubLayers(&context), input);
    EXPECT_EQ(below->appliedBelow, 1);

    // A parameter change of the sub-layer drops the parent's cached input.
    below->setNeedsRender(true);
    // Dropping the image at once means the next request applies the sub-layer again and cannot
    // return the old result.
    EXPECT_EQ(layer.cachedInput, nullptr);
    layer.getInputWithSubLayers(&context);
    EXPECT_EQ(below->appliedBelow, 2);

    below->visible = false;
    // With its one sub-layer hidden the layer needs no separate input, so the source is used again
    // and the cached copy is freed.
    EXPECT_EQ(layer.getInputWithSubLayers(&context), source.get());
    EXPECT_EQ(layer.cachedInput, nullptr);
}

TEST(Layer, FullResolutionIsEnteredOnceAndLeftOnlyAfterEntering)
{
    std::vector<juce::String> log;
    Layer layer;
    layer.addAttachment(new CountingAttachment(log));
    auto* sub = new TestSubLayer(0);
    layer.addSubLayer(sub);
    bool cacheDeleted = false;

    layer.renderCache = new FlagCache(cacheDeleted);
    // Leaving without having entered still drops the render cache, but it does not reach the
    // attachments: the log at the end has no "end" before "begin".
    layer.leaveFullResolutionMode(nullptr, nullptr);
    EXPECT_TRUE(cacheDeleted);
    EXPECT_FALSE(layer.fullResolution);

    layer.beginFullResolution(nullptr, nullptr);
    // The layer is in full resolution already, so this second request is ignored and the sub-layer
    // counts a single begin.
    layer.enterFullResolutionMode(nullptr, nullptr);
    EXPECT_TRUE(layer.fullResolution);
    EXPECT_TRUE(sub->fullResolution);
    EXPECT_EQ(sub->begins, 1);

    layer.endFullResolution(nullptr, nullptr);
    EXPECT_FALSE(layer.fullResolution);
    EXPECT_FALSE(sub->fullResolution);
    EXPECT_EQ(log, (std::vector<juce::String> { "begin", "end" }));
}

TEST(Layer, ParameterChangesReachTheManagerOrTheParent)
{
    RecordingManagerCallback callback;
    LayerManager manager;
    manager.callback = &callback;
    auto* layer = new InvertEffect();
    manager.appendLayer(new TestBaseLayer(makeTestImage(4, 4)));
    manager.appendLayer(layer);

    layer->needsRenderFlag = false;
    layer->parametersChanged(nullptr);
    EXPECT_TRUE(layer->needsRender());
    EXPECT_EQ(callback.starts, 1);
    // A null region reaches the callback as null.
    EXPECT_TRUE(callback.lastRegionWasNull);

    layer->needsRenderFlag = false;
    const float region[4] = { 1, 2, 3, 4 };
    layer->parametersChanged(region);
    EXPECT_TRUE(layer->needsRender());
    EXPECT_EQ(callback.starts, 2);
    EXPECT_FALSE(callback.lastRegionWasNull);
    EXPECT_EQ(callback.lastRegion[3], 4.0f);

    // A sub-layer hands a region change to its parent without marking itself
    // (an above-sub-layer is not marked by its parent either).
    auto* sub = new TestSubLayer(1);
    layer->addSubLayer(sub);
    sub->needsRenderFlag = false;
    sub->parametersChanged(region);
    // The request still passed through parent and manager to the callback, which is why the starts
    // go up to 3.
    EXPECT_FALSE(sub->needsRender());
    EXPECT_EQ(callback.starts, 3);
}

TEST(Layer, RegionRendersGoToTheApplication)
{
    // Takes the place of the application and records the region renders asked for, with their
    // rectangles.
    ScopedTestServices services;
    InvertEffect layer;
    layer.renderWholeImageNow(false);
    // With neither an owner nor an output there is no image to take a size from, so no request is
    // made.
    EXPECT_EQ(services.regionRenders, 0);

    RecordingOwner owner;
    ImageRef working(makeTestImage(30, 20));
    owner.working = working.get();
    layer.ownerCallback = &owner;
    layer.renderWholeImageNow(true);
    ASSERT_EQ(services.regionRenders, 1);
    // The working image is 30 by 20 and the corners are inclusive, hence 29 and 19.
    EXPECT_EQ(services.lastRect[2], 29.0f);
    EXPECT_EQ(services.lastRect[3], 19.0f);

    // The layer's own output takes precedence over the working image.
    ImageRef input(makeTestImage(7, 3));
    auto context = contextFor(input.get());
    layer.getRenderedImage(&context);
    layer.renderWholeImageNow(false);
    // The size now comes from the 7 by 3 output, giving 6 and 2, although the owner still offers
    // its 30 by 20 image.
    EXPECT_EQ(services.lastRect[2], 6.0f);
    EXPECT_EQ(services.lastRect[3], 2.0f);
}

TEST(Layer, DestructionDeletesAttachmentsAndSubLayers)
{
    std::vector<juce::String> log;
    const int before = InvertEffect::destroyed;
    {
        Layer layer;
        layer.addAttachment(new CountingAttachment(log));
        auto* other = new CountingAttachment(log);
        layer.addAttachment(other);
        // A removed attachment belongs to the caller again, so the test deletes it; this writes
        // the first "deleted".
        layer.removeAttachment(other);
        delete other;
        layer.insertSubLayer(new InvertEffect(), 0);
    }
    // The second entry comes from the layer's destructor. A third would mean that the removed
    // attachment had been deleted twice.
    EXPECT_EQ(log, (std::vector<juce::String> { "deleted", "deleted" }));
    EXPECT_EQ(InvertEffect::destroyed, before + 1);
}
