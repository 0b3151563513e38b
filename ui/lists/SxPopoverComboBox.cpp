/*
 * Collects menu rows and shows them in a scrolling call-out box. Rows are added first; showPopover
 * then stacks them in a list area inside a scroller and opens the call-out at the anchor. A click
 * comes back through buttonClicked, which reads the row's index from its name, tells the callback
 * and deletes the call-out. Rows and separators are parented to the list area but owned by this
 * box, so they must be detached before the scroller goes.
 */
#include "ui/lists/SxPopoverComboBox.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxPopoverComboBoxCallback.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxNoDisableButton.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

juce::Component* SxPopoverComboBox::popoverParent()
{
    auto& services = SxMainComponentServices::get();
    if (auto* window = services.getMainWindow())
    {
        // The content component is preferred; a window that is not resizable or has no content
        // serves as the parent itself.
        if (auto* resizable = dynamic_cast<juce::ResizableWindow*>(window))
            if (auto* content = resizable->getContentComponent())
                return content;
        return window;
    }
    return services.getMainComponent();
}

SxPopoverComboBox::SxPopoverComboBox(const juce::String& componentName, int width, int maxHeight, bool vertical)
    : SxComponent(componentName), listWidth(width), maxListHeight(maxHeight), verticalOnly(vertical)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    // The call-out was built around the scroller, so it goes before the scroller is deleted.
    deleteCallOut();
    // The list area would delete the rows and separators with itself: they
    // are the box's, so they leave it first.
    if (listArea != nullptr)
        listArea->removeAllChildren();
    deleteSeparators();
    for (auto& item : items)
    {
        item.row->deleteAllChildren();
        delete item.row;
    }
    items.clear();
    delete scroller; // with the list area
    scroller = nullptr;
    deleteAllChildren();
}

void SxPopoverComboBox::deleteCallOut()
{
    if (callOut == nullptr)
        return;
    // Cleared first so that closing the call-out from here is not reported to the owner as a
    // change. The modal state ends while the object still exists, and the null pointer afterwards
    // makes a repeated call do nothing.
    callOut->callback = nullptr;
    SxMainComponentServices::get().dismissModalOverlay(callOut);
    delete callOut;
    callOut = nullptr;
}

void SxPopoverComboBox::deleteSeparators()
{
    for (auto* separator : separators)
        delete separator;
    separators.clear();
}

SxImageButton* SxPopoverComboBox::getRow(int index) const
{
    return juce::isPositiveAndBelow(index, (int) items.size()) ? items[(size_t) index].row : nullptr;
}

void SxPopoverComboBox::setRowHeight(int height)
{
    rowHeight = height;
}

SxImageButton* SxPopoverComboBox::makeRow(const juce::String& text, const juce::Font& font, juce::Colour colour,
                                          const juce::Image& image, bool pictureRow)
{
    // The row is named after its position: the third row is made while two items exist and is
    // called "2". buttonClicked parses that name, so items must keep their order and the name must
    // stay a plain number.
    const juce::String index((int) items.size());
    auto* row = new SxImageButton(index);
    // A picture row shows its image at 0.9 opacity and at full strength under the mouse or when
    // pressed.
    if (pictureRow)
        row->setImages(false, true, false, image, 0.9f, {}, image, 1.0f, {}, image, 1.0f, {});
    else
    {
        const auto highlight = BuiltInArtwork::getImage("popoverRowHighlight");
        // The highlight has opacity 0 at rest, so a text row shows only its label until the mouse
        // is over it.
        row->setImages(false, true, false, highlight, 0.0f, {}, highlight, 1.0f, {}, highlight, 1.0f, {});
    }
    row->addListener(this);
    // Leaves the label as child 0, which addDisabledItem relies on when it fetches the label.
    row->deleteAllChildren();
    auto* label = new juce::Label("popovercomboBoxLabel" + index, text);
    label->setJustificationType(juce::Justification::centred);
    // The label covers the whole row, so it must let clicks through to the button beneath.
    label->setInterceptsMouseClicks(false, false);
    label->setFont(font);
    label->setColour(juce::Label::textColourId, colour);
    row->addAndMakeVisible(label);
    sxSetBounds(*label, "0, 0, left + parent.width, top + parent.height");
    items.push_back({ text, row });
    return row;
}

void SxPopoverComboBox::addItem(const juce::String& text, float fontSize, const juce::Colour& textColour)
{
    makeRow(text, juce::Font(fontSize, juce::Font::plain), textColour, {}, false);
}

