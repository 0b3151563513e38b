// The rain and snow styles render on other threads from the settings their
// edits published: a render on a worker thread gives the bytes of a render on
// the editing thread.

#include "StyleTestSupport.h"

#include "core/SxPropertySet.h"
#include "effects/rain/DreamRain.h"
#include "effects/rain/RainScreen.h"
#include "effects/rain/VintageRain.h"
#include "effects/snow/Snow.h"
#include "effects/vintage/Vintage.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace styletest;

namespace
{
// The vignette's dither draws from the process-wide generator.
SxImageRgbaBytes* renderHere(Layer& style, SxImageRgbaBytes& photo)
{
    seedSharedGenerator(53);
    return renderAt(style, photo, 0.25f, false);
}

SxImageRgbaBytes* renderOnWorker(Layer& style, SxImageRgbaBytes& photo)
{
    SxImageRgbaBytes* result = nullptr;
    std::thread worker([&] { result = renderHere(style, photo); });
    worker.join();
    return result;
}

struct Case
{
    const char* name;
    std::function<Layer*()> make;
    // Edits the style's fields as its controls do (controlChanged follows).
    std::function<void(Layer&)> edit;
};
}

TEST(PrecipitationThreads, WorkerRendersFollowPublishedEditsAndLoads)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    photo->resize(200, 150, 4);
    const Case cases[] = {
        { "RainScreen", [] { return new RainScreen(); },
          [](Layer& l) {
              auto& s = dynamic_cast<RainScreen&>(l);
              s.strength = 0.95f;
              s.rainFade = 0.9f;
              s.toneColorStrength = 0.7f;
          } },
        { "DreamRain", [] { return new DreamRain(); },
          [](Layer& l) { dynamic_cast<DreamRain&>(l).romanticStrength = 0.05f; } },
        // The tone is the vintage layer's age colour and strength.
        { "VintageRain", [] { return new VintageRain(); },
          [](Layer& l) {
              auto& s = dynamic_cast<VintageRain&>(l);
              s.toneColor = packedFromChannels(200, 40, 10, 255);
              s.toneColorStrength = 0.95f;
          } },
        { "Snow", [] { return new Snow(); },
          [](Layer& l) {
              auto& s = dynamic_cast<Snow&>(l);
              s.strength = 0.2f;
              s.contrastStrength = 0.9f;
          } },
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Layer> style(c.make());
        // A first render, so the later ones are renders after a change.
        SxRef<SxImageRgbaBytes> before(renderOnWorker(*style, *photo));
        c.edit(*style);
        style->controlChanged(nullptr);
        SxRef<SxImageRgbaBytes> edited(renderOnWorker(*style, *photo));
        SxRef<SxImageRgbaBytes> here(renderHere(*style, *photo));
        EXPECT_FALSE(sameBytes(*before, *here)) << c.name << ": the edit shows";
        EXPECT_TRUE(sameBytes(*edited, *here)) << c.name << " after an edit";

        std::unique_ptr<Layer> other(c.make());
        SxPropertySet stored;
        other->saveParameters(stored, nullptr);
        style->loadParameters(stored, nullptr);
        SxRef<SxImageRgbaBytes> loaded(renderOnWorker(*style, *photo));
        SxRef<SxImageRgbaBytes> loadedHere(renderHere(*style, *photo));
        EXPECT_TRUE(sameBytes(*loaded, *loadedHere)) << c.name << " after a load";

        style->randomizeParameters();
        SxRef<SxImageRgbaBytes> random(renderOnWorker(*style, *photo));
        SxRef<SxImageRgbaBytes> randomHere(renderHere(*style, *photo));
        EXPECT_TRUE(sameBytes(*random, *randomHere)) << c.name << " after randomising";
    }
}
