#pragma once

#include "effects/grunge/Grunge.h"

// The two grunge styles on aged paper, which differ only by their photo step
// and its settings: the distressed print washes the colour out, the gritty
// one adds a large-radius contrast and a small-radius sharpening. Both tone
// the photo, soft-light it with the grunge textures, overlay a tinted paper
// and close it with the edge.
class AgedPaperGrunge : public Grunge, public AgedPaperSettings
{
public:
    enum class Kind
    {
        distressed,
        gritty
    };

    explicit AgedPaperGrunge(Kind kind);

    void resetParameters() override;
    void randomizeParameters() override;
    int getMainTabCount() const override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void render(LayerRenderContext* context) override;

    void renderHook() override;
    void spareHook() override;
    // Soft-lit grunge textures, the tinted paper, the edge.
    void applyTextures(LayerRenderContext* context) override;

    // Reset, save and load of the kind's own settings and their slider rows.
    static const stylesettings::Table<AgedPaperSettings>& paperTable(Kind kind);

    const Kind kind;
    SxLabelImageListSlider* paperPicker = nullptr;

private:
    const AgedPaperSettings& renderedPaper() const { return paperSnapshot.rendering(); }
    void addRow(SxMainTabComponent* page, const char* key);

    stylesettings::Snapshot<AgedPaperSettings> paperSnapshot;
};