void SxPopoverComboBox::addDisabledItem(const juce::String& text, float fontSize, const juce::Colour& textColour)
{
    auto* row = makeRow(text, juce::Font(fontSize, juce::Font::plain), textColour, {}, false);
    row->setEnabled(false);
    // The text keeps full strength although the row is disabled.
    row->getChildComponent(0)->setLookAndFeel(&SxNoDisableButton::getSharedInstance());
}

void SxPopoverComboBox::addImageItem(const juce::String& text, const juce::Image& image)
{
    makeRow(text, juce::Font(14.0f, juce::Font::plain), juce::Colour(250, 250, 250), image, true);
}

void SxPopoverComboBox::setItemEnabled(const juce::String& text, bool enabled)
{
    for (auto& item : items)
        if (item.text == text)
            item.row->setEnabled(enabled);
}

// An index out of range, negative ones included, gives an empty string.
juce::String SxPopoverComboBox::getItemText(int index)
{
    return juce::isPositiveAndBelow(index, (int) items.size()) ? items[(size_t) index].text : juce::String();
}

void SxPopoverComboBox::showPopover(juce::Component* anchor)
{
    const int n = (int) items.size();
    // Three extra pixels per row hold the separator. With a row height of 32 the stride is 35, so
    // ten rows need 350; with a maximum of 200 the scroller is 200 high and the rest is reached by
    // scrolling.
    const int stride = rowHeight + 3;
    const int height = juce::jmin(stride * n, maxListHeight);
    if (scroller == nullptr)
    {
        scroller = new SxScroller("SxPopoverComponentScroller");
        scroller->addMouseListener(this, true);
        scroller->setInterceptsMouseClicks(true, true);
        sxAddAndMakeVisible(*this, scroller);
        scroller->setBounds(0, 0, listWidth, height);
        scroller->setScrollBarsShown(true, false);
        scroller->setScrollBarThickness(10);
        scroller->dragHorizontally = false;
        listArea = new SxComponent("SxLayoutComponentScrollerInsideComponent");
        // Passing true hands the list area to the viewport, which deletes it along with itself.
        scroller->setViewedComponent(listArea, true);
        // The scroller also listens to nested components, so a drag that begins on a row still
        // scrolls the list.
        listArea->addMouseListener(scroller, true);
    }
    // This detaches the rows without deleting them; the loop below adds the same row objects
    // again, with new separators.
    listArea->removeAllChildren();
    deleteSeparators();
    listArea->setSize(listWidth, stride * n);

    const auto line = BuiltInArtwork::getImage("popoverSeparator");
    int y = 0;
    for (auto& item : items)
    {
        listArea->addAndMakeVisible(item.row);
        item.row->setBounds(0, y, listArea->getWidth(), rowHeight);
        auto* separator = new SxImageComponent();
        separator->setImage(line, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks(false, false);
        listArea->addAndMakeVisible(separator);
        // For rows 32 high the first line sits at y = 33, between the row ending at 32 and the
        // next starting at 35, inset by 3 pixels on each side.
        separator->setBounds(3, y + rowHeight + 1, listArea->getWidth() - 6, 1);
        separators.push_back(separator);
        y += stride;
    }

    auto* parent = popoverParent();
    // Without a parent or an anchor the list is laid out but no call-out opens.
    if (parent == nullptr || anchor == nullptr)
        return;
    deleteCallOut();
    // The call-out needs the anchor's rectangle in the parent's coordinates, whatever components
    // lie between them.
    const auto target = parent->getLocalArea(anchor, anchor->getLocalBounds());
    callOut = new SxCallOutBox(*scroller, target, parent, verticalOnly);
    callOut->callback = this;
    SxMainComponentServices::get().presentModalOverlay(callOut, false);
}

void SxPopoverComboBox::buttonClicked(juce::Button* row)
{
    const int index = row->getName().getIntValue();
    // The callback may delete this box, so a plain this pointer could not be tested afterwards.
    juce::Component::SafePointer<SxPopoverComboBox> self(this);
    if (callback != nullptr)
        callback->popoverItemChosen(this, index);
    if (self == nullptr)
        return; // the owner deleted the box, and with it the call-out
    deleteCallOut();
}

// Not reached when deleteCallOut closes the box, since that clears the call-out's callback first.
// The callOut pointer is kept here until deleteCallOut next runs.
void SxPopoverComboBox::controlChanged(juce::Component* control)
{
    if (callback != nullptr)
        callback->popoverControlChanged(this, control);
}
