/*
 * Renders a photograph as an old print and manages the settings, controls and textures behind it.
 * A change edits the fields, publishes them to the snapshot and, when texture names may have
 * changed, drops the kept textures. A render takes the published settings, the texture references
 * and their generation together under settingsLock, loads what is missing and draws from its own
 * references. Loaded textures are kept for later renders only if the generation has not moved
 * meanwhile, so publishing has to come before dropping.
 */
#include "effects/vintage/VintageStyle.h"

#include "effects/shared/ResourceEntryNames.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"

#include <utility>

using vintageparts::Kind;

namespace
{
// Builds the settings list of a kind: 12 entries, or 14 with the paper tint. The flag also changes
// the label of the texture slider, because tinted kinds have a paper setting of their own.
stylesettings::Table<VintageSettings> makeTable(bool paperTint)
{
    using namespace stylesettings;
    using S = VintageSettings;
    const auto randomOverlay = [](const char* group) { return resourcenames::randomEntry(group); };
    // Table order is the saved order; the numbers after the random rules are
    // the order of the random draws, which come after the border's.
    std::vector<Setting<S>> list {
        text("backGroundFileName", &S::overlayName, "grunge-02")
            .writtenWhenNotEmpty()
            .randomEntry(randomOverlay, vintageparts::overlayGroup, 0),
        text("borderFileName", &S::borderName, "").writtenWhenNotEmpty(),
        colour("ageColor", &S::ageColor, SxImageRgbaBytes::packPixel(255, 125, 125, 125), saveDottedColourKeys,
               loadDottedColourKeys),
        colour("paperColor", &S::paperColor, 0xffffffffu, saveDottedColourKeys, loadDottedColourKeys),
        real("paperStrength", &S::paperStrength, 1.0f),
        real("textureStrength", &S::textureStrength, 0.5f)
            .randomUniform(0.75f, 0.25f, 4)
            .slider("textureStrengthSlider", paperTint ? "Texture Strength" : "Paper Strength",
                    "Controls how strong the texture is on the paper. Move the slider right for a stronger texture."),
        real("strength", &S::strength, 0.5f).randomUniform(0.45f, 0.45f, 1),
        real("imageFadeOut", &S::imageFadeOut, 0.5f)
            .randomUniform(0.45f, 0.45f, 2)
            .slider("fadeOutSlider", "Fade Out",
                    "Controls how the edge of the image fades into the backgound. Move the slider to the right to "
                    "fade more."),
        real("outlineStrength", &S::outlineStrength, 0.25f),
        real("imageFade", &S::imageFade, 0.75f)
            .randomUniform(0.4f, 0.55f, 3)
            .slider("imageStrengthSlider", "Image Strength", "Controls how the image fades into the paper."),
        integer("mergeStyle", &S::mergeStyle, 1, 0, 1).randomAtMost(0.5f, 5),
        real("contrast", &S::contrast, 0.0f)
            .randomUniform(0.0f, 0.75f, 6)
            .slider("imageEnhanceSlider", "Enhance Image", "Enhances the image by making it more vibrant and contrasted."),
    };
    if (paperTint)
    {
        const Setting<S> tint[] = {
            colour("paperAgeColor", &S::paperAgeColor, SxImageRgbaBytes::packPixel(255, 170, 130, 0),
                   saveDottedColourKeys, loadDottedColourKeys),
            real("paperAge", &S::paperAge, 0.5f),
        };
        // Position 3 puts the two tint entries straight after ageColor and before paperColor. As
        // table order is the saved order, moving them changes the order of the saved keys.
        list.insert(list.begin() + 3, std::begin(tint), std::end(tint));
    }
    return Table<S>(std::move(list));
}
}

const stylesettings::Table<VintageSettings>& VintageStyle::settingsTable(Kind kind)
{
    // Both tables are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid. C++ makes this first initialisation thread-safe.
    static const auto plain = makeTable(false), tinted = makeTable(true);
    return kind == Kind::vintage ? plain : tinted;
}

// VintageSettings() zeroes the fields that have no default of their own. The kind has to be set
// before the body runs, since resetParameters picks its table by it, and the snapshot shares
// settingsLock with the kept textures.
VintageStyle::VintageStyle(Kind styleKind)
    : VintageSettings(), kind(styleKind), settingsSnapshot(*this, settingsLock)
{
    resetParameters();
}

VintageStyle::~VintageStyle()
{
    dropTextures();
    grainMask.reset();
}

int VintageStyle::getMainTabCount() const { return 0; }
juce::Component* VintageStyle::buildToolPanel() { return kind == Kind::vintage ? Layer::buildToolPanel() : nullptr; }
void VintageStyle::installFactoryPresets() { FactoryPresets::install(*this); }
void VintageStyle::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void VintageStyle::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void VintageStyle::resetParameters()
{
    settingsTable(kind).reset(*this);
    // Has to follow the table reset, which would put the opaque white default 0xffffffff back.
    if (kind == Kind::vintage)
        paperColor = SxImageRgbaBytes::packPixel(0, 255, 255, 255);
    // A reset therefore ends in a random look: settings with a random rule are drawn again, and
    // the others start from their defaults. The call also publishes the fields and drops the
    // textures, so neither is done here.
    randomizeParameters();
}

void VintageStyle::randomizeParameters()
{
    // A draw of 0.7 picks a border, while 0.65 or less leaves the print without one. This draw
    // comes before those of the table, so moving it changes which random numbers the other
    // settings receive.
    borderName = randomFloat() > 0.65f ? resourcenames::randomEntry(vintageparts::borderGroup) : juce::String();
    settingsTable(kind).randomize(*this);
    vintageparts::randomizeColours(*this, kind);
    // Publishing comes first for the sake of a render that starts between the two calls. In the
    // reverse order it could take the old settings with the new generation, load the old textures
    // and keep them for later renders.
    settingsSnapshot.publish();
    dropTextures();
    if (! mainTabs.isEmpty())
        syncControls();
}

