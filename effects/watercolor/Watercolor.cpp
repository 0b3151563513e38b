/*
 * Repaints a source image as a watercolour and manages the settings and cached textures this
 * needs. A render copies the published settings and the cache generations under one lock, prepares
 * the colours, then paints while missing textures decode beside it. Paper, wash and wet edges are
 * blended over the paint, the saved alpha is put back, and the bloom mask is applied last. Changes
 * to the settings publish first and drop caches second, and a generation counter per cache keeps
 * images built from older settings out of the slots. The painted pass and the washed paper are
 * kept separately and checked against their inputs.
 */
#include "effects/watercolor/Watercolor.h"

#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/shared/CacheSlots.h"
#include "effects/shared/SameImageBytes.h"
#include "effects/shared/StyleEntryNames.h"
#include "effects/watercolor/RinsewellImaging.h"
#include "imaging/BlendModes.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

VARN_REGISTER_EFFECT_STYLE(Watercolor);

namespace
{
// Every byte is 0xFF, so the value is white whatever the channel order.
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;

// A null image counts as the wrong size, so callers treat a dropped cache and one made for another
// source size alike.
bool hasSize(const SxImageRgbaBytes* image, int width, int height)
{
    return image != nullptr && image->width == width && image->height == height;
}

bool hasSize(const SxImageAlphaByte* mask, int width, int height)
{
    return mask != nullptr && mask->width == width && mask->height == height;
}

void flipMaskHorizontally(SxImageAlphaByte& mask)
{
    for (int y = 0; y < mask.height; ++y)
    {
        uint8_t* row = mask.rowPointer(y);
        std::reverse(row, row + mask.width);
    }
}

// Swaps rows from the outside in through a one-row buffer. With a height of 5, rows 0 and 4 and
// rows 1 and 3 change places and row 2 stays where it is.
void flipMaskVertically(SxImageAlphaByte& mask)
{
    std::vector<uint8_t> swap((size_t) juce::jmax(0, mask.width));
    for (int i = 0; i < mask.height / 2; ++i)
    {
        uint8_t* a = mask.rowPointer(i);
        uint8_t* b = mask.rowPointer(mask.height - 1 - i);
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
    }
}

// A decoded entry resampled to the source size (type 4), or null (and
// released) when it did not decode to any pixels.
template <typename Image>
Image* fittedTo(Image* decoded, int width, int height)
{
    // The reference owns the decoded image from here on, so the early return releases it; detach
    // then passes ownership to the caller.
    SxRef<Image> image(decoded);
    if (! image || image->data == nullptr || image->width <= 0 || image->height <= 0)
        return nullptr;
    image->resize(width, height, 4);
    return image.detach();
}

// The alpha bytes of an image, to be put back after steps that change only colour.
std::vector<uint8_t> alphaPlane(const SxImageRgbaBytes& image)
{
    // Alpha is the first byte of each four-byte pixel, so pixel 3 is read from byte 12. The index
    // runs over the whole image without regard to rows, which relies on rows lying back to back.
    std::vector<uint8_t> alpha((size_t) image.width * (size_t) juce::jmax(0, image.height));
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = image.data[4 * i];
    return alpha;
}

void restoreAlphaPlane(SxImageRgbaBytes& image, const std::vector<uint8_t>& alpha)
{
    // A plane taken from an image with another pixel count is ignored, so the loop cannot run past
    // either buffer.
    if (alpha.size() != (size_t) image.width * (size_t) juce::jmax(0, image.height))
        return;
    for (size_t i = 0; i < alpha.size(); ++i)
        image.data[4 * i] = alpha[i];
}
}

// The snapshot has to be registered before resetParameters, which publishes through the list. In a
// constructor the virtual call reaches this class's own resetParameters even when a TwoTone is
// being built, so a derived style must set its own fields itself.
Watercolor::Watercolor() : WatercolorSettings(), settingsSnapshot(*this, cacheLock)
{
    addSnapshot(settingsSnapshot);
    resetParameters();
}

