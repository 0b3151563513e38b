// The product registry: products and their styles, choosing a product or a
// style, and the control panel of the chosen style.

#include "app/GenericAppComponent.h"
#include "app/MainLayout.h"

#include "app/StaticImageLayer.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/PresetManager.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxToolTabController.h"

#include <memory>

//==============================================================================
// Products.

void GenericAppComponent::addCategory(const juce::String& name, const juce::Image& icon)
{
    auto* category = new EffectCategory();
    category->name = name;
    category->icon = icon;
    categories.add(category);
    currentCategoryIndex = categories.size() - 1;
}

void GenericAppComponent::appendEffectToCategory(Layer* style)
{
    if (categories.isEmpty())
    {
        const juce::Image icon = BuiltInArtwork::getImage("icon_png");
        addCategory(getApplicationFolderName(),
                    icon.isValid() ? icon.rescaled(128, 128, juce::Graphics::mediumResamplingQuality) : icon);
    }
    categories.getLast()->styles.add(style);
}

const juce::OwnedArray<EffectCategory>& GenericAppComponent::getCategories()
{
    return categories;
}

juce::StringArray GenericAppComponent::getCategoryNames()
{
    juce::StringArray names;
    for (auto* category : categories)
        names.add(category->name);
    return names;
}

juce::Array<juce::Image> GenericAppComponent::getCategoryIcons()
{
    juce::Array<juce::Image> icons;
    for (auto* category : categories)
        icons.add(category->icon);
    return icons;
}

EffectCategory& GenericAppComponent::getCurrentCategory()
{
    return *categories.getUnchecked(currentCategoryIndex);
}

juce::String GenericAppComponent::getCurrentCategoryName()
{
    return getCurrentCategory().name;
}

juce::Image GenericAppComponent::getCurrentCategoryIcon()
{
    return getCurrentCategory().icon;
}

int GenericAppComponent::getCurrentCategoryIndex()
{
    return currentCategoryIndex;
}

//==============================================================================
// Choosing a product or a style.

namespace
{
void chooseCategory(GenericAppComponent& component, int index, int styleIndex, bool immediate)
{
    const auto& categories = component.getCategories();
    if (categories.isEmpty())
        return;
    component.currentCategoryIndex = juce::jlimit(0, categories.size() - 1, index);
    if (auto* settings = component.getMainSettingsFile())
        settings->setValue("LastCategory", component.currentCategoryIndex);
    if (auto* presets = component.presetManager)
    {
        presets->setCategoryTitle(component.getCurrentCategoryName());
        presets->layoutPanel();
        // A product chosen from code (a host session, a project, a preset)
        // must also be the one the tab row shows.
        presets->selectCategoryTab(component.currentCategoryIndex);
    }
    component.selectEffect(styleIndex, immediate);
}
}

void GenericAppComponent::selectCategory(int index, int styleIndex, bool immediate)
{
    if (index == currentCategoryIndex)
        return;
    chooseCategory(*this, index, styleIndex, immediate);
    // The user's product choice is an undo state of its own.
    layerStackChanged();
}

void GenericAppComponent::selectCategoryByName(const juce::String& name, int styleIndex, bool immediate)
{
    int index = 0;
    for (int i = 0; i < categories.size(); ++i)
        if (categories.getUnchecked(i)->name.equalsIgnoreCase(name))
        {
            index = i;
            break;
        }
    if (index == currentCategoryIndex)
        return;
    chooseCategory(*this, index, styleIndex, immediate);
}

void GenericAppComponent::selectEffect(int styleIndex, bool immediate)
{
    if (categories.isEmpty())
        return;
    const auto& styles = getCurrentCategory().styles;
    if (styleIndex >= 0 && styleIndex < styles.size())
        switchEffect(styles.getUnchecked(styleIndex), immediate);
}

void GenericAppComponent::restartPresetPreviewTimerSoon()
{
    stopPresetPreviewThread();
    startTimer(3005, 500);
}

Layer* GenericAppComponent::createLayerFromPrototype(Layer* prototype)
{
    if (prototype == nullptr)
        return nullptr;
    Layer* layer = prototype->newInstance();
    if (layer == nullptr)
        return nullptr;
    layer->randomizeParameters();
    setLayerManagerRecursive(layer, layerManager.get());
    setOwnerComponentRecursive(layer, this);
    layer->releaseRenderCaches(getWorkingImage(), false);
    layer->setNeedsRender(true);
    return layer;
}

//==============================================================================
// The chosen style in the stack and its controls.

namespace
{
juce::String effectTitle(GenericAppComponent& component, Layer& layer)
{
    return component.isLayersMode() ? "ADJUST : " + layer.getStyleName() : layer.getStyleName();
}

// Adds the layer's tab pages to the tab controller and shows its current tab.
void showTabPages(SxMainTabController& tabs, Layer& layer)
{
    for (auto* page : layer.getMainTabs())
        if (auto* tabPage = dynamic_cast<SxMainTabComponent*>(page))
            tabs.addPage(tabPage);
    tabs.layoutTabs();
    tabs.selectPage(layer.getCurrentTabIndex(), false);
}

// Adds child to parent and shows it. The parent deletes its children with
// itself, so it owns the child from now on.
template <typename Child>
Child& addOwnedChild(juce::Component& parent, std::unique_ptr<Child> child)
{
    Child& added = *child;
    parent.addAndMakeVisible(child.release());
    return added;
}

// Empties the sub-tool holder and puts the layer's tool panel, if it builds
// one, centred into it (with no holder the panel is freed at once). True when
// the layer built one.
bool replaceToolPanel(juce::Component* holder, Layer& layer)
{
    if (holder != nullptr)
        holder->deleteAllChildren();
    std::unique_ptr<juce::Component> toolPanel(layer.buildToolPanel());
    if (toolPanel == nullptr)
        return false;
    if (holder != nullptr)
    {
        juce::Component& panel = addOwnedChild(*holder, std::move(toolPanel));
        sxSetBounds(panel, MainLayout::toolPanelCentred(panel.getWidth()));
    }
    return true;
}
}

