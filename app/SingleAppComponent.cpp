/*
 * Gives the shared application component this application's identifier, installer contents and
 * product table. Building the categories walks the table from top to bottom: a product's key finds
 * its icon, its display name becomes a category, and its class names go through the factory to
 * become registered, appended styles. The base class does its part first, and the category from
 * the stored setting is chosen last, once the list it indexes is complete.
 */
#include "app/SingleAppComponent.h"

#include "app/AppEndpoints.h"
#include "app/CategoryIconData.h"
#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"
#include "layers/LayerRegistry.h"
#include "outreach/PluginInstaller.h"

SingleAppComponent::SingleAppComponent() = default;

SingleAppComponent::~SingleAppComponent()
{
    // Runs here because this class's overrides still apply inside its own destructor; after it,
    // virtual calls resolve to the base classes.
    stopBackgroundWork();
}

juce::String SingleAppComponent::getBundleIdentifier()
{
    return AppEndpoints::bundlePrefix() + ".VarnPackMac";
}

void SingleAppComponent::openPluginInstaller()
{
    showPluginInstaller({ "Varn Pack", getBundledPluginList() });
}

void SingleAppComponent::buildUserInterface()
{
    GenericAppComponent::buildUserInterface();
}

const std::vector<SingleAppComponent::Product>& SingleAppComponent::getProducts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The key selects the icon and the display name is what users see: "Sumiko" appears as
    // "Pictora - Sumiko". Class names must match the factory's spelling, since an unmatched one is
    // skipped without a message.
    static const std::vector<Product> products {
        { "Rinsewell", "Rinsewell", { "Watercolor", "TwoTone" } },
        { "Zingline", "Zingline", { "Vectorize", "Cartoon", "VevUror", "GreyStepped" } },
        { "Slatewise", "Slatewise", { "ChalkboardEffect" } },
        { "Stormtone", "Stormtone", { "BlackWhite", "StormtoneBlackWhite", "StormtoneInfrared" } },
        { "Grimewell", "Grimewell",
          { "PopArtGrunge", "Bleach", "Grunge", "GrungeDistressed", "GrungeGritty", "GrungeWorn", "GrungeWornPop" } },
        { "Blokkia", "Blokkia", { "PhotoGrid", "OkkiaShapes", "Blokkert", "Blokkia_Plane", "Okkerlapping" } },
        { "Carvo_Prent", "Carvo Prent", { "GraphicNovel", "PaletteColors" } },
        { "Glowchrome", "Glowchrome", { "NIR", "Infrared" } },
        { "Sumiko", "Pictora - Sumiko", { "AbstractWaterColor", "StylizedWatercolor" } },
        { "Oil", "Pictora - Oil", { "PhotoPictoraOil", "TexturedOil" } },
        { "Sketch", "Pictora - Sketch", { "PictraSketch" } },
        { "BenzikComics", "Benzik", { "Comic", "Halftone", "NoirComics", "PopComics", "PulpComics" } },
        { "Likenista", "Likenista", { "OilRealism", "ColorfulPortrait" } },
        { "Drizzlon", "Drizzlon", { "RainScreen", "DreamRain", "VintageRain" } },
        { "Softheart_Photo", "Softheart",
          { "CM_BLUR_OVERLAY", "CM_UM_BLUR_OVERLAY", "Color_Filter", "Color_Glow", "Hard_Glow", "Hard_Light", "HDR_Tint",
            "Shadow_Medium_Hardlight", "Shadow_Medium_SoftLight", "Soft_Glow", "Soft_Vibrancy" } },
        { "Toneforge", "Toneforge", { "SingleHDR", "ContrastedLight", "HDRBlackWhite", "ShadowsAndHighlights", "ContrastedHDR" } },
        { "Flurrion", "Flurrion", { "Snow" } },
        { "Yesterview", "Yesterview", { "Vintage", "Antique", "Faded" } },
    };
    return products;
}

void SingleAppComponent::buildEffectCategories()
{
    GenericAppComponent::buildEffectCategories();

    // Every product is listed; a style class that is not part of this build
    // yet is left out of its product, which may then hold no styles.
    for (const auto& product : getProducts())
    {
        const auto [data, size] = getCategoryIconData(product.key);
        // A key without icon data gives a null image, and the category is still added.
        const juce::Image icon = data != nullptr ? juce::ImageFileFormat::loadFrom(data, size) : juce::Image();
        // The category comes before its styles, because appendEffectToCategory receives only the
        // style and no category.
        addCategory(product.displayName, icon);
        for (const auto& className : product.styleClasses)
            if (Layer* style = EffectStyleFactory::create(className))
            {
                registerEffectLayer(style);
                appendEffectToCategory(style);
            }
    }

    const int last = getMainSettingsFile() != nullptr ? getMainSettingsFile()->getIntValue("LastCategory", 0) : 0;
    // The stored value is a position, not a key, so moving a product in the table changes what an
    // old value selects. With 18 categories, 25 becomes 17 and -3 becomes 0.
    currentCategoryIndex = juce::jlimit(0, categories.size() - 1, last);
}