// Built once, on first use, and shared by all instances; it holds pointers to members, so each
// call names the settings object to work on. The draw numbers differ from the table order: the
// wash is drawn first (0), then the bloom (1), then the paper (2). Renumbering them would change
// which random value each setting receives.
const stylesettings::Table<WatercolorSettings>& Watercolor::settingsTable()
{
    using namespace stylesettings;
    using S = WatercolorSettings;
    // Table order is the saved order; the numbers after the random rules are
    // the order of the random draws.
    static const Table<S> table {
        real("overallStrength", &S::overallStrength, 1.0f)
            .whenMissing(1.0)
            .slider("overallStrengthSlider", "Global Strength", "Adjusts the overall strength of the effect on the image."),
        real("paintAreaSize", &S::paintAreaSize, 0.5f)
            .randomUniform(0.25f, 0.5f, 3)
            .slider("paintAreaSizeSlider", "Color Detail",
                    "Move the slider to the left to add more colors to your image which will increase detail in your image."),
        real("saturation", &S::saturation, 0.25f)
            .randomUniform(0.125f, 0.5f, 4)
            .slider("saturationSlider", "Enhance Colors",
                    "Increase the Saturation of the image making the image more bright and colorful."),
        real("wetEdgeStrength", &S::wetEdgeStrength, 0.5f)
            .randomUniform(0.35f, 0.55f, 5)
            .slider("wetEdgeStrengthSlider", "Wet Edge Strength"),
        real("wetEdgeDetail", &S::wetEdgeDetail, 0.75f)
            .randomUniform(0.35f, 0.4f, 6)
            .slider("wetEdgeDetailSlider", "Wet Edge Detail"),
        // The plain paper (6) is never drawn.
        integer("textureStyle", &S::textureStyle, 0, 0, 6).randomTruncated(0.0f, 6.0f, 2),
        text("washFile", &S::washFile, "A10").writtenWhenNotEmpty().randomEntry(randomEntryName, washesGroup, 0),
        real("washHueShift", &S::washHueShift, 0.0f).randomUniform(0.0f, 0.5f, 7),
        real("washStrength", &S::washStrength, 0.25f).randomUniform(0.25f, 0.25f, 8),
        flag("washFlippedHorizontal", &S::washFlippedHorizontal),
        flag("washFlippedVerticle", &S::washFlippedVerticle),
        text("bloomFile", &S::bloomFile, "bloom-01").writtenWhenNotEmpty().randomEntry(randomEntryName, bloomsGroup, 1),
        real("bloomStrength", &S::bloomStrength, 0.5f).randomUniform(0.25f, 0.5f, 9),
        integer("bloomStyle", &S::bloomStyle, 0, 0, 1).randomAtLeast(0.5f, 10),
        flag("bloomFlippedHorizontal", &S::bloomFlippedHorizontal),
        flag("bloomFlippedVerticle", &S::bloomFlippedVerticle),
    };
    return table;
}

// Keeps only the pointer, so the snapshot must live as long as the style does. The push takes no
// lock and belongs in construction, before a render can walk the list.
void Watercolor::addSnapshot(stylesettings::SnapshotSource& snapshot)
{
    snapshots.push_back(&snapshot);
}

// Copies the snapshots and the three generations under a single hold of the lock, so both describe
// the same moment. If a drop could slip in between, an image built from the old settings would
// carry the new generation and be accepted as current. juce::SpinLock is not re-entrant, so
// nothing called inside the loop may lock it again.
void Watercolor::takeSettings()
{
    const juce::SpinLock::ScopedLockType lock(cacheLock);
    for (auto* snapshot : snapshots)
        snapshot->takeLocked();
    paperTakenAt = paperGeneration;
    washTakenAt = washGeneration;
    bloomTakenAt = bloomGeneration;
}

// Goes through the whole list, so settings registered by a derived class are published together
// with the shared ones. The lock guards the published copies, so call this without holding it.
void Watercolor::publishSettings()
{
    for (auto* snapshot : snapshots)
        snapshot->publish();
}

Watercolor::~Watercolor()
{
    dropCaches();
}

// The new layer starts with the reset defaults; neither settings nor caches are carried over from
// this one.
Layer* Watercolor::newInstance()
{
    return new Watercolor();
}

juce::String Watercolor::getStyleName() const
{
    return "Rinsewell";
}

bool Watercolor::usesScrollingTabPages() const
{
    return true;
}

int Watercolor::getMainTabCount() const
{
    return 0;
}

void Watercolor::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// Both hooks are empty because the pass itself reads context.fullResolution and then bypasses its
// cache.
void Watercolor::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Watercolor::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

// ---- caches ----------------------------------------------------------------

template <typename Image>
SxRef<Image> Watercolor::retainCache(const SxRef<Image>& slot, const uint32_t& generation, uint32_t& takenAt) const
{
    // The extra reference is taken under the lock, so a drop on the message thread cannot free an
    // image that a render is still reading.
    return cacheslots::retain(cacheLock, slot, generation, takenAt);
}

