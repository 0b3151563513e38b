/*
 * Turns typed text into chalk: prepareChalk draws the string on a canvas, makes it the item's
 * picture and lets SxChalkboardFunItem derive the masks from it. The panel's controls write
 * textEditorString, fontIndex, alignmentMode and currentSelectedEditorStyle; a committed text, a
 * chosen font or a switched segment then runs prepareChalk before the region's preview is asked
 * for. Fonts are held as 1-based positions in a shared list but saved by name. The control
 * pointers own nothing: deleting the panel frees the controls, and forgetItemPanel clears the
 * pointers.
 */
#include "effects/chalkboard/SxChalkboardBubbleItem.h"

#include "core/Helpers.h"
#include "core/SxPropertySet.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBubbleLookAndFeel.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxScrollerLookAndFeel.h"

#include <algorithm>

const char* const SxChalkboardBubbleItem::builtInTexts[8] = { "Menu",          "Things To Do:",
                                                              "Back In A Bit", "Went Shopping",
                                                              "Out With Friends", "Dinner Is In The Oven",
                                                              "Call Me",       "Back Soon" };

namespace
{
// In 0x336699FF the lowest byte, FF, is alpha, 99 is red, 66 green and 33 blue.
juce::Colour colourOf(juce::uint32 packed)
{
    return juce::Colour((uint8_t) ((packed >> 8) & 0xFF), (uint8_t) ((packed >> 16) & 0xFF),
                        (uint8_t) ((packed >> 24) & 0xFF), (uint8_t) (packed & 0xFF));
}
}

const juce::Array<juce::Font>& SxChalkboardBubbleItem::chalkFonts()
{
    // A function-local static is filled on the first call, once even if several threads arrive
    // together, so font indices and combo box ids agree for the whole run.
    static const juce::Array<juce::Font> fonts = [] {
        juce::Array<juce::Font> listed;
        for (const auto& name : juce::Font::findAllTypefaceNames())
        {
            const juce::StringArray styles = juce::Font::findAllTypefaceStyles(name);
            const juce::String style = styles.contains("Regular") ? juce::String("Regular")
                                       : styles.isEmpty()         ? juce::String("Regular")
                                                                  : styles[0];
            listed.add(juce::Font(name, style, 14.0f));
        }
        return listed;
    }();
    return fonts;
}

// Index 0, which a combo box reports when nothing is selected, and indices past the list give the
// default font instead of reading outside the array.
juce::Font SxChalkboardBubbleItem::fontOf(int index)
{
    const auto& fonts = chalkFonts();
    if (index >= 1 && index <= fonts.size())
        return fonts[index - 1];
    return juce::Font();
}

SxChalkboardBubbleItem::SxChalkboardBubbleItem()
{
    const int n = chalkFonts().size();
    fontIndex = 1 + (int) (randomFloat() * (float) n);
    alignmentMode = (int) (3.0f * randomFloat());
    currentSelectedEditorStyle = (int) (2.0f * randomFloat());
    // The product would reach 8 for a draw of 1, so the clamp keeps the index within the eight
    // texts.
    textEditorString = builtInTexts[std::clamp((int) (8.0f * randomFloat()), 0, 7)];
    // The picture can be drawn again from the text and settings, so save leaves it out of the
    // preset.
    savePlacementImageToPreset = false;
}

// The look and feels must be detached before these members are destroyed. The panel has to be
// deleted here and not just in the base destructor, because by then the virtual forgetItemPanel no
// longer reaches this class.
SxChalkboardBubbleItem::~SxChalkboardBubbleItem()
{
    if (fontBox != nullptr)
        fontBox->setLookAndFeel(nullptr);
    if (textEditor != nullptr)
        textEditor->setLookAndFeel(nullptr);
    deleteItemPanel();
}

