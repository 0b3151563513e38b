// The grunge renders over a photograph.

#include "StyleRenderSession.h"
#include "StyleTestSupport.h"

#include "core/ImageCodec.h"
#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/grunge/GrungeDistressed.h"
#include "effects/grunge/GrungeGritty.h"
#include "effects/grunge/GrungeWorn.h"
#include "effects/grunge/GrungeWornPop.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerRenderContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

using namespace styletest;

namespace
{
// The largest difference of any byte of two images of one size.
int largestDifference(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int most = 0;
    for (size_t i = 0; i < a.byteCount(); ++i)
        most = std::max(most, std::abs((int) a.data[i] - (int) b.data[i]));
    return most;
}

// A render of the style in the single-effect stack (owned by the caller).
SxImageRgbaBytes* renderInSession(Layer& style, SxImageRgbaBytes& photo)
{
    StyleRenderSession session(style, photo);
    return session.render({});
}

const char* const kStyles[] = { "Grunge", "Bleach", "GrungeDistressed", "GrungeGritty",
                                "PopArtGrunge", "GrungeWorn", "GrungeWornPop" };

TEST(GrungeRender, BaseAtZeroIsTheWeakestToneWithinTheDither)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    ASSERT_TRUE(photo);
    Grunge style;
    style.enhance = 0.0f;
    style.imageFadeOut = 0.0f;
    style.strength = 0.0f;
    style.grunge2Strength = 0.0f;
    style.borderStrength = 0.0f;
    style.toneColorStrength = 0.0f;
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    ASSERT_TRUE(rendered);

    SxRef<SxImageRgbaBytes> expected(photo->clone());
    toneWithColor(*expected, style.toneColor, nullptr, 0.125f);
    EXPECT_GT(largestDifference(*expected, *photo), 3) << "the tone shows";
    // The shadow mask's noise darkens by at most one level before the tone.
    EXPECT_LE(largestDifference(*rendered, *expected), 2);
}

TEST(GrungeRender, WornWithoutWearAndEdgeIsTheTonedSource)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    GrungeWorn style;
    style.strength = 0.0f;
    style.grunge2Strength = 0.0f;
    style.borderStrength = 0.0f;
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    SxRef<SxImageRgbaBytes> expected(photo->clone());
    toneWithColor(*expected, style.toneColor, nullptr, style.toneColorStrength * 0.875f + 0.125f);
    EXPECT_TRUE(sameBytes(*rendered, *expected));

    // At full wear the paper shows where a texture is light.
    style.strength = 1.0f;
    style.grungeFileName = "Overlay_01";
    SxRef<SxImageRgbaBytes> worn(renderInSession(style, *photo));
    EXPECT_GT(largestDifference(*worn, *expected), 40);
    keepForALook(*worn, "GrungeWorn");
}

TEST(GrungeRender, PaperStrengthThatDoesNotShow)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // The worn pop style stores a paper strength but never reads it.
    GrungeWornPop pop;
    pop.agedPaperStrength = 0.0f;
    SxRef<SxImageRgbaBytes> first(renderInSession(pop, *photo));
    pop.agedPaperStrength = 1.0f;
    SxRef<SxImageRgbaBytes> second(renderInSession(pop, *photo));
    EXPECT_TRUE(sameBytes(*first, *second));

    // The distressed style's paper vanishes at strength 0.
    GrungeDistressed distressed;
    const auto withPaper = [&](const char* paper, float paperStrength)
    {
        distressed.papersFileName = paper;
        distressed.agedPaperStrength = paperStrength;
        return renderInSession(distressed, *photo);
    };
    SxRef<SxImageRgbaBytes> a(withPaper("Aged-Paper00", 0.0f)), b(withPaper("Aged-Paper05", 0.0f));
    EXPECT_TRUE(sameBytes(*a, *b));
    SxRef<SxImageRgbaBytes> c(withPaper("Aged-Paper00", 1.0f)), d(withPaper("Aged-Paper05", 1.0f));
    EXPECT_FALSE(sameBytes(*c, *d));
}

TEST(GrungeRender, TransparentSourceStaysTransparent)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width / 3; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    for (const char* className : kStyles)
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
        SxRef<SxImageRgbaBytes> rendered(renderInSession(*style, *photo));
        ASSERT_TRUE(rendered) << className;
        int clear = 0, kept = 0;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const uint8_t a = rendered->rowPointer(y)[4 * x];
                if (x < photo->width / 3)
                    clear += a == 0;
                else
                    kept += a == 255;
            }
        EXPECT_EQ(clear, photo->height * (photo->width / 3)) << className;
        EXPECT_EQ(kept, photo->height * (photo->width - photo->width / 3)) << className;
        keepForALook(*rendered, className);
    }
}

TEST(GrungeRender, FullSizeFollowsThePreviewRecipeAtScaleOne)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // The styles without noise give the same bytes however they are reached.
    for (const char* className : { "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop" })
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
        SxRef<SxImageRgbaBytes> preview(renderAt(*style, *photo, 1.0f, false));
        style->beginFullResolution(photo.get(), photo.get());
        SxRef<SxImageRgbaBytes> full(renderAt(*style, *photo, 1.0f, true));
        style->endFullResolution(photo.get(), photo.get());
        EXPECT_TRUE(sameBytes(*preview, *full)) << className;
    }
    // Pixel sizes follow the scale.
    GrungeGritty gritty;
    SxRef<SxImageRgbaBytes> one(renderAt(gritty, *photo, 1.0f, true));
    SxRef<SxImageRgbaBytes> quarter(renderAt(gritty, *photo, 0.25f, false));
    EXPECT_FALSE(sameBytes(*one, *quarter));
}