template <typename Image>
void Watercolor::dropCache(SxRef<Image>& slot, uint32_t& generation)
{
    cacheslots::drop(cacheLock, slot, generation);
}

template <typename Image>
void Watercolor::publishCache(SxRef<Image>& slot, const uint32_t& generation, uint32_t takenAt, Image* image)
{
    // If a render took its settings at generation 4 and the slot now stands at 5, the image is not
    // stored, and the slot stays free for one built from the newer settings.
    cacheslots::publish(cacheLock, slot, generation, takenAt, image);
}

void Watercolor::dropPaperImage()
{
    dropCache(paperImage, paperGeneration);
}

void Watercolor::dropWashImage()
{
    dropCache(washImage, washGeneration);
}

void Watercolor::dropBloomMask()
{
    dropCache(bloomMask, bloomGeneration);
}

// Leaves passCache and washedPaper alone: each is compared with the inputs and settings it was
// made from before it is used, so an outdated one simply does not match.
void Watercolor::dropCaches()
{
    dropPaperImage();
    dropWashImage();
    dropBloomMask();
}

// The two locks are held one after the other and never together, so no lock order has to be kept
// between them.
void Watercolor::dropPassCache()
{
    {
        const std::lock_guard<std::mutex> held(passLock);
        passCache = PassCache();
    }
    const std::lock_guard<std::mutex> held(washLock);
    washedPaper = WashedPaper();
}

// The textures are fitted to the source size and the painted pass belongs to the old pixels, so
// both kinds of cache are let go.
void Watercolor::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropCaches();
    dropPassCache();
}

// ---- settings --------------------------------------------------------------

// Each of the three writes and publishes the settings first and then drops
// the caches, so that a render running meanwhile cannot keep a cache built
// from old values.
void Watercolor::resetParameters()
{
    // Unlike randomizing and loading, this leaves the controls as they are; it also runs from the
    // constructor.
    settingsTable().reset(*this);
    publishSettings();
    dropCaches();
}

void Watercolor::randomizeParameters()
{
    settingsTable().randomize(*this);
    publishSettings();
    dropCaches();
    syncControls();
}

void Watercolor::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
}

void Watercolor::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    settingsTable().load(set, *this);
    // The loaded names are normalised before publishing, so a render never takes them in their raw
    // form.
    washFile = normaliseEntryName(washFile, washesGroup);
    bloomFile = normaliseEntryName(bloomFile, bloomsGroup);
    publishSettings();
    dropCaches();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---- rendering -------------------------------------------------------------

void Watercolor::adjustColors(SxImageRgbaBytes& image)
{
    // The setting is scaled down, so the slider's default of 0.25 becomes 0.1875 and a full 1
    // becomes 0.75. At zero the pixels are left untouched.
    const float amount = rendered().saturation;
    if (amount > 0.0f)
        adjustSaturation(image, image, amount * 0.75f);
}

SxImageRgbaBytes* Watercolor::loadPaper(int style, int width, int height) const
{
    // Style 6 needs no resource: it is an opaque, even light grey, made directly at the requested
    // size.
    if (style == 6)
    {
        auto* plain = new SxImageRgbaBytes(width, height);
        plain->fill(SxImageRgbaBytes::packPixel(255, 220, 220, 220));
        return plain;
    }
    // Any other style has no paper, and the null result makes render leave out the paper step.
    if (style < 0 || style > 5)
        return nullptr;
    // Styles count from 0 and entries from 1, so style 3 loads "paper-04".
    return fittedTo(loadResourceRgbaImage(texturesGroup, juce::String::formatted("paper-%02d", style + 1)), width, height);
}

SxImageRgbaBytes* Watercolor::loadWash(const WatercolorSettings& settings, int width, int height) const
{
    // An empty name or a failed decode gives null, which the caller accepts: the paper is then
    // used without a wash.
    const juce::String& name = settings.washFile;
    SxImageRgbaBytes* wash = name.isEmpty() ? nullptr : fittedTo(loadResourceRgbaImage(washesGroup, name), width, height);
    if (wash != nullptr && settings.washFlippedHorizontal)
        wash->flip(true);
    if (wash != nullptr && settings.washFlippedVerticle)
        wash->flip(false);
    return wash;
}