void SxChalkboardBubbleItem::forgetItemPanel()
{
    SxChalkboardFunItem::forgetItemPanel();
    textEditor = nullptr;
    fontBox = nullptr;
    alignmentController = nullptr;
    editorStyleController = nullptr;
}

void SxChalkboardBubbleItem::copyFrom(SxFunItem* other)
{
    SxChalkboardFunItem::copyFrom(other);
    if (auto* source = dynamic_cast<SxChalkboardBubbleItem*>(other))
    {
        alignmentMode = source->alignmentMode;
        currentSelectedEditorStyle = source->currentSelectedEditorStyle;
        textEditorString = source->textEditorString;
        fontIndex = source->fontIndex;
    }
}

SxFunItem* SxChalkboardBubbleItem::createInstance()
{
    return new SxChalkboardBubbleItem();
}

// The height follows the canvas in prepareChalk, 2500 by 1250 for style 0 and 2500 by 625 for
// style 1. At an image scale factor of 1 that gives 625 by 312.5 or 625 by 156.25.
SxStrokePoint SxChalkboardBubbleItem::getDisplaySize()
{
    const float width = 625.0f * SxDocumentViewServices::get().getImageScaleFactor();
    return SxStrokePoint(width, width * (currentSelectedEditorStyle == 0 ? 0.5f : 0.25f));
}

// When there is no erase mask yet, the first request fixes its size, so 500 has to come before the
// 300 the base asks for.
void SxChalkboardBubbleItem::ensureChalkImages()
{
    ensurePaintImages(500);
    SxChalkboardFunItem::ensureChalkImages();
}

// setFont applies to newly entered text, so the text already there needs the two calls that follow
// it. The height of 25 is for the editor alone and has no bearing on the chalk.
void SxChalkboardBubbleItem::applyEditorFont()
{
    if (textEditor == nullptr)
        return;
    const juce::Font font = fontOf(fontIndex).withHeight(25.0f);
    textEditor->setFont(font);
    textEditor->applyFontToAllText(font);
    textEditor->applyColourToAllText(colourOf(textColour));
}

