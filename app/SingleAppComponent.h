#pragma once

#include "app/GenericAppComponentLayers.h"

// This application's main component: its identity and its product registry.
class SingleAppComponent : public GenericAppComponentLayers
{
public:
    SingleAppComponent();
    ~SingleAppComponent() override;

    juce::String getApplicationFolderName() override { return "Varn Pack"; }
    juce::String getBundleIdentifier() override;
    std::array<float, 4> getWorkingImageFitBox() override { return { 0.0f, 0.0f, 1424.0f, 1424.0f }; }
    bool detectsPluginHost() override { return true; }
    bool hasRevealPresetFolderMenuItem() override { return true; }
    bool hasPluginInstaller() override { return true; }
    void openPluginInstaller() override;

    // The eighteen products and their styles, then the product of the last run.
    void buildEffectCategories() override;
    void buildUserInterface() override;

    // One product of the registry: its icon key, display name and style classes.
    struct Product
    {
        const char* key;
        const char* displayName;
        juce::StringArray styleClasses;
    };
    // The registry in its fixed order.
    static const std::vector<Product>& getProducts();
};
