#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "core/SxSmartPtr.h"
#include "effects/vintage/VintageSettings.h"
#include "layers/StyleSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class GenericImageList;
class Layer;
class SxLabelImageList;
class SxLabelImageListWithColorPickerInImageList;
class SxMainTabComponent;
struct LayerRenderContext;

// The parts of the vintage styles (VintageStyle) that differ by kind: the
// random colours, legacy lines, page rows, texture choosers and the render.
namespace vintageparts
{
enum class Kind
{
    vintage,
    antique,
    faded
};

// The decoded textures a style keeps between renders, and the grain of one render.
struct Textures
{
    SxRef<SxImageRgbaBytes>& overlay;
    SxRef<SxImageRgbaBytes>& border;
    SxRef<SxImageAlphaByte>& grain;
};

constexpr const char* overlayGroup = "Vintage_Overlays";
constexpr const char* borderGroup = "Vintage_OldBorders";
constexpr const char* overlayThumbnails = "Vintage_Thumbnail_Overlays";
constexpr const char* borderThumbnails = "Vintage_Thumbnail_OldBorders";
constexpr const char* supportGroup = "YesterviewSupport";
constexpr const char* grainEntry = "VintageGrain";

// Releases the decoded overlay and border.
void releaseTextures(Textures textures);

// The random colours in their order: the paper colour, the age colour from
// the dark palette for Vintage and the light one for the others, then the
// paper age colour.
void randomizeColours(VintageSettings& settings, Kind kind);

// The paper tint T of the paper age colour and strength.
uint32_t paperTint(uint32_t paperAgeColor, float paperAge);

// The legacy one-value-per-line form; absent lines read as 0 or empty.
void loadLegacyLines(const juce::StringArray& lines, VintageSettings& settings, Kind kind);

// The "Adjust" page's rows in the kind's order, bound to settings (the
// sliders' rows from the kind's table); the choosers are returned.
void buildPage(Layer& layer, SxMainTabComponent& page, VintageSettings& settings,
               const stylesettings::Table<VintageSettings>& table, Kind kind, SxLabelImageList*& overlayList,
               SxLabelImageListWithColorPickerInImageList*& borderList);
// A chooser pick: the name of the thumbnail's entry becomes the overlay or
// border name. False (and nothing changed) for a list that is neither chooser
// or an index outside its group.
bool pickTexture(GenericImageList* list, int index, VintageSettings& settings,
                 const SxLabelImageList* overlayList, const SxLabelImageListWithColorPickerInImageList* borderList);
void syncChoosers(const VintageSettings& settings, SxLabelImageList* overlayList,
                  SxLabelImageListWithColorPickerInImageList* borderList);

// Loads the textures that are named and not loaded (a name the archive lacks
// is emptied in settings, the render's copy) and the grain when it is absent,
// fitted to width x height.
void loadTextures(VintageSettings& settings, Textures textures, int width, int height);
// The render into the output from the source (the output has the source's size).
void render(SxImageRgbaBytes& output, const SxImageRgbaBytes& source, float scale, VintageSettings settings,
            Textures textures, Kind kind);
}