void SxChalkboardBubbleItem::buildItemControls(juce::Component* parent)
{
    if (parent == nullptr)
        return;
    // An existing panel is moved to the given parent and refreshed, which keeps its controls.
    if (itemPanel != nullptr)
    {
        parent->addAndMakeVisible(itemPanel);
        updateEditPanel();
        return;
    }
    editorControls.clear();
    itemPanel = new SxComponent(juce::String());
    itemPanel->setSize(parent->getWidth(), parent->getHeight());
    parent->addAndMakeVisible(itemPanel);
    const int W = itemPanel->getWidth();

    textEditor = new juce::TextEditor("SxChalkboardBubbleItemTextEditor");
    textEditor->setBounds(0, 38, W - 1, 86);
    textEditor->setTextToShowWhenEmpty("Bubble Text....", juce::Colour(105, 105, 105));
    textEditor->setMultiLine(true, true);
    // With this off, the return key reaches textEditorReturnKeyPressed, which commits the text.
    textEditor->setReturnKeyStartsNewLine(false);
    textEditor->addListener(this);
    textEditor->setText(textEditorString, false);
    textEditor->setColour(juce::TextEditor::textColourId, colourOf(textColour));
    scrollerLookAndFeel = std::make_unique<SxScrollerLookAndFeel>();
    textEditor->setLookAndFeel(scrollerLookAndFeel.get());
    textEditor->setScrollBarThickness(10);
    itemPanel->addAndMakeVisible(textEditor);

    auto* label = new SxLabel("textFontLabel", "Font Style ");
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBounds(5, 143, 72, 17);
    label->setJustificationType(juce::Justification::left);
    label->setInterceptsMouseClicks(false, false);
    itemPanel->addAndMakeVisible(label);

    bubbleLookAndFeel = std::make_unique<SxBubbleLookAndFeel>();
    fontBox = new juce::ComboBox(juce::String());
    fontBox->setBounds(W - 155, 137, 150, 26);
    fontBox->setLookAndFeel(bubbleLookAndFeel.get());
    const auto& fonts = chalkFonts();
    // Ids start at 1 because juce::ComboBox keeps 0 for no selection; they are the same numbers
    // fontIndex holds.
    for (int i = 0; i < fonts.size(); ++i)
        fontBox->addItem(fonts[i].getTypefaceName(), i + 1);
    fontBox->setSelectedId(1, juce::dontSendNotification);
    fontBox->addListener(this);
    itemPanel->addAndMakeVisible(fontBox);
    applyEditorFont();

    // Centres an icon at the fraction fx of a controller's width: 0.15 of 124 is 18 pixels from
    // its left edge. The controller must already be in the panel, since the icon is added to its
    // parent, and clicks pass through the icon to the segment below.
    const auto addIcon = [](juce::Component& over, const char* artwork, float fx) {
        auto* icon = new SxImageComponent(juce::String());
        icon->setImage(BuiltInArtwork::getImage(artwork), juce::RectanglePlacement::stretchToFit);
        icon->setSize(16, 16);
        icon->setCentrePosition(over.getX() + (int) (fx * (float) over.getWidth()),
                                over.getY() + over.getHeight() / 2);
        icon->setInterceptsMouseClicks(false, false);
        over.getParentComponent()->addAndMakeVisible(icon);
    };

    alignmentController = new SegmentController(true);
    alignmentController->setName("componentSegController");
    alignmentController->setBounds(W - 126, 3, 124, 27);
    alignmentController->callback = this;
    alignmentController->addSegments(" ", 3);
    alignmentController->buildSegmentButtons();
    alignmentController->setSelectedSegment(alignmentMode);
    const char* alignTips[3] = { "Left align the text.", "Center align the text.", "Right align the text." };
    for (int k = 0; k < 3; ++k)
        if (auto* button = alignmentController->getSegmentButton(k))
            button->setTooltip(alignTips[k]);
    itemPanel->addAndMakeVisible(alignmentController);
    addIcon(*alignmentController, "align_left", 0.15f);
    addIcon(*alignmentController, "align_center", 0.49f);
    addIcon(*alignmentController, "align_right", 0.81f);

    editorStyleController = new SegmentController(true);
    editorStyleController->setName("editorStyleSegmentController");
    editorStyleController->setBounds(3, 3, 100, 27);
    editorStyleController->callback = this;
    editorStyleController->addSegments(" ", 2);
    editorStyleController->buildSegmentButtons();
    editorStyleController->setSelectedSegment(currentSelectedEditorStyle);
    const char* styleTips[2] = { "Multi-Line text", "Single line of text." };
    for (int k = 0; k < 2; ++k)
        if (auto* button = editorStyleController->getSegmentButton(k))
            button->setTooltip(styleTips[k]);
    itemPanel->addAndMakeVisible(editorStyleController);
    addIcon(*editorStyleController, "tool_text_wrap", 0.26f);
    addIcon(*editorStyleController, "tool_text", 0.77f);

    colorControl = makeColorControl("Chalk Shading");
    itemPanel->addAndMakeVisible(colorControl);
    sxSetBounds(*colorControl, juce::String::formatted("5, 173, left + %d, top + 60", W - 4));
    updateEditPanel();
}

void SxChalkboardBubbleItem::refreshItemControls()
{
    updateEditPanel();
    updateEditPanel();
}

// Copies the fields into the controls without notification, so comboBoxChanged and
// textEditorTextChanged do not run in response. The segments are set separately, by
// syncSegmentControllers.
void SxChalkboardBubbleItem::updateEditPanel()
{
    SxFunItem::updateEditPanel();
    if (itemPanel == nullptr)
        return;
    if (fontBox != nullptr)
        fontBox->setSelectedId(fontIndex, juce::dontSendNotification);
    if (textEditor != nullptr)
    {
        textEditor->setText(textEditorString, false);
        applyEditorFont();
    }
}

