#pragma once

#include "effects/grunge/GrungeSettings.h"
#include "effects/grunge/GrungeTextureCache.h"
#include "effects/shared/StyleColours.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class SxColorChipImageListSlider;
class SxLabelImageListSlider;
class SxMainTabComponent;
class SxSlider;

// A worn print: strong local contrast, shadows pushed to black, a one-colour
// tone, two coloured grunge textures and a coloured edge. Base of the whole
// grunge family, which keeps its fields, keys, texture rows and edge.
//
// The settings are the fields of GrungeSettings (and of each member's own
// settings struct), edited on the message thread; a render reads the copies it
// took when it started (rendered()). The textures, stretched over the
// picture, are kept across renders in `textures`.
class Grunge : public Layer, public SxBrushToolCallback, public GrungeSettings
{
public:
    Grunge();
    ~Grunge() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    juce::Component* buildToolPanel() override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // Picks a random edge (T14), opaque black edge colour, and the edge on or off.
    virtual void randomizeBorder();
    // Called once by every render of the family.
    virtual void renderHook();
    // Never called.
    virtual void spareHook();
    // Lays the two coloured grunge textures and the edge over the output.
    virtual void applyTextures(LayerRenderContext* context);

    // Reset, save and load of the base settings, and their slider rows.
    static const stylesettings::Table<GrungeSettings>& settingsTable();

    SxColorChipImageListSlider* grungePicker = nullptr;
    SxColorChipImageListSlider* grunge2Picker = nullptr;
    SxColorChipImageListSlider* borderPicker = nullptr;

protected:
    // Hands the edited settings to later renders (message thread).
    void publishSettings();
    // A member's own settings, taken along with the base's by every render.
    void addSnapshot(stylesettings::SnapshotSource& snapshot);
    // The base settings of the running render.
    const GrungeSettings& rendered() const { return settingsSnapshot.rendering(); }
    // The lock of every snapshot's published copy.
    juce::SpinLock& getSettingsLock() { return settingsLock; }
    // A texture name that the running render had to replace (rule of
    // GrungeTextureCache) is kept in the edited settings too, so a later
    // save stores the entry shown: at once on the layer's own thread, else
    // when that thread next syncs or saves.
    void keepResolvedName(juce::String& edited, const juce::String& seen, const juce::String& resolved);
    void adoptResolvedNames();
    // The cached texture of a group for the running render's name field (a
    // copy in the snapshot) at the picture's size; the edited name follows a
    // replaced one.
    SxRef<SxImageAlphaByte> renderMask(const juce::String& group, const juce::String& renderName,
                                       juce::String& editedName, int width, int height);

    void dropTextures();
    // One position of an old positional preset: a number, a colour (four
    // positions from here: R, G, B, A, each keeping its low 8 bits) or a name.
    struct LegacyField
    {
        int position;
        float* number = nullptr;
        uint32_t* colour = nullptr;
        juce::String* name = nullptr;
    };
    static LegacyField legacyNumber(int position, float& field) { return { position, &field, nullptr, nullptr }; }
    static LegacyField legacyColour(int position, uint32_t& field) { return { position, nullptr, &field, nullptr }; }
    static LegacyField legacyName(int position, juce::String& field) { return { position, nullptr, nullptr, &field }; }
    // Drops the three textures, reads the fields whose positions the tokens
    // hold (a missing position keeps the field), then applies the "no texture"
    // names to the finished result and reduces the names.
    void loadLegacyFields(const juce::StringArray& tokens, std::initializer_list<LegacyField> fields);
    // The layout of the washed styles: the base layout with the wash weight at
    // position 5 and every later position shifted by one.
    void loadWashLegacyLayout(const juce::StringArray& tokens, float& wash);
    // "a-none" zeroes a grunge strength and "0a-none" the edge strength; the
    // three names are reduced to bare entry names.
    void applyNoTextureNames();

    // Render steps shared by the family.
    // Layer's render body; the context's source image, or null when there is
    // nothing to render.
    const SxImageRgbaBytes* startRender(LayerRenderContext* context);
    void pushShadowsToBlack(SxImageRgbaBytes& out);
    void toneOutput(SxImageRgbaBytes& out);
    // Each loaded grunge texture, stretched into an image-sized mask, laid over
    // the picture in its colour with the strength as the colour's alpha.
    void layGrungeTextures(SxImageRgbaBytes& out,
                           void (*lay)(SxImageRgbaBytes& out, const SxImageAlphaByte& mask, uint32_t colour));
    // The two grunge textures painted in their colours.
    void paintGrungeColours(SxImageRgbaBytes& out);
    // The two grunge textures soft-lighting the picture in their colours.
    void softLightGrungeColours(SxImageRgbaBytes& out);
    // The edge texture and its colour.
    void applyEdge(SxImageRgbaBytes& out);
    // Wears the picture away through both grunge textures (its alpha).
    void wearAway(SxImageRgbaBytes& picture);

