#pragma once

#include "effects/grunge/Grunge.h"
#include "effects/grunge/GrungeOperations.h"
#include "imaging/Toning.h"
#include "layers/FactoryPresets.h"

#include <type_traits>

class SxColorChipImageListSlider;
class SxLabelImageListSlider;

// The worn styles' own settings: the tinted paper.
struct WornPaperSettings
{
    uint32_t agedPaperColor = 0;
    // Kept by the pop style only.
    float agedPaperStrength = 0.0f;
    float agedTintPaperStrength = 0.0f;
    juce::String papersFileName;
};

// What the worn styles add to their grunge base (Grunge for GrungeWorn,
// PopArtGrunge for GrungeWornPop): a tinted paper under the picture worn away
// by the two grunge textures, its chooser and its keys. The pop style also
// keeps the paper's own strength ("agedPaperStrength").
template <typename Base, bool withPaperStrength>
class WornGrunge : public Base, public WornPaperSettings
{
public:
    WornGrunge() : paperSnapshot(*this, this->getSettingsLock())
    {
        this->addSnapshot(paperSnapshot);
        agedPaperColor = 0;
        papersFileName = {};
        paperPicker = nullptr;
        // The most derived reset is not reachable yet: the class's own.
        WornGrunge::resetParameters();
    }

    ~WornGrunge() override
    {
        paperTexture.reset();
        papersFileName = {};
    }

    void resetParameters() override
    {
        Base::resetParameters();
        paperTexture.reset();
        papersFileName = "Aged-Paper00";
        this->publishSettings();
    }

    void randomizeParameters() override
    {
        paperTexture.reset();
        if (withPaperStrength)
            randomizeGrungePaper(papersFileName, &agedPaperStrength, 0.5f, 0.4f, agedTintPaperStrength, agedPaperColor);
        else
            randomizeGrungePaper(papersFileName, nullptr, 0.0f, 0.0f, agedTintPaperStrength, agedPaperColor);
        Base::randomizeParameters();
    }

    int getMainTabCount() const override { return 0; }
    void installFactoryPresets() override { FactoryPresets::install(*this); }

    void imageListItemChosen(GenericImageList* list, int index) override
    {
        this->chooseWornTexture(list, index, grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName,
                                paperTexture);
        Base::imageListItemChosen(list, index);
        this->publishSettings();
    }

    void syncControls() override
    {
        Base::syncControls();
        this->showWornTextures(grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName);
    }

    void releaseControls() override
    {
        Base::releaseControls();
        grungeTexturePicker = nullptr;
        grunge2TexturePicker = nullptr;
        paperPicker = nullptr;
    }

    void sourceImageChanged() override
    {
        Base::sourceImageChanged();
        paperTexture.reset();
    }

    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Base::saveParameters(set, options);
        saveGrungePaperKeys(set, paperStrength(), agedTintPaperStrength, papersFileName, agedPaperColor);
    }

    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        paperTexture.reset();
        loadGrungePaperKeys(set, paperStrength(), agedTintPaperStrength, papersFileName, agedPaperColor);
        Base::loadParameters(set, options);
    }

    void renderHook() override { Base::renderHook(); }
    // Empty: the render does its own texture work.
    void applyTextures(LayerRenderContext*) override {}

    // The chooser's slot; a render fetches its own paper.
    SxRef<SxImageRgbaBytes> paperTexture;
    SxLabelImageListSlider* grungeTexturePicker = nullptr;
    SxLabelImageListSlider* grunge2TexturePicker = nullptr;
    SxColorChipImageListSlider* paperPicker = nullptr;

protected:
    // The rows after the style's own first rows: the wear textures, the
    // border and the paper.
    void addWornRows(SxMainTabComponent* page)
    {
        this->addWearRows(page, grungeTexturePicker, grunge2TexturePicker);
        this->addBorderRow(page);
        paperPicker = this->addWornPaperRow(page, &agedPaperColor, &agedTintPaperStrength);
        this->finishAdjustPage(page);
    }

    // The paper of the running render's settings, toned with its tint and
    // stretched over the image; false (and nothing changed) without a paper.
    // A replaced paper name reaches the edited settings.
    bool layTonedPaper(SxImageRgbaBytes& image)
    {
        const WornPaperSettings& paper = paperSnapshot.rendering();
        juce::String name = paper.papersFileName;
        SxRef<SxImageRgbaBytes> texture;
        const bool found = fetchGrungeTexture(name, GrungeGroups::backgrounds, texture);
        this->keepResolvedName(papersFileName, paper.papersFileName, name);
        if (!found)
            return false;
        stretchTextureOver(image, *texture);
        texture.reset();
        toneWithColor(image, paper.agedPaperColor, nullptr, paper.agedTintPaperStrength * 0.75f + 0.25f);
        return true;
    }

private:
    stylesettings::Snapshot<WornPaperSettings> paperSnapshot;

    float* paperStrength() { return withPaperStrength ? &agedPaperStrength : nullptr; }
};