void SxChalkboardBubbleItem::syncSegmentControllers()
{
    if (alignmentController != nullptr)
        alignmentController->setSelectedSegment(alignmentMode);
    if (editorStyleController != nullptr)
        editorStyleController->setSelectedSegment(currentSelectedEditorStyle);
}

// Takes out pasted line breaks and sets the text without notification, so that this handler does
// not call itself. The string follows each change, but the chalk waits for the return key or the
// loss of focus.
void SxChalkboardBubbleItem::textEditorTextChanged(juce::TextEditor& editor)
{
    const juce::String text = editor.getText().removeCharacters("\r\n");
    editor.setText(text, false);
    textEditorString = editor.getText();
}

// The picture and masks are rebuilt first, because renderItemRegion asks for a preview without
// redrawing the text.
void SxChalkboardBubbleItem::textCommitted(juce::TextEditor& editor)
{
    ChalkboardEffect::holdRenders();
    textEditorString = editor.getText();
    prepareChalk(ownerEffect != nullptr ? ownerEffect->getRenderContext() : nullptr);
    renderItemRegion();
}

void SxChalkboardBubbleItem::textEditorFocusLost(juce::TextEditor& editor)
{
    textCommitted(editor);
}

void SxChalkboardBubbleItem::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    textCommitted(editor);
}

void SxChalkboardBubbleItem::comboBoxChanged(juce::ComboBox* box)
{
    ChalkboardEffect::holdRenders();
    if (box == nullptr)
        return;
    fontIndex = box->getSelectedId();
    applyEditorFont();
    prepareChalk(ownerEffect != nullptr ? ownerEffect->getRenderContext() : nullptr);
    renderItemRegion();
}

// An alignment change keeps the item's outline, so its present bounds are enough. A style change
// alters the height, so the preview must cover the old and new bounds together, each grown by 30
// divided by the zoom: 60 at zoom 0.5.
void SxChalkboardBubbleItem::segmentChanged(int index, SegmentController* controller)
{
    ChalkboardEffect::holdRenders();
    updateCorners();
    auto rect = transformBounds(*this);
    if (controller != nullptr && controller == alignmentController)
        alignmentMode = index;
    else if (controller != nullptr && controller == editorStyleController)
    {
        const float zoom = SxDocumentViewServices::get().zoom;
        const float g = 30.0f / (zoom > 0.0f ? zoom : 1.0f);
        const auto grown = [g](std::array<float, 4> r) {
            if (isRectEmpty(r.data()))
                return r;
            return std::array<float, 4> { r[0] - g, r[1] - g, r[2] + g, r[3] + g };
        };
        auto old = grown(transformBounds(*this));
        currentSelectedEditorStyle = index;
        scale.y = scale.x * (index == 0 ? 0.5f : 0.25f);
        updateCorners();
        const auto fresh = grown(transformBounds(*this));
        unionRect(old.data(), fresh.data());
        rect = old;
    }
    prepareChalk(ownerEffect != nullptr ? ownerEffect->getRenderContext() : nullptr);
    LayerAppServices::get().renderPreviewRegion(rect.data(), false);
}

// Text, font and segments have handlers of their own, so a change arriving here leaves the masks
// alone and needs just a preview. Unlike the base version it does not set needsChalkUpdate.
void SxChalkboardBubbleItem::controlChanged(juce::Component* control)
{
    if (control == nullptr)
        return;
    const juce::String name = control->getName();
    if (name == "chalkColorPicker" || name == "chalkColorPickerColor")
    {
        renderItemRegion();
        if (ownerEffect != nullptr)
            ownerEffect->notifyOwnerComponent();
        return;
    }
    updateEditPanel();
    if (ownerEffect != nullptr)
        ownerEffect->notifyOwnerComponent();
    renderItemRegion();
}

