/*
 * Builds a scrolling list from the top down and reports clicks and Escape to the owner.
 * buildDialog must come first, as headers and entries are ignored while there is no content. Each
 * addition is placed at nextY, moves it down and makes the content higher to fit. clearDialog
 * deletes everything again and resets the layout values, after which the dialog can be built anew.
 */
#include "outreach/SxProShareController.h"

#include "outreach/ProShareObject.h"
#include "outreach/SxProShareDialogCallback.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxColorComponent.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxScroller.h"

SxProShareController::SxProShareController(SxProShareDialogCallback* callback) : SxComponent(juce::String()), owner(callback)
{
    setWantsKeyboardFocus(true);
}

SxProShareController::~SxProShareController()
{
    // In a destructor this runs the version of this class, even if a derived class overrides it.
    // Children added by other means are deleted after it.
    clearDialog();
    deleteAllChildren();
}

void SxProShareController::resetLayout()
{
    rowHeight = 32;
    rowGap = 8;
    leftMargin = 20;
    nextY = 8;
}

void SxProShareController::buildDialog()
{
    built = true;
    scroller = new SxScroller("SxProShareControllerScroller");
    scroller->setComponentID("scrollerComponent");
    sxAddAndMakeVisible(*this, scroller);
    sxSetBounds(*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->setScrollBarsShown(true, false);
    scroller->setScrollBarThickness(10);
    scroller->dragHorizontally = false;

    content = new SxColorComponent();
    content->setFillColour(0u);
    // Starts almost empty, at 8 + 5 = 13 high, and grows with every section and entry.
    content->setSize(scroller->getWidth(), nextY + 5);
    scroller->setViewedComponent(content, true);
    content->addMouseListener(scroller, true);

    // Focus can only be taken while on screen. When the dialog is built earlier,
    // parentHierarchyChanged takes it later.
    if (isShowing())
        grabKeyboardFocus();
}

juce::Label* SxProShareController::addLabel(juce::Component& parent, const juce::String& text, float height)
{
    auto* label = new juce::Label("SxShareDialogButtonLabel", text);
    label->setFont(juce::Font(height, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(label);
    return label;
}

juce::Component* SxProShareController::addSeparator(int x, int y, int width)
{
    const juce::Image line = BuiltInArtwork::getImage("shareSeparator");
    auto* separator = new SxImageComponent("shareSeparator");
    separator->setImage(line, juce::RectanglePlacement::stretchToFit);
    separator->setInterceptsMouseClicks(false, false);
    content->addAndMakeVisible(separator);
    // The line is drawn at half the height of its picture: one of 4 pixels gives a line of 2.
    separator->setBounds(x, y, width, line.getHeight() / 2);
    return separator;
}

void SxProShareController::addSectionHeader(const juce::String& title)
{
    if (content == nullptr)
        return;
    const int width = scroller->getWidth();
    // Only a header that is not at the very top gets 15 of extra space. nextY equals rowGap (both
    // 8) just after a reset, so the two start values must stay equal for this test to work.
    if (nextY != rowGap)
        nextY += 15;
    // For the first header nextY is 8: the title covers -2 to 18, the line lies at 18, the next
    // entry starts at 23 and the content is 28 high.
    addLabel(*content, title, 18.0f)->setBounds(5, nextY - 10, 260, 20);
    nextY += 10;
    addSeparator(10, nextY, width - 20);
    nextY += 5;
    content->setSize(width, nextY + 5);
}

void SxProShareController::addShareItem(const juce::String& name, const juce::Image& icon, int id)
{
    if (content == nullptr)
        return;
    const int width = scroller->getWidth();
    entries.push_back(new ProShareObject(name, icon, id));

    // The id travels as the name of the button, and buttonClicked turns it back into a number.
    auto* row = new SxImageButton(juce::String(id));
    const juce::Image lit = BuiltInArtwork::getImage("shareRowHighlight");
    // One picture serves all three states by its opacity: 0 at rest, 0.9 under the pointer and 1
    // while pressed.
    row->setImages(false, true, false, lit, 0.0f, {}, lit, 0.9f, {}, lit, 1.0f, {});
    row->addListener(this);
    content->addAndMakeVisible(row);
    row->setBounds(leftMargin, nextY, width - 2 * leftMargin, rowHeight);

    auto* picture = new SxImageComponent("SxShareDialogButtonIcon");
    picture->setImage(icon, juce::RectanglePlacement::stretchToFit);
    // Icon and name let clicks through, so the whole row acts as one button.
    picture->setInterceptsMouseClicks(false, false);
    row->addAndMakeVisible(picture);
    picture->setBounds(5, 2, rowHeight - 4, rowHeight - 4);
    addLabel(*row, name, 14.0f)->setBounds(picture->getRight() + 3, 7, 190, 20);

    // The line ends 10 before the right edge, just like the line of a header. At a width of 300 it
    // runs from 23 to 290.
    addSeparator(leftMargin + 3, nextY + rowHeight + 5, width - leftMargin - 13);
    // An entry takes 32 + 8 + 5 = 45. Placed at 23, it has its line at 60 and the next entry at
    // 68.
    nextY += rowHeight + rowGap + 5;
    content->setSize(width, nextY + 5);
}

void SxProShareController::buttonClicked(juce::Button* button)
{
    if (button != nullptr && owner != nullptr)
        owner->shareMenuItemChosen(button->getName().getIntValue());
}

void SxProShareController::clearDialog()
{
    if (scroller == nullptr)
        return;
    for (auto* entry : entries)
        delete entry;
    entries.clear();
    if (content != nullptr)
    {
        // deleteAllChildren reaches only one level down, so the icon and name inside each row are
        // deleted before the rows themselves.
        for (auto* child : content->getChildren())
            child->deleteAllChildren();
        content->deleteAllChildren();
    }
    removeChildComponent(scroller);
    delete scroller; // and with it the content
    scroller = nullptr;
    content = nullptr;
    resetLayout();
    built = false;
}

void SxProShareController::parentHierarchyChanged()
{
    if (isVisible() && getAlpha() > 0.0f && isShowing())
        grabKeyboardFocus();
}

bool SxProShareController::keyPressed(const juce::KeyPress& key)
{
    // Escape together with Shift, Ctrl or another modifier is not handled here and is passed on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        if (owner != nullptr)
            owner->closeShareDialog();
        return true;
    }
    return false;
}