// A second render reads the kept textures; every thread count gives the bytes
// of one thread.
TEST(GrungeRender, SameBytesAtEveryThreadCountAndFromKeptTextures)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    for (const char* className : { "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop" })
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
        RowBands::setThreadCount(1);
        SxRef<SxImageRgbaBytes> one(renderAt(*style, *photo, 1.0f, false));
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(1);
        SxRef<SxImageRgbaBytes> many(renderAt(*style, *photo, 1.0f, false));
        RowBands::setMinimumBandWork(0);
        ASSERT_TRUE(one && many);
        EXPECT_TRUE(sameBytes(*one, *many)) << className;
    }
}

// The layer's own fields belong to its thread (the controls'); a render on
// another thread reads what the last change published.
namespace
{
// A render on another thread after a field was edited but not published shows
// the published value; a render on the layer's own thread shows the edit.
void expectOtherThreadsRenderThePublished(Layer& style, float& field, SxImageRgbaBytes& photo)
{
    field = 0.9f;
    style.controlChanged(nullptr);
    SxRef<SxImageRgbaBytes> published(renderAt(style, photo, 1.0f, false));
    field = 0.1f;
    SxImageRgbaBytes* elsewhere = nullptr;
    std::thread([&] { elsewhere = renderAt(style, photo, 1.0f, false); }).join();
    SxRef<SxImageRgbaBytes> other(elsewhere);
    SxRef<SxImageRgbaBytes> edited(renderAt(style, photo, 1.0f, false));
    ASSERT_TRUE(published && other && edited);
    EXPECT_TRUE(sameBytes(*published, *other)) << style.getStyleName();
    EXPECT_FALSE(sameBytes(*published, *edited)) << style.getStyleName() << ": the layer's own thread renders its fields";
    field = 0.9f;
    style.controlChanged(nullptr);
}
}

TEST(GrungeRender, ARenderOnAnotherThreadReadsThePublishedSettings)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    GrungeDistressed distressed;
    GrungeGritty gritty;
    expectOtherThreadsRenderThePublished(distressed, distressed.fade, *photo);
    expectOtherThreadsRenderThePublished(gritty, gritty.aceStrength, *photo);
}

// The worn styles' paper tint and the pop tone strength.
TEST(GrungeRender, WornStylesRenderThePublishedPaperAndTone)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    GrungeWorn worn;
    GrungeWornPop pop;
    expectOtherThreadsRenderThePublished(worn, worn.agedTintPaperStrength, *photo);
    expectOtherThreadsRenderThePublished(pop, pop.agedTintPaperStrength, *photo);
    expectOtherThreadsRenderThePublished(pop, pop.toneColorStrength, *photo);
}

TEST(GrungeRender, OldGritPresetsSoften)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // Sum of the differences between horizontal neighbours: lower when softer.
    const auto detail = [](const SxImageRgbaBytes& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 1; x < image.width; ++x)
                sum += std::abs((int) image.rowPointer(y)[4 * x + 2] - (int) image.rowPointer(y)[4 * x - 2]);
        return sum;
    };
    GrungeGritty style;
    juce::StringArray tokens;
    for (int i = 0; i < 28; ++i)
        tokens.add(i == 2 ? "-1" : i == 3 ? "0" : i == 5 ? "Overlay_06" : i == 6 ? "Overlay_03" : i == 27 ? "0a-none" : "0.5");
    style.loadLegacyParameters(tokens);
    ASSERT_EQ(style.softenSharpen, -1.0f);
    SxRef<SxImageRgbaBytes> softened(renderInSession(style, *photo));
    style.softenSharpen = 0.0f;
    SxRef<SxImageRgbaBytes> plain(renderInSession(style, *photo));
    style.softenSharpen = 1.0f;
    SxRef<SxImageRgbaBytes> sharpened(renderInSession(style, *photo));
    EXPECT_LT(detail(*softened), detail(*plain) * 0.9);
    EXPECT_GT(detail(*sharpened), detail(*plain) * 1.1);
}

TEST(GrungeRender, MissingTexturesFallBackToTheFirstEntryAndKeepIt)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    GrungeDistressed style;
    style.grungeFileName = "Retired_Overlay";
    style.grunge2FileName = {};
    style.borderFileName = "Retired_Border";
    style.papersFileName = "Retired_Paper";
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(style.grungeFileName, "Overlay_01");
    EXPECT_EQ(style.grunge2FileName, "Overlay_01");
    EXPECT_EQ(style.borderFileName, "0a-none");
    EXPECT_EQ(style.papersFileName, "Aged-Paper00");
}

}

namespace
{
// Stored settings far outside their ranges still give a picture (every number
// is held inside what its step can take before it becomes a byte or a radius).
TEST(GrungeRender, SettingsFarOutsideTheirRangesStillRender)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    for (const char* value : { "1e30", "-1e30" })
        for (const char* className : kStyles)
        {
            SCOPED_TRACE(className);
            std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
            SxPropertySet saved;
            style->saveParameters(saved, nullptr);
            SxPropertySet extreme;
            for (const auto& key : saved.getAllProperties().getAllKeys())
                extreme.setValue(key, key.endsWith("FileName") || key == "layerName" ? saved.getValue(key) : value);
            style->loadParameters(extreme, nullptr);
            SxRef<SxImageRgbaBytes> rendered(renderInSession(*style, *photo));
            ASSERT_TRUE(rendered);
            EXPECT_EQ(rendered->width, photo->width);
        }
}
}
