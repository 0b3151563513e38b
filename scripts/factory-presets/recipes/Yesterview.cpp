// Factory presets of the vintage styles in the legacy one-value-per-line
// form, line for line as the styles' tables give them: strength, paper
// strength 1, texture strength, fade out, outline 0.25, image strength, the
// overlay file (empty for none), the age colour, four ignored integers, the
// paper colour, then each style's own lines.

#include "../FactoryPresetRecipe.h"

namespace
{
// Builds the Vintage, Antique and Faded preset lists, each from a local table with one row per
// preset. A row goes through commonLines for its first 19 lines, the style's function appends that
// style's own lines, and FactoryPresetRecipe::textForm turns the result into the text stored
// beside the preset's name and photograph. A line is known only by its position, so adding,
// dropping or moving one in the shared part shifts everything behind it. The photograph comes from
// photoOf by row number, so row order decides it.
const char* photoOf(int index)
{
    // The entries are string literals, so a returned pointer stays valid for the whole run.
    static const char* const photos[3] = { "coffee.png", "chelsea.png", "astronaut.png" };
    // The index must be zero or more: a negative one leaves a negative remainder and reads outside
    // the array. Index 0 gives coffee.png, 4 gives chelsea.png (4 % 3 = 1) and 29 gives
    // astronaut.png.
    return photos[index % 3];
}

// The lines 0 to 18 every vintage preset shares the layout of.
juce::StringArray commonLines(const char* strength, const char* texture, const char* fadeOut, const char* image,
                              const char* overlay, int red, int green, int blue)
{
    return { strength, "1", texture, fadeOut, "0.25", image, overlay, juce::String(red), juce::String(green),
             juce::String(blue), "255", "170", "130", "0", "255", "0", "0", "0", "255" };
}

// One table row, filled by position, so the members must stay in the order of the columns.
// Neighbouring columns share a type, so two swapped values still compile and only show up as a
// wrong preset.
struct VintageRow
{
    const char* name;
    // The numbers are held as text so that their digits reach the preset unchanged. Going through
    // float and back could turn 0.3403361 into a slightly different string.
    const char *strength, *texture, *fadeOut, *image, *overlay;
    int red, green, blue;
    const char* border; // null: the file ends after the merge line
};

// Makes files of 20 or 21 lines: the shared 19, the merge line and, where the row has one, a
// border.
std::vector<FactoryPresetSource> vintagePresets()
{
    const VintageRow rows[] = {
        { "Vintage 01", "0.5", "0.5", "0.5", "0.9", "grunge-02.png", 170, 130, 0, nullptr },
        { "Vintage 02", "0.3403361", "0.5", "0.4728916", "0.6295181", "Aged-Paper00.jpg", 170, 130, 0, nullptr },
        { "Vintage 03", "0.3403361", "0.5", "0.4728916", "0.6295181", "Aged-Paper01.jpg", 79, 77, 47, nullptr },
        { "Vintage 04", "0.3403361", "0.5", "0.4728916", "0.6295181", "Aged-Paper14.jpg", 71, 99, 58, "40-border-v3.png" },
        { "Vintage 05", "0.3403361", "0.7259036", "0.4728916", "0.6295181", "vignette-03b.png", 94, 99, 34, "40-border-v3.png" },
        { "Vintage 06", "0.5420168", "0.7259036", "0.3283133", "0.6295181", "vignette-02b.png", 94, 99, 34, "47-border-v3.png" },
        { "Vintage 07", "0.5420168", "0.7259036", "0.3283133", "0.6295181", "", 152, 160, 71, "photo-border-01a.png" },
        { "Vintage 08", "0.5420168", "0.7259036", "0.3283133", "0.6295181", "", 91, 53, 111, "photo-border-02.png" },
        { "Vintage 09", "0.5420168", "0.4728916", "0.3283133", "0.6295181", "Aged-Paper14.jpg", 47, 45, 21, "photo-border-02.png" },
        { "Vintage 10", "0.5420168", "0.4728916", "0.4283133", "0.6295181", "Fold-Paper02.jpg", 47, 45, 21, "aged-paper-03.png" },
        { "Vintage 11", "0.5420168", "0.7198795", "0.4283133", "0.6295181", "Fold-Paper01.jpg", 113, 109, 65, "49-border-v3.png" },
        { "Vintage 12", "0.5420168", "0.4126506", "0.5271084", "0.6295181", "Aged-Paper21.jpg", 36, 54, 47, "0a-none.png" },
        { "Vintage 13", "0.710084", "0.4126506", "0.5271084", "0.6295181", "grunge-02.png", 36, 43, 53, "53-border-v3.png" },
        { "Vintage 14", "0.5252101", "0.5813253", "0.5271084", "0.7861446", "grunge-07.png", 66, 69, 73, "54-border-v3.png" },
        { "Vintage 15", "0.6848739", "0.5813253", "0.5271084", "0.623494", "grunge-07.png", 66, 69, 73, "54-border-v3.png" },
        { "Vintage 16", "0.6848739", "0.8644578", "0.5271084", "0.623494", "leather-02.png", 129, 136, 144, "overlay-21.png" },
        { "Vintage 17", "0.7857143", "0.4608434", "0.3801205", "0.6295181", "paper-02b.png", 93, 73, 70, "photo-border-03.png" },
        { "Vintage 18", "0.7857143", "0.4608434", "0.3801205", "0.6295181", "overlay-25.png", 67, 47, 78, "overlay-20a.png" },
        { "Vintage 19", "0.7857143", "0.4608434", "0.3801205", "0.6295181", "Paper03.jpg", 95, 97, 49, "52c-border-v3.png" },
        { "Vintage 20", "0.7857143", "0.6536145", "0.4427711", "0.6295181", "sketch01.jpg", 95, 97, 86, "0a-none.png" },
        { "Vintage 21", "0.7857143", "0.6536145", "0.4427711", "0.6295181", "sketch02.jpg", 42, 42, 51, "0a-none.png" },
        { "Vintage 22", "0.7857143", "0.4608434", "0.4401205", "0.6295181", "paper-04a.png", 93, 73, 70, "0a-none.png" },
        { "Vintage 23", "0.6260504", "0.75", "0.4427711", "0.6295181", "sketch03.jpg", 41, 28, 35, "50-border-v3.png" },
        { "Vintage 24", "0.6260504", "0.75", "0.410241", "0.6295181", "", 51, 75, 75, "49-border-v3.png" },
        { "Vintage 25", "0.8781512", "0.5150602", "0.410241", "0.4789157", "sketch05.jpg", 91, 99, 58, "0a-none.png" },
        { "Vintage 26", "0.8781512", "0.5150602", "0.410241", "0.4789157", "sketch06.jpg", 57, 39, 52, "58-border-v3.png" },
        { "Vintage 27", "0.6092437", "0.5150602", "0.5150602", "0.6716868", "sketch08.jpg", 121, 119, 68, "aged-paper-04.png" },
        { "Vintage 28", "0.6092437", "0.8042169", "0.5150602", "0.6716868", "sketch14.jpg", 45, 69, 50, "0a-none.png" },
        { "Vintage 29", "0.6092437", "0.5030121", "0.5150602", "0.6716868", "vignette-00.png", 81, 81, 49, "aged-paper-03.png" },
        { "Vintage 30", "0.6092437", "1", "0.5150602", "0.6716868", "Fold-Paper04.jpg", 125, 125, 67, "aged-paper-03.png" },
    };
    std::vector<FactoryPresetSource> presets;
    // Counts rows from 0 and is used for the photograph alone; the names are written out in the
    // table and do not depend on it.
    int index = 0;
    for (const auto& row : rows)
    {
        // A fresh list for each row, so a border added for one preset cannot run on into the next.
        juce::StringArray lines = commonLines(row.strength, row.texture, row.fadeOut, row.image, row.overlay, row.red,
                                              row.green, row.blue);
        lines.add("0");
        if (row.border != nullptr)
            lines.add(row.border);
        // The index goes up after it is used, so the first row gets photograph 0. With 30 rows the
        // last one has index 29 and gets the third photograph.
        presets.push_back({ row.name, FactoryPresetRecipe::textForm(lines), photoOf(index++) });
    }
    return presets;
}

// Extends the vintage columns with the values this style writes itself. The integers from red to
// paperBlue form one run of seven, so a missing or swapped number in a row can slip into the wrong
// member without an error.
struct AntiqueRow
{
    const char* name;
    const char *strength, *texture, *fadeOut, *image, *overlay;
    int red, green, blue, merge, paperRed, paperGreen, paperBlue;
    const char* paperAge;
    // Null leaves the last line out, as in VintageRow.
    const char* border;
};

// Makes files of 25 or 26 lines: the shared 19, merge, four paper colour values, the paper age and
// an optional border.
std::vector<FactoryPresetSource> antiquePresets()
{
    // The table holds several name series, and the photograph count runs on across them: Faded
    // Photo 1 is the 22nd row, index 21, and so starts again at coffee.png. Faded Photo 2 is the
    // one row with merge 0.
    const AntiqueRow rows[] = {
        { "Antique 01", "0.7773109", "0.5", "0.5", "0.75", "grunge-02.png", 125, 125, 125, 1, 170, 130, 0, "0.5", nullptr },
        { "Antique 02", "0.7773109", "0.7721894", "0.5", "0.75", "vintage-01.png", 125, 125, 125, 1, 86, 75, 43, "0.5", nullptr },
        { "Antique 03", "0.7773109", "0.7721894", "0.5", "0.75", "vignette-03b.png", 87, 78, 37, 1, 86, 75, 43, "0.5", nullptr },
        { "Antique 04", "0.3403361", "0.7721894", "0.5", "0.75", "vignette-00.png", 87, 78, 37, 1, 75, 91, 98, "0.710084", "photo-border-03.png" },
        { "Antique 05", "0.5252101", "0.7721894", "0.5", "0.75", "sketch15.jpg", 103, 101, 90, 1, 49, 39, 55, "0.710084", "0a-none.png" },
        { "Antique 06", "0.3739496", "0.612426", "0.5", "0.5613497", "sketch02.jpg", 73, 45, 54, 1, 81, 98, 78, "0.3403361", "0a-none.png" },
        { "Antique 07", "0.3739496", "0.612426", "0.5", "0.7576687", "sketch01.jpg", 73, 45, 54, 1, 94, 87, 49, "0.7689075", "40-border-v3.png" },
        { "Antique 08", "0.8613445", "0.4349113", "0.5", "0.7576687", "paper-09a.png", 69, 94, 105, 1, 94, 87, 49, "0.7689075", "40-border-v3.png" },
        { "Antique 09", "0.2142857", "0.7071006", "0.5", "0.7576687", "paper-02b.png", 69, 94, 105, 1, 73, 91, 106, "0.7689075", "40-border-v3.png" },
        { "Antique 10", "0.2142857", "0.8550296", "0.5", "0.7576687", "overlay-23b.png", 69, 94, 105, 1, 73, 91, 106, "0.7689075", "52c-border-v3.png" },
        { "Antique 11", "0.2142857", "0.8550296", "0.5", "0.7576687", "Fold-Paper04.jpg", 69, 94, 105, 1, 102, 99, 77, "0.7689075", "0a-none.png" },
        { "Antique 12", "0.2142857", "0.8550296", "0.6226994", "0.8128834", "Aged-Paper00.jpg", 69, 94, 105, 1, 102, 96, 54, "0.7689075", "54-border-v3.png" },
        { "Antique 13", "0.4327731", "0.8550296", "0.4325153", "0.6717792", "Aged-Paper14.jpg", 102, 94, 56, 1, 128, 140, 158, "0.7689075", "58-border-v3.png" },
        { "Antique 14", "0.6596639", "0.8550296", "0.4325153", "0.6717792", "Aged-Paper13.jpg", 107, 106, 97, 1, 91, 94, 53, "0.7689075", "58-border-v3.png" },
        { "Antique 15", "0.7605042", "0.6775148", "0.696319", "0.6717792", "Aged-Paper21.jpg", 57, 54, 32, 1, 101, 121, 121, "0.7689075", "photo-border-02.png" },
        { "Antique 16", "0.289916", "0.6775148", "0.5674847", "0.493865", "Fold-Paper01.jpg", 57, 54, 32, 1, 46, 28, 52, "0.7689075", "photo-border-03a.png" },
        { "Antique 17", "0.5504202", "0.9260355", "0.6042945", "0.493865", "Fold-Paper00.jpg", 57, 54, 32, 1, 31, 52, 31, "0.7689075", "49-border-v3.png" },
        { "Antique 18", "0.5504202", "0.9260355", "0.6042945", "0.493865", "paper-01.png", 57, 54, 32, 1, 34, 24, 53, "0.7689075", "58-border-v3.png" },
        { "Antique 19", "0.5504202", "0.9260355", "0.6042945", "0.493865", "paper-02.png", 57, 54, 32, 1, 47, 47, 30, "0.7689075", "54-border-v3.png" },
        { "Antique 20", "0.5504202", "0.9260355", "0.6042945", "0.493865", "paper-09a.png", 57, 54, 32, 1, 47, 47, 30, "0.7689075", "49-border-v3.png" },
        { "Antique 21", "0.1890756", "0.6775148", "0.6042945", "0.7147239", "rough-03.png", 57, 54, 32, 1, 47, 47, 30, "0.7689075", "40-border-v3.png" },
        { "Faded Photo 1", "0.4747899", "0.7248521", "0.4018405", "0.75", "aged-paper-02.png", 128, 112, 38, 1, 70, 71, 110, "0.1806723", nullptr },
        { "Faded Photo 2", "1", "0.7248521", "0.4018405", "0.75", "overlay-20a.png", 128, 112, 38, 0, 134, 120, 132, "0.7689075", nullptr },
        { "Faded Photo 3", "0.6092437", "1", "0.2852761", "0.6104295", "photo-border-01d.png", 128, 112, 38, 1, 107, 107, 27, "0.5588235", nullptr },
        { "InstaFrame 1", "0.6092437", "1", "0.5184049", "0.7576687", "photo-border-04.png", 130, 132, 142, 1, 173, 150, 58, "0.5588235", nullptr },
        { "InstaFrame 2", "0.2731093", "1", "0.5184049", "0.7576687", "photo-border-04b.png", 130, 132, 142, 1, 140, 132, 102, "0.5588235", nullptr },
        { "InstaFrame 3", "0.2731093", "1", "0.5184049", "0.7576687", "photo-border-03a.png", 130, 132, 142, 1, 140, 132, 102, "0.5588235", nullptr },
        { "Old Photo 1", "0.4663866", "0.5", "0.5", "0.75", "grunge-02.png", 125, 125, 125, 1, 170, 130, 0, "0.5", nullptr },
        { "Old Photo 2", "0.4747899", "0.7248521", "0.6472393", "0.75", "grunge-07.png", 51, 47, 47, 1, 170, 130, 0, "0.8109244", nullptr },
        { "Old Photo 3", "0.4747899", "0.7248521", "0.4018405", "0.75", "aged-paper-02.png", 51, 47, 47, 1, 170, 130, 0, "0.4411765", nullptr },
        { "Retro Border 1", "0.6092437", "1", "0.4325153", "0.7576687", "photo-border-01b.png", 69, 75, 111, 1, 138, 120, 46, "0.5588235", nullptr },
        { "Retro Border 2", "0.6092437", "1", "0.4325153", "0.7576687", "photo-border-02.png", 69, 75, 111, 1, 156, 132, 32, "0.5588235", nullptr },
        { "Retro Border 3", "0.6092437", "1", "0.2546012", "0.7576687", "photo-border-03.png", 69, 75, 111, 1, 173, 150, 58, "0.5588235", nullptr },
    };
    std::vector<FactoryPresetSource> presets;
    int index = 0;
    for (const auto& row : rows)
    {
        juce::StringArray lines = commonLines(row.strength, row.texture, row.fadeOut, row.image, row.overlay, row.red,
                                              row.green, row.blue);
        lines.addArray({ juce::String(row.merge), juce::String(row.paperRed), juce::String(row.paperGreen),
                         juce::String(row.paperBlue), "255", row.paperAge });
        if (row.border != nullptr)
            lines.add(row.border);
        presets.push_back({ row.name, FactoryPresetRecipe::textForm(lines), photoOf(index++) });
    }
    return presets;
}

// Has the same columns as VintageRow, but here the border is required.
struct FadedRow
{
    const char* name;
    const char *strength, *texture, *fadeOut, *image, *overlay;
    int red, green, blue;
    const char* border;
};

// Makes files of 25 lines, the same length as an antique preset without a border, yet the lines
// after 18 mean different things. The line count therefore cannot tell the two styles apart.
std::vector<FactoryPresetSource> fadedPresets()
{
    // The border of each row is added without a null test, so a new row has to name one.
    const FadedRow rows[] = {
        { "Faded Time 01", "0.8432479", "0.9145113", "0.9221866", "0.7517433", "Fold-Paper01.jpg", 176, 180, 142, "aged-paper-02.png" },
        { "Faded Time 02", "0.8275807", "0.8063821", "0.9869688", "0.8385596", "Aged-Paper07.jpg", 163, 180, 142, "overlay-20b.png" },
        { "Faded Time 03", "0.9456817", "0.8396963", "0.8132868", "0.9048982", "Aged-Paper00.jpg", 162, 162, 180, "48-border-v3.png" },
        { "Faded Time 04", "0.7727245", "0.3957055", "0.8765697", "0.9156176", "sketch03.jpg", 170, 172, 110, "aged-paper-02.png" },
        { "Faded Time 05", "0.9803845", "0.8139391", "0.9837949", "0.941783", "grunge-07.png", 152, 172, 162, "photo-border-01d.png" },
        { "Faded Time 06", "0.9059587", "0.3404908", "0.8156062", "0.8248302", "sketch08.jpg", 180, 177, 158, "photo-border-02.png" },
        { "Faded Time 07", "0.7688563", "0.844213", "0.933753", "0.8998703", "vintage-01.png", 180, 164, 142, "photo-border-02.png" },
        { "Faded Time 08", "0.8399939", "0.7095254", "0.959289", "0.8648089", "paper-09a.png", 139, 180, 146, "photo-border-04b.png" },
        { "Faded Time 09", "0.8486457", "0.7989471", "0.7728313", "0.8732014", "Aged-Paper00.jpg", 170, 172, 110, "photo-border-04b.png" },
        { "Faded Time 10", "0.9942168", "0.8629549", "0.9827344", "0.9459563", "vignette-01.png", 180, 177, 158, "52c-border-v3.png" },
        { "Faded Time 11", "0.9489929", "0.8379453", "0.8118715", "0.9529107", "vignette-04b.png", 180, 164, 142, "49-border-v3.png" },
        { "Faded Time 12", "0.9061952", "0.6958839", "0.9297169", "0.7802243", "vignette-00.png", 176, 180, 142, "58-border-v3.png" },
        { "Faded Time 13", "0.9942282", "0.8163805", "0.8076219", "0.7786335", "Fold-Paper01.jpg", 180, 177, 158, "47-border-v3.png" },
        { "Faded Time 14", "0.8353285", "0.67187", "0.9157549", "0.9499542", "Aged-Paper11.jpg", 170, 172, 110, "photo-border-04.png" },
        { "Faded Time 15", "0.9700465", "0.733093", "0.9019722", "0.9548867", "overlay-23b.png", 139, 180, 146, "40-border-v3.png" },
    };
    std::vector<FactoryPresetSource> presets;
    int index = 0;
    for (const auto& row : rows)
    {
        juce::StringArray lines = commonLines(row.strength, row.texture, row.fadeOut, row.image, row.overlay, row.red,
                                              row.green, row.blue);
        lines.addArray({ "170", "130", "0", "255", "0.5", row.border });
        presets.push_back({ row.name, FactoryPresetRecipe::textForm(lines), photoOf(index++) });
    }
    return presets;
}
}

// The macro receives the name of the function that builds the list, so renaming a function means
// changing its line here too.
VARN_FACTORY_PRESETS(Vintage, "", vintagePresets);
// This style also takes in the Faded Photo, InstaFrame, Old Photo and Retro Border presets, as
// they are rows of the same table.
VARN_FACTORY_PRESETS(Antique, "", antiquePresets);
// Holds the Faded Time presets only; the Faded Photo ones belong to Antique.
VARN_FACTORY_PRESETS(Faded, "", fadedPresets);