void SxChalkboardBubbleItem::randomizeItem()
{
    SxChalkboardImageItem::randomizeItem();
    if (itemPanel != nullptr)
        updateEditPanel();
}

// The base call comes last because it scales the new picture into the masks.
void SxChalkboardBubbleItem::prepareChalk(LayerRenderContext* context)
{
    ensurePaintImages(500);

    const int H = currentSelectedEditorStyle == 1 ? 625 : 1250;
    juce::Image canvas(juce::Image::ARGB, 2500, H, true);
    // These are juce::Justification flags: 1 is left, 2 is right, and 36 is 4 plus 32, centred in
    // both directions. The starting 12 stays for a mode outside 0 to 2.
    int justification = 12;
    if (alignmentMode == 0)
        justification = 1;
    else if (alignmentMode == 1)
        justification = 36;
    else if (alignmentMode == 2)
        justification = 2;
    {
        // The graphics context ends with this block, so the drawing is finished before the canvas
        // is copied below.
        juce::Graphics g(canvas);
        g.setOpacity(1.0f);
        g.setColour(juce::Colours::white);
        juce::Font font = fontOf(fontIndex);
        if (currentSelectedEditorStyle == 1)
        {
            float e = 550.0f;
            for (;;)
            {
                font.setHeight(e);
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText(font, textEditorString, 0.0f, 0.0f);
                const auto box = glyphs.getBoundingBox(0, -1, true);
                const float bw = box.getWidth(), bh = box.getHeight();
                if (bh > 0.9f * (float) H || bw > 2250.0f)
                {
                    const float factor = std::min({ bw > 0.0f ? 2250.0f / bw : 0.95f,
                                                    bh > 0.0f ? 0.9f * (float) H / bh : 0.95f, 0.95f });
                    e = (float) (int) (factor * e);
                    if (e > 7.0f)
                        continue;
                }
                break;
            }
            if (e <= 7.0f)
                e = 8.0f;
            font.setHeight(e);
            g.setFont(font);
            g.drawFittedText(textEditorString, 125, (int) (0.05f * (float) H), 2250, (int) (0.9f * (float) H),
                             juce::Justification(justification), 1, 1.0f);
        }
        else
        {
            font.setHeight(550.0f);
            juce::GlyphArrangement glyphs;
            // Wraps the text into at most eight lines within 2250 by 1125; the scale of 1 keeps
            // the letters from being squeezed sideways.
            glyphs.addFittedText(font, textEditorString, 125.0f, 0.05f * (float) H, 2250.0f, 0.9f * (float) H,
                                 juce::Justification(justification), 8, 1.0f);
            glyphs.draw(g);
        }
    }
    image.own(new SxImageRgbaBytes(canvas));
    SxChalkboardFunItem::prepareChalk(context);
}

void SxChalkboardBubbleItem::load(const SxPropertySet& set)
{
    SxChalkboardFunItem::load(set);
    textEditorString = set.getValue("textEditorString", {});
    alignmentMode = set.getIntValue("alignmentMode", 0);
    currentSelectedEditorStyle = set.getIntValue("currentSelectedEditorStyle", 0);
    // The font is stored by name because its index depends on the installed typefaces; a name not
    // found here selects the first font.
    const juce::String fontName = set.getValue("currentFontName", {});
    fontIndex = 1;
    const auto& fonts = chalkFonts();
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].getTypefaceName() == fontName)
        {
            fontIndex = i + 1;
            break;
        }
    updateEditPanel();
}

void SxChalkboardBubbleItem::save(SxPropertySet& set)
{
    SxChalkboardFunItem::save(set);
    set.setInt("alignmentMode", alignmentMode);
    set.setInt("currentSelectedEditorStyle", currentSelectedEditorStyle);
    set.setString("textEditorString", textEditorString);
    set.setString("currentFontName", fontOf(fontIndex).getTypefaceName());
}