    // Control rows shared by the family.
    SxMainTabComponent* setUpAdjustPage();
    void finishAdjustPage(SxMainTabComponent* page);
    void addToneRow(SxMainTabComponent* page, const juce::String& sliderTooltip, const juce::String& chipTooltip);
    // The slider row of a base setting of the table.
    void addTableRow(SxMainTabComponent* page, const char* key);
    SxSlider* addSliderRow(SxMainTabComponent* page, const juce::String& name, const juce::String& label,
                           float* value, const juce::String& tooltip);
    void addGrungeRows(SxMainTabComponent* page);
    void addBorderRow(SxMainTabComponent* page);
    SxColorChipImageListSlider* addColourImageRow(SxMainTabComponent* page, const juce::String& name,
                                                  const juce::String& label, uint32_t* colour, float* value,
                                                  const juce::String& group, const juce::String& title,
                                                  const juce::String& sliderTooltip,
                                                  const juce::String& listTooltip);
    SxLabelImageListSlider* addImageRow(SxMainTabComponent* page, const juce::String& name, const juce::String& label,
                                        float* value, juce::String* selectedName, const juce::String& group,
                                        const juce::String& title, const juce::String& sliderTooltip,
                                        const juce::String& listTooltip);
    // The two paper rows of the aged-paper styles: the tint chip and slider, and
    // the paper strength with the paper list.
    SxLabelImageListSlider* addAgedPaperRows(SxMainTabComponent* page, uint32_t* tint, float* tintStrength,
                                             float* paperStrength, juce::String* paperName,
                                             const juce::String& chipTooltip);
    // The rows of the worn styles: the two grunge textures without colour chips,
    // and the paper row with the tint chip.
    void addWearRows(SxMainTabComponent* page, SxLabelImageListSlider*& grungeRow,
                     SxLabelImageListSlider*& grunge2Row);
    SxColorChipImageListSlider* addWornPaperRow(SxMainTabComponent* page, uint32_t* tint, float* tintStrength);
    // A pick of a paper list: drops the loaded paper and takes the entry's name.
    static void pickPaper(int index, juce::String& paperName, SxRef<SxImageRgbaBytes>& paperSlot);
    // Picks of the worn styles' lists: the paper, or a wear texture.
    void chooseWornTexture(GenericImageList* list, int index, SxLabelImageListSlider* grungeRow,
                           SxLabelImageListSlider* grunge2Row, SxColorChipImageListSlider* paperRow,
                           juce::String& paperName, SxRef<SxImageRgbaBytes>& paperSlot);
    void showWornTextures(SxLabelImageListSlider* grungeRow, SxLabelImageListSlider* grunge2Row,
                          SxColorChipImageListSlider* paperRow, const juce::String& paperName);
    // Whether the list belongs to the picker.
    static bool isListOf(const GenericImageList* list, const SxColorChipImageListSlider* picker);
    static bool isListOf(const GenericImageList* list, const SxLabelImageListSlider* picker);

    GrungeTextureCache textures;

private:
    struct ResolvedName
    {
        juce::String* edited;
        juce::String seen, resolved;
    };

    // Guards the published settings and the resolved names.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<GrungeSettings> settingsSnapshot;
    stylesettings::SnapshotGroup snapshots;
    std::vector<ResolvedName> resolvedNames;
    const juce::Thread::ThreadID ownerThread;
};

// A random paper of the backgrounds group: one draw, entry trunc(r x count);
// the name stays when the group is empty.
void pickRandomGrungePaper(juce::String& paperName);


// The paper settings of the aged-paper and worn styles. A random paper takes
// its name, then the strength (when the style has one) r x strengthScale +
// strengthOffset, the tint r x 0.35 + 0.1 and the colour's R, G, B trunc(r x 125)
// with alpha 255, one draw each in that order.
void randomizeGrungePaper(juce::String& paperName, float* paperStrength, float strengthScale, float strengthOffset,
                          float& tintStrength, uint32_t& tint);
// Keys "agedPaperStrength" (when the style has it), "agedTintPaperStrength",
// "papersFileName" and the "agedPaperColor" channels, in that order.
void saveGrungePaperKeys(SxPropertySet& set, const float* paperStrength, float tintStrength,
                         const juce::String& paperName, uint32_t tint);
void loadGrungePaperKeys(const SxPropertySet& set, float* paperStrength, float& tintStrength, juce::String& paperName,
                         uint32_t& tint);

// A name key: written only when not empty, read back as its bare entry name.
void saveGrungeName(SxPropertySet& set, const juce::String& key, const juce::String& name);
juce::String loadGrungeName(const SxPropertySet& set, const juce::String& key);
