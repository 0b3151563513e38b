/*
 * Draws the user's text over the bubble artwork and runs the editor that changes it. The editor's
 * callbacks store the new text, font, colour or alignment in the fields, and renderBubbleText then
 * draws a fresh picture and swaps it into renderedImage, which getImage prefers over the plain
 * artwork. In the other direction, syncControls copies the fields back into the controls after a
 * load or an edit. The controls belong to a panel that may be deleted before the item, so code
 * outside the panel's construction checks editorExists or a safe pointer before touching them.
 */
#include "tools/SxBubbleItem.h"

#include "tools/OptionalScopedLock.h"

#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "imaging/Brushes.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBubbleLookAndFeel.h"
#include "ui/BuiltInArtwork.h"
#include "ui/EmbeddedImages.h"
#include "ui/SxComponent.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxComboBox.h"

namespace
{
const char* const sampleWords[8] = { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" };

SxLabel* makeEditorLabel(const juce::String& name, const juce::String& text)
{
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setInterceptsMouseClicks(false, false);
    return label;
}

// An image component that shows a picture stretched over it and lets clicks through.
SxImageComponent* makeIcon(const juce::Image& picture)
{
    auto* icon = new SxImageComponent();
    icon->setImage(picture, juce::RectanglePlacement::stretchToFit);
    icon->setInterceptsMouseClicks(false, false);
    return icon;
}
}

SxBubbleItem::SxBubbleItem()
{
    fonts = SxBubbleLookAndFeel::installedFonts();
    currentSelectedFont = fonts.empty() ? 0 : (int) (randomFloat() * (float) ((int) fonts.size() - 1));
    fontComboBox = new SxComboBox("textFontComboBox", 250, true);
    fontComboBoxAlive = fontComboBox;
    // Ids are the list index plus one, because JUCE keeps id 0 for "nothing selected". The same
    // offset is undone in comboBoxChanged.
    for (size_t i = 0; i < fonts.size(); ++i)
        fontComboBox->addItem(fonts[i].getTypefaceName(), (int) i + 1);
    fontComboBox->setSelectedId(currentSelectedFont + 1, juce::dontSendNotification);
    // A random value of 0.5 gives index 4, "Hi". The clamp keeps the index inside the eight words
    // even if the random value reaches 1.
    text = sampleWords[juce::jlimit(0, 7, (int) (randomFloat() * 8.0f))];
}

// The safe pointer is null if a panel has already deleted the font box, so it isn't deleted twice;
// if it still sits in a panel, its JUCE destructor detaches it from that parent. The text field
// can outlive the item, but its skin is owned by bubbleLookAndFeel, so it has to let go of the
// skin before the members are destroyed.
SxBubbleItem::~SxBubbleItem()
{
    // The font box is the item's until an edit panel takes it as a child.
    delete fontComboBoxAlive.getComponent();
    if (editorExists())
        textEditor->setLookAndFeel(nullptr);
}

void SxBubbleItem::copyFrom(SxFunItem* other)
{
    // Another kind of item, or the bubble itself, skips this block and gets only the base copy.
    // The fonts list isn't copied, so the copied index is looked up in this item's own list.
    if (auto* bubble = dynamic_cast<SxBubbleItem*>(other); bubble != nullptr && bubble != this)
    {
        alignmentMode = bubble->alignmentMode;
        std::copy(std::begin(bubble->textBox), std::end(bubble->textBox), std::begin(textBox));
        textInsetTopLeft = bubble->textInsetTopLeft;
        textInsetBottomRight = bubble->textInsetBottomRight;
        imageLock = bubble->imageLock;
        text = bubble->text;
        currentSelectedFont = bubble->currentSelectedFont;
        std::copy(std::begin(bubble->textColour), std::end(bubble->textColour), std::begin(textColour));
        // The clone is made before the lock is taken, so a render on another thread waits only for
        // the assignment. The lock used is the one just copied from the other bubble.
        SxRef<SxImageRgbaBytes> copied(bubble->renderedImage != nullptr ? bubble->renderedImage->clone() : nullptr);
        const OptionalScopedLock hold(imageLock);
        renderedImage = std::move(copied);
    }
    // The base copy comes last because the edit panel is built from the values set above.
    SxFunItem::copyFrom(other);
}

SxFunItem* SxBubbleItem::createInstance()
{
    return new SxBubbleItem();
}

SxStrokePoint SxBubbleItem::getDefaultSize()
{
    return SxStrokePoint(340.0f, 330.0f);
}

SxStrokePoint SxBubbleItem::getDisplaySize()
{
    auto* view = dynamic_cast<SxDocumentViewServices*>(documentView);
    // Without a usable document view the shared service supplies the factor. A factor of 2 and an
    // aspect of 1.5 give 600 x 400.
    const float factor = (view != nullptr ? *view : SxDocumentViewServices::get()).getImageScaleFactor();
    const float height = 200.0f * factor;
    return SxStrokePoint(height * imageAspect(), height);
}

juce::Font SxBubbleItem::currentFont() const
{
    // The index can be -1 when the chooser has no selection, or too large when it was saved with a
    // longer font list.
    if (currentSelectedFont >= 0 && currentSelectedFont < (int) fonts.size())
        return fonts[(size_t) currentSelectedFont];
    return {};
}

uint32_t SxBubbleItem::packedTextColour() const
{
    return SxImageRgbaBytes::packPixel(textColour[0], textColour[1], textColour[2], textColour[3]);
}

void SxBubbleItem::buildOptionPanel(SxComponent* content)
{
    // From here on editorExists is true although the controls are still being made, so
    // syncControls must not run until the end of this method, where colourPicker is set.
    contentAlive = content;
    textEditor = new juce::TextEditor("SxBubbleItemTextEditor");
    content->addAndMakeVisible(textEditor);
    textEditor->setBounds(8, 10, 304, 176);
    textEditor->setTextToShowWhenEmpty("Bubble Text....", juce::Colour(105, 105, 105));
    textEditor->setMultiLine(true, true);
    textEditor->setReturnKeyStartsNewLine(true);
    textEditor->addListener(this);
    textEditor->setText(text, true);

    auto* strip = makeIcon(BuiltInArtwork::getImage("bubbleEditorBar"));
    content->addAndMakeVisible(strip);
    strip->setBounds(0, 194, 320, 44);

    auto* fontLabel = makeEditorLabel("textFontLabel", "Text Font : ");
    content->addAndMakeVisible(fontLabel);
    fontLabel->setBounds(5, 245, 72, 17);

    if (bubbleLookAndFeel == nullptr)
        bubbleLookAndFeel = std::make_unique<SxBubbleLookAndFeel>();
    // The text field's context menu lists in this skin.
    textEditor->setLookAndFeel(bubbleLookAndFeel.get());

    // The chooser was created and filled in the constructor and is only placed here, so it must
    // still be alive when the panel is built.
    content->addAndMakeVisible(fontComboBox);
    fontComboBox->setBounds(74, 240, 240, 26);
    fontComboBox->addListener(this);
    fontComboBox->setSelectedId(currentSelectedFont + 1, juce::sendNotificationAsync);
    textEditor->applyFontToAllText(currentFont().withHeight(40.0f));

    auto* colourLabel = makeEditorLabel("SxLabelColorPickerLabel", "Text Color : ");
    content->addAndMakeVisible(colourLabel);
    colourLabel->setBounds(5, 205, 80, 17);

    colourPicker = new SxColorPicker("SxBubbleItemColorPicker", juce::Colours::white, juce::Colours::white, false);
    content->addAndMakeVisible(colourPicker);
    colourPicker->setBounds(74, 201, 26, 25);
    colourPicker->callback = this;

    dateButton = new SxThreeImageButton("SxBubbleItemDateButton", {}, false);
    content->addAndMakeVisible(dateButton);
    dateButton->setBounds(134, 201, 59, 25);
    dateButton->addListener(this);
    auto* calendar = makeIcon(EmbeddedImages::getImage("butn_calender"));
    panelIcons.emplace_back(calendar);
    dateButton->addAndMakeVisible(calendar);
    // Centres the icon in the 59 x 25 button, at x 17 and y 2.
    calendar->setBounds((59 - 25) / 2, (25 - 20) / 2, 25, 20);

    alignmentSegments = new SegmentController(false);
    alignmentSegments->setName("componentSegController");
    alignmentSegments->setComponentID("componentSegController");
    content->addAndMakeVisible(alignmentSegments);
    alignmentSegments->setBounds(223, 200, 95, 27);
    alignmentSegments->callback = this;
    alignmentSegments->addSegments(" ", 3);
    alignmentSegments->buildSegmentButtons();
    const struct
    {
        float x;
        const char* picture;
    } icons[] = { { 0.16f, "align_left" }, { 0.48f, "align_center" }, { 0.82f, "align_right" } };
    for (const auto& entry : icons)
    {
        auto* icon = makeIcon(EmbeddedImages::getImage(entry.picture));
        panelIcons.emplace_back(icon);
        alignmentSegments->juce::Component::addAndMakeVisible(icon);
        // The fractions give the icon centres, less half of the 16 pixel side: x becomes 7, 37 and
        // 69, and y is 14 - 8 = 6.
        icon->setBounds(truncToInt(95.0f * entry.x) - 8, truncToInt(27.0f * 0.52f) - 8, 16, 16);
    }

    syncControls();
}

void SxBubbleItem::syncControls()
{
    if (editorExists())
    {
        colourPicker->setColour(packedTextColour());
        colourPicker->repaint();
    }
    // The font box is checked on its own because it exists before the editor is built.
    if (auto* box = dynamic_cast<SxComboBox*>(fontComboBoxAlive.getComponent()))
        box->setSelectedId(currentSelectedFont + 1, juce::sendNotificationAsync);
    if (editorExists())
    {
        // JUCE's setText does nothing when the text is unchanged. That ends the round trip in
        // which textEditorTextChanged calls this method and this call reports a change again.
        textEditor->setText(text, true);
        textEditor->applyFontToAllText(currentFont().withHeight(40.0f));
    }
}

void SxBubbleItem::syncAlignmentSegments()
{
    // Only the upper end is clamped: mode 5 with three segments selects segment 2.
    if (editorExists() && alignmentSegments->getNumSegments() > 0)
        alignmentSegments->setSelectedSegment(juce::jmin(alignmentMode, alignmentSegments->getNumSegments() - 1));
}

juce::String SxBubbleItem::formatDate(const juce::Time& date)
{
    // JUCE counts months from 0, hence the + 1.
    return juce::String::formatted("%d-%d-%d", date.getMonth() + 1, date.getDayOfMonth(), date.getYear());
}

void SxBubbleItem::buttonClicked(juce::Button* button)
{
    // dateButton is null until the editor is built, so a null button must not reach the
    // comparison.
    if (button == nullptr)
        return;
    if (button == dateButton && editorExists())
    {
        // The text field is not copied here: the insertion makes the editor report a change, and
        // textEditorTextChanged then stores and renders the new text.
        textEditor->insertTextAtCaret(formatDate(juce::Time::getCurrentTime()));
        textEditor->repaint();
    }
    else if (button->getName() == "sxChalkboardFunCloseButton")
        closeEditPanel();
}

void SxBubbleItem::itemClicked(const juce::MouseEvent& event)
{
    syncAlignmentSegments();
    const auto area = viewArea();
    // A bubble that already has a rendered picture opens its editor without drawing again.
    if (renderedImage == nullptr)
        renderBubbleText();
    openCallOutBox(area);
}

void SxBubbleItem::colorPickerChanged(juce::Component* picker, uint32_t colour)
{
    // Unpacks in the order of textColour, alpha first from the low byte: 0x000000ff becomes 255,
    // 0, 0, 0, opaque black.
    const uint8_t channels[4] = { (uint8_t) (colour & 0xff), (uint8_t) ((colour >> 8) & 0xff),
                                  (uint8_t) ((colour >> 16) & 0xff), (uint8_t) ((colour >> 24) & 0xff) };
    // A colour already held stops here, so setting the swatch from syncControls can't start
    // another round of updates.
    if (std::equal(std::begin(channels), std::end(channels), std::begin(textColour)))
        return;
    std::copy(std::begin(channels), std::end(channels), std::begin(textColour));
    syncControls();
    renderBubbleText();
}

// The slow drawing happens before the lock, which covers only the swap. Without artwork the
// rendered picture is cleared and no preview is requested, so getImage falls back to the plain
// image.
void SxBubbleItem::renderBubbleText()
{
    SxRef<SxImageRgbaBytes> fresh(image != nullptr ? drawBubbleText() : nullptr);
    // Has to be noted before the swap, since fresh holds the old picture afterwards.
    const bool drawn = fresh != nullptr;
    {
        // The old picture goes after the lock: no render draws it any more.
        const OptionalScopedLock hold(imageLock);
        std::swap(renderedImage, fresh);
    }
    if (! drawn)
        return;
    updateCorners();
    LayerAppServices::get().renderPreviewRegion(transformBounds(*this).data(), false);
}

// Needs a non-null image, which renderBubbleText checks first. The caller owns the returned
// picture.
SxImageRgbaBytes* SxBubbleItem::drawBubbleText() const
{
    juce::Image picture;
    wrapAsJuceImage(*image, picture);
    {
        juce::Graphics g(picture);
        // Modes other than 0 and 2, including out-of-range values from a saved set, are drawn
        // centred.
        const juce::Justification justification = alignmentMode == 0   ? juce::Justification::topLeft
                                                  : alignmentMode == 2 ? juce::Justification::topRight
                                                                       : juce::Justification::centredTop;
        g.setFont(currentFont().withHeight(225.0f));
        g.setColour(juce::Colour(textColour[1], textColour[2], textColour[3]));
        // The alpha in textColour[0] plays no part in the drawing: the text is opaque even when
        // the stored alpha is 0.
        g.setOpacity(1.0f);
        // Both edges of the box count, hence the + 1, and a margin of 5 percent is left on each
        // side. A box from 100 to 299 has w = 200, so the text starts at 110 and is 180 wide. The
        // default box, 50000 to -50000, gives a negative width, which JUCE treats as empty, so no
        // text appears until a real box is set.
        const int w = truncToInt(textBox[2] - textBox[0] + 1.0f);
        const int h = truncToInt(textBox[3] - textBox[1] + 1.0f);
        const juce::Rectangle<int> area(truncToInt(textBox[0] + 0.05f * (float) w),
                                        truncToInt(textBox[1] + 0.05f * (float) h), truncToInt(0.9f * (float) w),
                                        truncToInt(0.9f * (float) h));
        // The font height of 225 is a starting point: JUCE wraps the text to at most eight lines
        // and may shrink it to fit. A minimum scale of 1 rules out squeezing the letters sideways.
        g.drawFittedText(text, area, justification, 8, 1.0f);
    }
    return new SxImageRgbaBytes(picture);
}

void SxBubbleItem::textEditorTextChanged(juce::TextEditor& editor)
{
    // With typed line breaks removed, wrapping is left to drawFittedText. syncControls below then
    // takes them out of the field as well.
    text = editor.getText().removeCharacters("\r\n");
    renderBubbleText();
    updateEditPanel();
    syncControls();
}

void SxBubbleItem::closeEditPanel()
{
    updateEditPanel();
    syncControls();
    editPanelClosed();
    // The panel is only detached from the main component, not deleted, and a panel with another
    // parent, such as a call-out box, stays where it is.
    auto* main = SxMainComponentServices::get().getMainComponent();
    if (main != nullptr && editPanel != nullptr && editPanel->getParentComponent() == main)
        main->removeChildComponent(editPanel);
}

void SxBubbleItem::comboBoxChanged(juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    // No selection is id 0 and becomes -1, for which currentFont returns the default font.
    currentSelectedFont = box->getSelectedId() - 1;
    if (editorExists())
        textEditor->applyFontToAllText(currentFont().withHeight(40.0f));
    renderBubbleText();
}

void SxBubbleItem::segmentChanged(int index, SegmentController* source)
{
    // The null test matters before the editor is built, when alignmentSegments is null too. The
    // bubble is rendered whichever controller reports.
    if (source != nullptr && source == alignmentSegments)
        alignmentMode = index;
    renderBubbleText();
}

// A missing text key keeps the present words, while the other missing keys fall back to 0: first
// font, left alignment, black. Colour values are cut to a byte, so 300 becomes 44. The fields are
// filled before syncControls because it copies them into any open editor; renderBubbleText is not
// called here.
void SxBubbleItem::load(const SxPropertySet& set)
{
    SxFunItem::load(set);
    currentSelectedFont = set.getIntValue("currentSelectedFont", 0);
    alignmentMode = set.getIntValue("alignmentMode", 0);
    text = set.getValue("text", text);
    textColour[1] = (uint8_t) set.getIntValue("textColorRed", 0);
    textColour[2] = (uint8_t) set.getIntValue("textColorGreen", 0);
    textColour[3] = (uint8_t) set.getIntValue("textColorBlue", 0);
    textColour[0] = (uint8_t) set.getIntValue("textColorAlpha", 0);
    syncControls();
    updateEditPanel();
}

void SxBubbleItem::save(SxPropertySet& set)
{
    SxFunItem::save(set);
    // Stored as a position in the installed list, not as a name, so a different set of fonts at
    // load time can select a different typeface.
    set.setInt("currentSelectedFont", currentSelectedFont);
    set.setInt("alignmentMode", alignmentMode);
    set.setString("text", text);
    set.setInt("textColorRed", textColour[1]);
    set.setInt("textColorGreen", textColour[2]);
    set.setInt("textColorBlue", textColour[3]);
    set.setInt("textColorAlpha", textColour[0]);
}

SxImageRgbaBytes* SxBubbleItem::getImage()
{
    // The pointer is only lent: the next renderBubbleText or copyFrom replaces renderedImage, so
    // callers should fetch it again rather than keep it.
    return renderedImage != nullptr ? renderedImage.get() : image.get();
}
