#include "ui/lists/SxComboBox.h"

namespace
{
// The framework's pop-up menu takes the usable area of the display that holds
// its target, less 24 pixels, as its height limit. While the menu window is
// made, this narrows that area to a band beside the box (below it, or above
// it when there is more room there) so that the limit becomes the box's own;
// the display is restored on leaving the scope.
class ScopedMenuHeightLimit
{
public:
    ScopedMenuHeightLimit(juce::Component& box, int maxHeight)
    {
        if (maxHeight < 0 || ! box.isShowing())
            return;
        auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
        const auto target = box.getScreenBounds();
        const auto* found = displays.getDisplayForPoint(target.getCentre());
        for (auto& d : displays.displays)
            if (&d == found)
                display = &d;
        if (display == nullptr)
            return;
        saved = display->safeAreaInsets;
        const auto usable = saved.subtractedFrom(display->totalArea);
        const int roomBelow = usable.getBottom() - target.getBottom();
        const int roomAbove = target.getY() - usable.getY();
        juce::Rectangle<int> band;
        // The framework places a menu below its target when the room there is
        // at least that above; the band keeps that choice and starts the menu
        // right at the box's edge.
        if (roomBelow >= maxHeight + 6 || roomBelow >= roomAbove)
        {
            const int limit = juce::jmax(0, juce::jmin(maxHeight, roomBelow - 6));
            band = { usable.getX(), target.getBottom() - 18, usable.getWidth(), limit + 24 };
        }
        else
        {
            const int limit = juce::jmax(0, juce::jmin(maxHeight, roomAbove - 6));
            band = { usable.getX(), target.getY() + 18 - (limit + 24), usable.getWidth(), limit + 24 };
        }
        const auto total = display->totalArea;
        display->safeAreaInsets = juce::BorderSize<int>(band.getY() - total.getY(), band.getX() - total.getX(),
                                                        total.getBottom() - band.getBottom(),
                                                        total.getRight() - band.getRight());
    }

    ~ScopedMenuHeightLimit()
    {
        if (display != nullptr)
            display->safeAreaInsets = saved;
    }

private:
    juce::Displays::Display* display = nullptr;
    juce::BorderSize<int> saved;
};
}

SxComboBox::SxComboBox(const juce::String& componentName, int maxHeight, bool chooser)
    : juce::ComboBox(componentName), maxListHeight(maxHeight), fontChooser(chooser), lookAndFeel(chooser)
{
    const juce::Colour grey65(65, 65, 65);
    setColour(juce::ComboBox::backgroundColourId, grey65);
    setColour(juce::ComboBox::textColourId, juce::Colours::white);
    setColour(juce::BubbleComponent::backgroundColourId, grey65);
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, grey65);
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(119, 119, 119));
    lookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colours::white);
    lookAndFeel.setColour(juce::ComboBox::arrowColourId, juce::Colour(180, 180, 180));
    setLookAndFeel(&lookAndFeel);
}

SxComboBox::~SxComboBox()
{
    setLookAndFeel(nullptr);
}

juce::Label* SxComboBox::getTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

void SxComboBox::setSelectedId(int newItemId, juce::NotificationType notification)
{
    juce::String text;
    for (juce::PopupMenu::MenuItemIterator it(*getRootMenu(), true); it.next();)
        if (it.getItem().itemID == newItemId && newItemId != 0)
        {
            text = it.getItem().text;
            break;
        }
    auto* label = getTextLabel();
    const int previousId = (int) getSelectedIdAsValue().getValue();
    if (label == nullptr || (newItemId == previousId && label->getText() == text))
        return;
    label->setFont(juce::Font(text, text, 17.0f));
    // The framework's selection stores the id, shows the text, repaints and,
    // on the same condition as above, reports.
    juce::ComboBox::setSelectedId(newItemId, previousId != 0 ? notification : juce::dontSendNotification);
}

void SxComboBox::showPopup()
{
    juce::PopupMenu menu(*getRootMenu());
    if (menu.getNumItems() > 0)
    {
        const int selectedId = getSelectedId();
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().itemID != 0)
                it.getItem().isTicked = it.getItem().itemID == selectedId;
    }
    else
    {
        menu.addItem(1, getTextWhenNoChoicesAvailable(), false, false);
    }
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel(&lf);
    juce::Component::SafePointer<SxComboBox> safeThis(this);
    const ScopedMenuHeightLimit limit(*this, maxListHeight);
    menu.showMenuAsync(lf.getOptionsForComboBoxPopupMenu(*this, *getTextLabel()), [safeThis](int result) {
        if (safeThis == nullptr)
            return;
        safeThis->hidePopup();
        if (result != 0)
            safeThis->setSelectedId(result);
    });
}
