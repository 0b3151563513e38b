// Which styles build control pages with their own scroll bar: the answer of
// each registered style, in one table.

#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ScrollingTabPages, EachStyleAnswersAsItsProductDoes)
{
    // The styles whose pages carry a scroll bar; every other style answers false.
    const juce::StringArray scrolling {
        "Watercolor", "TwoTone", "ChalkboardEffect", "BlackWhite", "StormtoneBlackWhite", "StormtoneInfrared",
        "Grunge", "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop", "PopArtGrunge", "Bleach",
        "Blokkia_Plane", "Blokkert", "OkkiaShapes", "Okkerlapping", "PhotoGrid", "PaletteColors", "GraphicNovel",
        "NIR", "Infrared", "StylizedWatercolor", "AbstractWaterColor", "PhotoPictoraOil", "PictraSketch", "Comic",
        "PopComics", "NoirComics", "PulpComics", "Halftone", "OilRealism", "ColorfulPortrait", "RainScreen",
        "DreamRain", "VintageRain", "Color_Filter", "Vintage"
    };
    const auto names = EffectStyleFactory::getRegisteredClassNames();
    ASSERT_EQ(names.size(), 61);
    for (const auto& name : scrolling)
        EXPECT_TRUE(names.contains(name)) << name;
    for (const auto& name : names)
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(name));
        ASSERT_NE(style, nullptr) << name;
        EXPECT_EQ(style->usesScrollingTabPages(), scrolling.contains(name)) << name;
    }
}