void VintageStyle::buildControls()
{
    Layer::buildControls();
    // The cast gives null when the first tab is of another type, and the page is then left as the
    // base built it.
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("yesterviewAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("yesterviewAdjustTab"), pressed, pressed);
    // Fills in overlayList and borderList, which syncControls needs, so the sync comes last.
    vintageparts::buildPage(*this, *page, *this, settingsTable(kind), kind, overlayList, borderList);
    page->layoutControls();
    syncControls();
}

void VintageStyle::releaseControls()
{
    Layer::releaseControls();
    // The lists are plain pointers to controls that the base has just released; clearing them
    // keeps later code from reaching the old ones.
    overlayList = nullptr;
    borderList = nullptr;
}

void VintageStyle::syncControls()
{
    Layer::syncControls();
    if (! mainTabs.isEmpty())
        vintageparts::syncChoosers(*this, overlayList, borderList);
}

void VintageStyle::controlChanged(juce::Component*)
{
    // The textures stay, unlike after a pick from the image lists. Publishing precedes
    // parametersChanged so that a render it leads to finds the new values.
    settingsSnapshot.publish();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void VintageStyle::imageListItemChosen(GenericImageList* list, int index)
{
    // A pick outside its group is ignored.
    if (! vintageparts::pickTexture(list, index, *this, overlayList, borderList))
        return;
    settingsSnapshot.publish();
    dropTextures();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void VintageStyle::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable(kind).save(set, *this);
}

void VintageStyle::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    settingsTable(kind).load(set, *this);
    // Names saved with an image extension are brought to the bare form that the table default
    // "grunge-02" has. This has to happen before publishing, as renders load textures by the
    // published names.
    overlayName = resourcenames::withoutImageExtension(overlayName);
    borderName = resourcenames::withoutImageExtension(borderName);
    settingsSnapshot.publish();
    dropTextures();
    syncControls();
    Layer::loadParameters(set, options);
}

void VintageStyle::loadLegacyParameters(const juce::StringArray& lines)
{
    vintageparts::loadLegacyLines(lines, *this, kind);
    settingsSnapshot.publish();
    dropTextures();
    if (! mainTabs.isEmpty())
        syncControls();
    Layer::loadLegacyParameters(lines);
}

void VintageStyle::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    // The virtual call also clears what the base keeps for the source image, and it ends in
    // dropTextures.
    sourceImageChanged();
}

void VintageStyle::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropTextures();
}

void VintageStyle::dropTextures()
{
    // Declared outside the locked block so that the last reference to an image, and with it the
    // freeing of its memory, goes only after the spin lock is released.
    SxRef<SxImageRgbaBytes> dropped[2];
    {
        const juce::SpinLock::ScopedLockType lock(settingsLock);
        dropped[0] = std::move(overlayImage);
        dropped[1] = std::move(borderImage);
        // Tells a running render that its textures are out of date, even when both slots were
        // already empty.
        ++textureGeneration;
    }
}

// The render's own references to the textures, loaded when missing; what
// was loaded is kept for later renders unless the textures were dropped after
// the render took its settings.
void VintageStyle::loadTextures(float)
{
    const SxImageRgbaBytes* output = outputImage;
    // Reads the settings this render took at its start, not the live fields, which the message
    // thread may be editing.
    VintageSettings settings = settingsSnapshot.rendering();
    vintageparts::loadTextures(settings, renderTextures(), output != nullptr ? output->width : 0,
                               output != nullptr ? output->height : 0);
    SxRef<SxImageRgbaBytes> replaced[2];
    {
        const juce::SpinLock::ScopedLockType lock(settingsLock);
        // If the render began at generation 4 and a pick has since made it 5, the textures serve
        // this render alone and are not stored.
        if (textureGeneration != texturesTakenAt)
            return;
        SxRef<SxImageRgbaBytes>* slots[2] = { &overlayImage, &borderImage };
        SxImageRgbaBytes* loaded[2] = { renderOverlay.get(), renderBorder.get() };
        // A slot that already holds the loaded image is left alone. A displaced image moves to
        // replaced and is let go after the lock, as in dropTextures.
        for (int i = 0; i < 2; ++i)
            if (slots[i]->get() != loaded[i])
                replaced[i] = std::exchange(*slots[i], shareRef(loaded[i]));
    }
}

vintageparts::Textures VintageStyle::renderTextures() { return { renderOverlay, renderBorder, grainMask }; }

void VintageStyle::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // Without source pixels or an output there is nothing to draw on, and the result of the base
    // render stands.
    if (source == nullptr || source->data == nullptr || outputImage == nullptr)
        return;
    {
        // One lock covers settings, generation and texture references, so the three belong to the
        // same state. Taken separately, a pick in between could pair new names with old images.
        const juce::SpinLock::ScopedLockType lock(settingsLock);
        settingsSnapshot.takeLocked();
        texturesTakenAt = textureGeneration;
        renderOverlay = shareRef(overlayImage.get());
        renderBorder = shareRef(borderImage.get());
    }
    loadTextures(context->scale);
    vintageparts::render(*outputImage, *source, context->scale, settingsSnapshot.rendering(), renderTextures(), kind);
    // Gives up only the render's own references; images stored in overlayImage and borderImage
    // stay for the next render.
    vintageparts::releaseTextures(renderTextures());
}

// The output when the layer is clean and of the source's size, else a render.
SxImageRgbaBytes* VintageStyle::getRenderedImage(LayerRenderContext* context)
{
    // The base keeps a mark made while the render runs (a pick on the message thread).
    return Layer::getRenderedImage(context);
}
