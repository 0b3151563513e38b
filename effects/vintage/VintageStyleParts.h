#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class GenericImageList;
class Layer;
class SxLabelImageList;
class SxLabelImageListWithColorPickerInImageList;
class SxMainTabComponent;
struct LayerRenderContext;

// What the three vintage styles (Vintage, Antique, Faded) share: their
// fields, random rules, keys, legacy lines, page rows and render. Each style
// hands its own members in by reference.
namespace vintageparts
{
enum class Kind
{
    vintage,
    antique,
    faded
};

struct Fields
{
    uint32_t& ageColor;
    uint32_t& paperColor;
    float& paperStrength;
    float& textureStrength;
    float& strength;
    float& imageFadeOut;
    float& outlineStrength;
    float& imageFade;
    int32_t& mergeStyle;
    float& contrast;
    juce::String& overlayName;
    juce::String& borderName;
    // The paper tint of Antique and Faded; null for Vintage.
    uint32_t* paperAgeColor = nullptr;
    float* paperAge = nullptr;
};

// The decoded textures a style keeps between renders, and the grain of one render.
struct Textures
{
    SxImageRgbaBytes*& overlay;
    SxImageRgbaBytes*& border;
    SxImageAlphaByte*& grain;
};

constexpr const char* overlayGroup = "Vintage_Overlays";
constexpr const char* borderGroup = "Vintage_OldBorders";
constexpr const char* overlayThumbnails = "Vintage_Thumbnail_Overlays";
constexpr const char* borderThumbnails = "Vintage_Thumbnail_OldBorders";
constexpr const char* supportGroup = "YesterviewSupport";
constexpr const char* grainEntry = "VintageGrain";

// Releases the decoded overlay and border.
void releaseTextures(Textures textures);

// The defaults of the kind (paper age fields included where they exist).
void setDefaults(Fields fields, Kind kind);
// The random draws in their order; the age colour from the dark palette for
// Vintage, the light one for the others, then the paper age colour.
void randomize(Fields fields, Kind kind);

// The paper tint T of the paper age colour and strength.
uint32_t paperTint(uint32_t paperAgeColor, float paperAge);

void saveKeys(SxPropertySet& set, Fields fields);
void loadKeys(const SxPropertySet& set, Fields fields);
// The legacy one-value-per-line form; absent lines read as 0 or empty.
void loadLegacyLines(const juce::StringArray& lines, Fields fields, Kind kind);

// The "Adjust" page's rows in the kind's order; the choosers are returned.
void buildPage(Layer& layer, SxMainTabComponent& page, Fields fields, Kind kind, SxLabelImageList*& overlayList,
               SxLabelImageListWithColorPickerInImageList*& borderList);
// A chooser pick: the name of the thumbnail's entry, the matching texture
// released. False (and nothing changed) for a list that is neither chooser
// or an index outside its group.
bool pickTexture(GenericImageList* list, int index, Fields fields, Textures textures,
                 const SxLabelImageList* overlayList, const SxLabelImageListWithColorPickerInImageList* borderList);
void syncChoosers(Fields fields, SxLabelImageList* overlayList, SxLabelImageListWithColorPickerInImageList* borderList);

// Loads the textures that are named and not loaded (a name the archive lacks
// is emptied) and the grain when it is absent, fitted to width x height.
void loadTextures(Fields fields, Textures textures, int width, int height);
// The render into the output from the source (the output has the source's size).
void render(SxImageRgbaBytes& output, const SxImageRgbaBytes& source, float scale, Fields fields, Textures textures,
            Kind kind);
}