void GenericAppComponent::switchEffect(Layer* style, bool immediate)
{
    // Only over an open photograph, and only for another style. A running
    // preview render ends first; a switch asked for while the full-size render
    // runs is refused: it would drop caches that the render uses.
    waitForPreviewRender();
    if (!canSwitchTo(style))
        return;

    leaveCurrentEffect();
    Layer* layer = putEffectOnTop(*style);
    if (layer == nullptr)
        return;
    layerManager->selectLayer(layer, true);
    layer->setNeedsRender(true);
    layerManager->layerChanged(layer, immediate);

    // A replayed host action builds no controls.
    if (! hosting->replaysHostAction())
        showControlsOf(*layer);
}

void GenericAppComponent::leaveCurrentEffect()
{
    Layer* current = isLayersMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
    if (current != nullptr && current != layerManager->getLayers().getFirst())
        current->releaseControls();
    // Only the chosen style keeps render memory, and no document tool stays on.
    for (auto* category : categories)
        for (auto* registered : category->styles)
            registered->sourceImageChanged();
    activateLayer(nullptr);
}

void GenericAppComponent::showControlsOf(Layer& layer)
{
    layer.willShowControls();
    ensureMainTabController();
    mainTabController->currentLayer = &layer;
    mainTabController->clearPages();
    if (effectTitleLabel != nullptr)
        effectTitleLabel->setText(effectTitle(*this, layer), juce::dontSendNotification);
    layer.buildControls();
    showTabPages(*mainTabController, layer);
    if (presetManager != nullptr)
        presetManager->selectStyleByName(layer.getStyleName());
    showSubToolBarFor(layer);
    refreshLayersPanel();
    layer.controlsShown();
}

bool GenericAppComponent::canSwitchTo(Layer* style) const
{
    if (style == nullptr || layerManager == nullptr || layerManager->isRendering())
        return false;
    const auto stack = layerManager->getLayers();
    if (stack.isEmpty() || dynamic_cast<StaticImageLayer*>(stack.getFirst()) == nullptr)
        return false;
    return layerManager->getFirstEffectLayer() != style;
}

Layer* GenericAppComponent::putEffectOnTop(Layer& style)
{
    if (!isLayersMode())
    {
        setLayerManagerRecursive(&style, layerManager.get());
        setOwnerComponentRecursive(&style, this);
        layerManager->replaceEffectLayer(&style, false);
        return &style;
    }
    Layer* layer = createLayerFromPrototype(&style);
    if (layer != nullptr)
        layerManager->appendLayer(layer);
    return layer;
}

void GenericAppComponent::ensureMainTabController()
{
    if (mainTabController != nullptr)
        return;
    auto made = std::make_unique<SxMainTabController>();
    mainTabController = made.get();
    if (effectControlComponent != nullptr)
    {
        addOwnedChild(*effectControlComponent, std::move(made));
        effectControlComponent->setComponentID("effectControlComponent");
    }
    else
        unparentedMainTabController = std::move(made);
    sxSetBounds(*mainTabController, MainLayout::effectTabPagesRemade());
    if (tabSegmentController != nullptr)
    {
        mainTabController->tabRow = tabSegmentController;
        tabSegmentController->owner = mainTabController;
    }
}

void GenericAppComponent::showSubToolBarFor(Layer& layer)
{
    const bool shown = replaceToolPanel(subToolInsideControlComponent, layer);
    if (subToolBarComp != nullptr)
    {
        // A 30-pixel strip under the top bar, or tucked behind it.
        const int topBarHeight = topBar != nullptr ? topBar->getHeight() : MainLayout::topBarHeight;
        sxSetBounds(*subToolBarComp, MainLayout::subToolBar(shown, topBarHeight));
        subToolBarComp->setVisible(shown);
    }
    if (subToolInsideControlComponent != nullptr)
        subToolInsideControlComponent->setVisible(shown);
}

void GenericAppComponent::showEffectControls(Layer* layer)
{
    if (layerManager != nullptr)
    {
        const auto stack = layerManager->getLayers();
        for (int i = 1; i < stack.size(); ++i)
            stack.getUnchecked(i)->releaseControls();
    }
    if (mainTabController != nullptr)
        mainTabController->clearPages();

    if (layer == nullptr)
    {
        if (toolTabController != nullptr)
            toolTabController->toolActivationChanged(nullptr, false);
        return;
    }

    layer->willShowControls();
    if (effectTitleLabel != nullptr)
        effectTitleLabel->setText(effectTitle(*this, *layer), juce::dontSendNotification);

    layer->buildControls();
    if (mainTabController != nullptr)
    {
        showTabPages(*mainTabController, *layer);
        mainTabController->currentLayer = layer;
    }

    replaceToolPanel(subToolInsideControlComponent, *layer);
    layer->controlsShown();
}