// Works as loadWash does, but returns a single-channel mask, which is mirrored by the two helpers
// at the top. Null means there is no bloom.
SxImageAlphaByte* Watercolor::loadBloom(const WatercolorSettings& settings, int width, int height) const
{
    const juce::String& name = settings.bloomFile;
    SxImageAlphaByte* bloom = name.isEmpty() ? nullptr : fittedTo(loadResourceAlphaImage(bloomsGroup, name), width, height);
    if (bloom != nullptr && settings.bloomFlippedHorizontal)
        flipMaskHorizontally(*bloom);
    if (bloom != nullptr && settings.bloomFlippedVerticle)
        flipMaskVertically(*bloom);
    return bloom;
}

SxImageRgbaBytes* Watercolor::buildPaperImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        return nullptr;
    const int width = source->width, height = source->height;
    // Inside a render the settings are already taken; taking them again would let one picture mix
    // two sets of values. A direct call has to take its own.
    if (! insideRender)
        takeSettings();
    const WatercolorSettings& settings = rendered();

    // A cache is kept only when no drop came after the render took its
    // settings (the generations of that moment).
    uint32_t retainedAt = 0;
    // retainedAt is only a required output that the three calls overwrite. Publishing below
    // compares with paperTakenAt, washTakenAt and bloomTakenAt instead.
    SxRef<SxImageRgbaBytes> paper(retainCache(paperImage, paperGeneration, retainedAt));
    SxRef<SxImageRgbaBytes> wash(retainCache(washImage, washGeneration, retainedAt));
    SxRef<SxImageAlphaByte> bloom(retainCache(bloomMask, bloomGeneration, retainedAt));
    // These flags are set before anything is loaded and mark the images this call has to obtain,
    // so only those are published later.
    const bool newPaper = ! hasSize(paper.get(), width, height);
    const bool newWash = ! hasSize(wash.get(), width, height);
    const bool newBloom = ! hasSize(bloom.get(), width, height);
    // What the render decoded beside its painting pass stands in for loading.
    if (insideRender && early.width == width && early.height == height)
    {
        if (newPaper)
            paper = std::move(early.paper);
        if (newWash)
            wash = std::move(early.wash);
        if (newBloom)
            bloom = std::move(early.bloom);
    }
    // Emptied whether it was used or not, so that a later call cannot pick up textures decoded
    // with other settings.
    early = EarlyTextures();
    // What is still missing decodes side by side.
    std::vector<std::function<void()>> jobs;
    // The size is tested again because the early textures can have gaps: a cache that was present
    // during the early decode but dropped since then has no copy there.
    if (! hasSize(paper.get(), width, height))
        jobs.emplace_back([&] { paper.reset(loadPaper(settings.textureStyle, width, height)); });
    if (! hasSize(wash.get(), width, height))
        jobs.emplace_back([&] { wash.reset(loadWash(settings, width, height)); });
    if (! hasSize(bloom.get(), width, height))
        jobs.emplace_back([&] { bloom.reset(loadBloom(settings, width, height)); });
    // Each job writes to its own reference and only reads the settings, so the jobs need no lock
    // among themselves.
    runIndependentJobs(jobs);
    // Paper is the one texture that is required; a missing wash or bloom only leaves out its own
    // effect.
    if (! paper)
        return nullptr;
    if (newPaper)
        publishCache(paperImage, paperGeneration, paperTakenAt, paper.get());
    if (newWash)
        publishCache(washImage, washGeneration, washTakenAt, wash.get());

    SxImageRgbaBytes* result = nullptr;
    {
        // The washed paper depends on the two images and the wash's hue and
        // strength only.
        const std::lock_guard<std::mutex> held(washLock);
        WashedPaper& kept = washedPaper;
        // Comparing addresses is enough to recognise the images, because washedPaper holds
        // references to them: while it does, their memory cannot be reused for another image. Two
        // null washes also match. The caller receives a clone, since it owns the result and may
        // resize it.
        if (kept.washed && kept.paper.get() == paper.get() && kept.wash.get() == wash.get()
            && kept.hueShift == settings.washHueShift && kept.strength == settings.washStrength)
            result = kept.washed->clone();
    }
    if (result == nullptr)
    {
        result = paper->clone();
        if (wash)
        {
            // The wash may be the cached image itself, so the hue shift and tint work on a clone;
            // changing it in place would add up from render to render.
            SxRef<SxImageRgbaBytes> tinted(wash->clone());
            shiftHue(*tinted, *tinted, settings.washHueShift);
            // The amount of white falls as the strength rises: a strength of 0.25 gives 0.7875 and
            // 1 gives 0.15. At 0 the wash becomes white, which the multiply leaves without effect.
            tinted->tintWithColor(opaqueWhite, 1.0f - 0.85f * settings.washStrength);
            blendMultiply(*result, *result, *tinted);
        }
        if (! hasSize(result, width, height))
            result->resize(width, height, 1);
        // The record is put together before the lock is taken, so the image copy is not made while
        // holding it. Sharing the paper and wash here is what keeps the address comparison above
        // valid.
        WashedPaper made;
        made.paper = shareRef(paper.get());
        made.wash = shareRef(wash.get());
        made.washed.reset(result->clone());
        made.hueShift = settings.washHueShift;
        made.strength = settings.washStrength;
        const std::lock_guard<std::mutex> held(washLock);
        washedPaper = std::move(made);
    }

    // render reads the mask back from this slot, so it must be published before returning.
    if (newBloom)
        publishCache(bloomMask, bloomGeneration, bloomTakenAt, bloom.get());
    return result;
}

