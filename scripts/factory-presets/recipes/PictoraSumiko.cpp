// Factory presets of the ink-wash styles: one-value-per-line texts of 21
// lines (colour area, wet edge, area fill, variation, paint strength, ink
// outline, detail and fill, colour shift, an unused value, ink colour R, G,
// B, A and strength, an unused value, canvas colour R, G, B, A, paper).

#include "../FactoryPresetRecipe.h"

#include <vector>

namespace
{
// The decimals are kept as text so that they reach the preset digit for digit; going through float
// could turn "0.1534722" into other digits. Whole numbers stay int and become text in presetsOf.
struct Wash
{
    // 0 or 1 in the Stylized rows, 0 to 2 in the Abstract rows.
    int area;
    // hueShift ranges from "-40" to "30" in the Stylized rows and is "0" in the Abstract ones.
    const char *wetEdge, *areaFill, *variation, *strength, *outline, *detail, *inkFill, *hueShift;
    int inkRed, inkGreen, inkBlue;
    const char* inkStrength;
    int canvasRed, canvasGreen, canvasBlue;
    const char* paper;
    const char* photo;
};

// Turns rows into presets for both styles without creating a style object: each row is laid out as
// text lines, and its name comes from the prefix and its position. Inserting a row in the middle
// therefore renumbers the rows after it, while appending leaves the existing names alone.
std::vector<FactoryPresetSource> presetsOf(const char* prefix, const std::vector<Wash>& rows)
{
    std::vector<FactoryPresetSource> presets;
    int number = 1;
    for (const Wash& row : rows)
    {
        const juce::StringArray lines = { juce::String(row.area), row.wetEdge, row.areaFill, row.variation,
                                          row.strength, row.outline, row.detail, row.inkFill, row.hueShift, "0",
                                          juce::String(row.inkRed), juce::String(row.inkGreen),
                                          juce::String(row.inkBlue), "255", row.inkStrength, "0",
                                          juce::String(row.canvasRed), juce::String(row.canvasGreen),
                                          juce::String(row.canvasBlue), "255", row.paper };
        // The first row gets number 1, and the increment takes effect for the next row.
        presets.push_back({ FactoryPresetRecipe::numbered(prefix, number++), FactoryPresetRecipe::textForm(lines),
                            row.photo });
    }
    return presets;
}

std::vector<FactoryPresetSource> stylizedPresets()
{
    return presetsOf("Stylized ", {
        { 0, "0.1534722", "0.3368056", "0.2145833", "0.8347222", "0.3506944", "0.4201389", "0.3819444", "0", 55, 15, 0, "0.9", 255, 250, 240, "Aged-Paper13.jpg", "coffee.png" },
        { 1, "0.3263889", "0.6527778", "0.6909722", "0.9270833", "0.2604167", "0.5798611", "0.2743056", "12", 20, 24, 40, "0.85", 246, 240, 228, "Aged-Paper17.jpg", "coffee.png" },
        { 0, "0.4583333", "0.5104167", "0.4375", "0.7881944", "0.5590278", "0.3090278", "0.4513889", "-18", 10, 10, 12, "0.95", 255, 255, 255, "Aged-Paper21.jpg", "chelsea.png" },
        { 1, "0.1041667", "0.8055556", "0.9166667", "0.8645833", "0.4409722", "0.6423611", "0.3229167", "30", 48, 22, 6, "0.8", 240, 232, 214, "Aged-Paper24.jpg", "astronaut.png" },
        { 0, "0.2222222", "0.2465278", "0.1180556", "0.9583333", "0.6180556", "0.5381944", "0.4895833", "-40", 30, 6, 4, "0.9", 252, 246, 236, "Aged-Paper28.jpg", "coffee.png" },
        { 1, "0.5729167", "0.4097222", "0.5833333", "0.7604167", "0.1875", "0.2048611", "0.2604167", "6", 0, 18, 34, "0.75", 255, 252, 245, "Aged-Paper31.jpg", "chelsea.png" },
        { 0, "0.0347222", "0.7013889", "0.3680556", "0.8993056", "0.4861111", "0.7465278", "0.3541667", "22", 44, 30, 20, "1", 236, 230, 222, "Aged-Paper34.jpg", "astronaut.png" },
        { 1, "0.2881944", "0.5520833", "0.8055556", "0.8229167", "0.3159722", "0.4826389", "0.4166667", "-8", 54, 12, 28, "0.88", 250, 244, 250, "Aged-Paper37.jpg", "coffee.png" },
    });
}

// Same row layout as the Stylized list, so that one presetsOf serves both; a column added to Wash
// has to be filled in both lists.
std::vector<FactoryPresetSource> abstractPresets()
{
    return presetsOf("Abstract ", {
        { 0, "0.2013889", "0.4027778", "0.2986111", "0.8715278", "0.3784722", "0.4548611", "0.3333333", "0", 55, 15, 0, "0.9", 255, 250, 240, "Aged-Paper13.jpg", "coffee.png" },
        { 1, "0.4340278", "0.7118056", "0.7534722", "0.9340278", "0.2256944", "0.5451389", "0.2951389", "0", 18, 22, 36, "0.8", 246, 242, 232, "Aged-Paper16.jpg", "chelsea.png" },
        { 2, "0.1388889", "0.3611111", "0.5208333", "0.8055556", "0.5104167", "0.3576389", "0.4305556", "0", 12, 12, 14, "0.95", 255, 255, 255, "Aged-Paper19.jpg", "astronaut.png" },
        { 0, "0.6145833", "0.5868056", "0.8888889", "0.7951389", "0.4201389", "0.6631944", "0.2465278", "0", 46, 24, 8, "0.85", 240, 230, 212, "Aged-Paper23.jpg", "coffee.png" },
        { 1, "0.0729167", "0.2986111", "0.1597222", "0.9722222", "0.5868056", "0.5034722", "0.4722222", "0", 32, 8, 4, "0.9", 252, 248, 238, "Aged-Paper26.jpg", "chelsea.png" },
        { 2, "0.3611111", "0.4652778", "0.6319444", "0.8472222", "0.2013889", "0.2569444", "0.2881944", "0", 0, 20, 30, "0.7", 255, 250, 244, "Aged-Paper30.jpg", "coffee.png" },
        { 0, "0.2569444", "0.7743056", "0.4131944", "0.9097222", "0.4652778", "0.7222222", "0.3715278", "0", 40, 32, 22, "1", 238, 232, 224, "Aged-Paper33.jpg", "astronaut.png" },
        { 1, "0.5034722", "0.5243056", "0.9618056", "0.7743056", "0.3368056", "0.4097222", "0.4027778", "0", 52, 14, 26, "0.88", 248, 242, 250, "Aged-Paper37.jpg", "coffee.png" },
    });
}
}

// Both list functions have the same signature, so nothing in their types would reveal it if the
// two were exchanged here.
VARN_FACTORY_PRESETS(StylizedWatercolor, "", stylizedPresets);
VARN_FACTORY_PRESETS(AbstractWaterColor, "", abstractPresets);