// Runs beside the painting pass and fills only early, which that pass does not touch. It publishes
// nothing; buildPaperImage does that once it has taken the textures over.
void Watercolor::decodeMissingTextures(const LayerRenderContext& context)
{
    const SxImageRgbaBytes* source = context.inputImage;
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        return;
    const int width = source->width, height = source->height;
    const WatercolorSettings& settings = rendered();
    uint32_t retainedAt = 0;
    SxRef<SxImageRgbaBytes> paper(retainCache(paperImage, paperGeneration, retainedAt));
    SxRef<SxImageRgbaBytes> wash(retainCache(washImage, washGeneration, retainedAt));
    SxRef<SxImageAlphaByte> bloom(retainCache(bloomMask, bloomGeneration, retainedAt));
    // Collected locally and moved into place after all jobs have ended, so an exception leaves
    // early as it was.
    EarlyTextures made;
    made.width = width;
    made.height = height;
    std::vector<std::function<void()>> jobs;
    if (! hasSize(paper.get(), width, height))
        jobs.emplace_back([&] { made.paper.reset(loadPaper(settings.textureStyle, width, height)); });
    if (! hasSize(wash.get(), width, height))
        jobs.emplace_back([&] { made.wash.reset(loadWash(settings, width, height)); });
    if (! hasSize(bloom.get(), width, height))
        jobs.emplace_back([&] { made.bloom.reset(loadBloom(settings, width, height)); });
    runIndependentJobs(jobs);
    early = std::move(made);
}

void Watercolor::paintPass(SxImageRgbaBytes& image, SxRef<SxImageAlphaByte>& edges, const LayerRenderContext& context)
{
    const WatercolorSettings& settings = rendered();
    const bool fixedWorkingSize = ! context.presetPreview;
    // The null tests come first, so an empty record is rejected before its input is dereferenced.
    // The byte comparison of the whole image comes last and is reached only when all settings
    // agree. Exact float comparison works because the record stores plain copies of the values.
    const auto matches = [&](const PassCache& c) {
        return c.painted && c.edges && c.detail == settings.wetEdgeDetail && c.strength == settings.wetEdgeStrength
            && c.areaSize == settings.paintAreaSize && c.scale == context.scale
            && c.fixedWorkingSize == fixedWorkingSize && sameImageBytes(*c.input, image);
    };
    // A full-size render runs once: it keeps nothing.
    const bool cacheable = ! context.fullResolution && image.data != nullptr;
    if (cacheable)
    {
        const std::lock_guard<std::mutex> held(passLock);
        if (matches(passCache))
        {
            // Both results are copied out, because render goes on to change the painted image in
            // place.
            image.copyPixelsFrom(*passCache.painted);
            edges.reset(new SxImageAlphaByte(*passCache.edges));
            // A reused pass must leave the generator where the real one left it, or later random
            // draws would depend on whether the cache was hit.
            setToolkitRandomState(passCache.randomState);
            return;
        }
    }

    // The input has to be cloned now, since painting overwrites the image in place.
    PassCache made;
    if (cacheable)
        made.input.reset(image.clone());
    // The pass returns its mask through this raw pointer, and edges takes ownership afterwards.
    // Without a mask nothing is cached.
    SxImageAlphaByte* painted = nullptr;
    {
        SxRef<SxImageAlphaByte> shape(loadShapeImage("Octagon"));
        paintWatercolorPass(image, painted, shape.get(), fixedWorkingSize, settings.wetEdgeDetail,
                            settings.wetEdgeStrength, settings.paintAreaSize, context.scale);
    }
    edges.reset(painted);
    if (! cacheable || ! edges)
        return;
    made.painted.reset(image.clone());
    made.edges.reset(new SxImageAlphaByte(*edges));
    made.detail = settings.wetEdgeDetail;
    made.strength = settings.wetEdgeStrength;
    made.areaSize = settings.paintAreaSize;
    made.scale = context.scale;
    made.fixedWorkingSize = fixedWorkingSize;
    // Read straight after painting, before anything else can advance the generator.
    made.randomState = toolkitRandomState();
    const std::lock_guard<std::mutex> held(passLock);
    passCache = std::move(made);
}

void Watercolor::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (outputImage == nullptr || source == nullptr)
        return;
    SxImageRgbaBytes& output = *outputImage;
    // Taken once for the whole render; everything below reads this copy, so edits made meanwhile
    // show up in the next render.
    takeSettings();
    insideRender = true;
    // A stopped render leaves as a finished one does.
    struct RenderScope
    {
        Watercolor& style;
        ~RenderScope()
        {
            // Cancelling throws, so the flag is cleared in a destructor; left set, it would make a
            // later direct buildPaperImage call reuse old settings.
            style.insideRender = false;
            style.early = EarlyTextures();
        }
    } scope { *this };
    const WatercolorSettings& settings = rendered();

    output.copyPixelsFrom(*source);
    // A virtual call: a derived style such as TwoTone prepares its own colours here, and the pass
    // then paints from them.
    adjustColors(output);

    SxRef<SxImageAlphaByte> wetEdges;
    RowBands::throwIfCancelled();
    // The paper's textures decode while the pass paints. The pass may run on
    // another thread: it takes this thread's toolkit generator state and
    // hands back the state it leaves.
    const int64_t randomBefore = toolkitRandomState();
    int64_t randomAfter = randomBefore;
    runIndependentJobs({
        [&] {
            // The thread's own state comes back however the pass ends.
            struct OwnState
            {
                int64_t state = toolkitRandomState();
                ~OwnState() { setToolkitRandomState(state); }
            } own;
            setToolkitRandomState(randomBefore);
            paintPass(output, wetEdges, *context);
            // Must be read before own is destroyed, which puts the thread's earlier state back.
            randomAfter = toolkitRandomState();
        },
        [&] { decodeMissingTextures(*context); },
    });
    // Needed even if the pass ran on this thread, because OwnState has undone its progress.
    setToolkitRandomState(randomAfter);
    RowBands::throwIfCancelled();

    output.multiplyAlphaByImage(*source);
    // The tint and the paper blends change colour only: the result keeps the
    // source's transparency.
    const std::vector<uint8_t> alpha = alphaPlane(output);
    // The white tint is capped at 0.75, so some paint remains at zero strength. A strength of 0.4
    // gives 0.6 * 0.75 = 0.45, and 1 skips the step.
    if (settings.overallStrength != 1.0f)
        output.tintWithColor(opaqueWhite, (1.0f - settings.overallStrength) * 0.75f);

    RowBands::throwIfCancelled();
    // Without paper the wet edges are left out as well, while the alpha restore and the bloom
    // still run.
    if (SxImageRgbaBytes* built = buildPaperImage(context))
    {
        SxRef<SxImageRgbaBytes> paper(built);
        // buildPaperImage is virtual, so an override could return another size, and the blends
        // combine the images pixel by pixel.
        if (! hasSize(paper.get(), output.width, output.height))
            paper->resize(output.width, output.height, 1);
        // The paper is used twice: a grey copy multiplies its texture in without colour, then the
        // overlay brings in its colours. The weights 0.25, 0.5 and 0.25 add up to 1, so white
        // stays white.
        SxRef<SxImageRgbaBytes> grey(paper->clone());
        mixToGrey(*grey, *grey, nullptr, 0.25f, 0.5f, 0.25f, 1.0f);
        blendMultiply(output, output, *grey);
        blendOverlay(output, output, *paper);
        if (wetEdges)
            multiplyThroughMask(output, output, *wetEdges, 0.75f);
    }
    restoreAlphaPlane(output, alpha);
    wetEdges.reset();
    RowBands::throwIfCancelled();

    uint32_t takenAt = 0;
    // The mask comes from the slot that buildPaperImage brings up to date, so this has to follow
    // that call. With a null slot the step is skipped. Nothing is published here, so takenAt goes
    // unused.
    SxRef<SxImageAlphaByte> bloom(retainCache(bloomMask, bloomGeneration, takenAt));
    if (bloom && output.height > 0)
        applyBloomLightness(output, *bloom, settings.bloomStrength, settings.bloomStyle);
}
