#pragma once

#include "tools/SxFunItem.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxColorPickerCallback.h"

#include <cstdint>
#include <memory>
#include <vector>

class SegmentController;
class SxBubbleLookAndFeel;
class SxColorPicker;
class SxComboBox;
class SxThreeImageButton;

// A speech bubble: a fun item whose picture is the bubble artwork with the
// user's text drawn into its text box, in a font chosen from the installed
// typefaces, a colour and an alignment. Every change made in its editor (text
// field, font chooser, colour swatch, date button, alignment segments)
// renders the picture again at once. The creating effect sets the picture,
// the text box and the placement, builds the edit panel and renders the text.
class SxBubbleItem : public SxFunItem,
                     public juce::ComboBox::Listener,
                     public SxColorPickerCallback,
                     public juce::Button::Listener,
                     public SegmentControllerCallback,
                     public juce::TextEditor::Listener
{
public:
    // A random installed font and one of eight sample words, centred, opaque
    // black text; creates the font chooser "textFontComboBox".
    SxBubbleItem();
    ~SxBubbleItem() override;

    // The fun-item copy with the bubble's alignment, text box, text, font and
    // colour, and a clone of its rendered picture; the edit panel is built from
    // the copied values.
    void copyFrom(SxFunItem* other) override;
    SxFunItem* createInstance() override;
    // 340 x 330.
    SxStrokePoint getDefaultSize() override;
    // The editor: text field, font and colour row, date and alignment buttons.
    void buildOptionPanel(SxComponent* content) override;
    // Height 200 x the document view's image scale factor, width by the
    // picture's aspect.
    SxStrokePoint getDisplaySize() override;
    // The date button inserts today as month-day-year at the caret; a button
    // named "sxChalkboardFunCloseButton" closes the panel.
    void buttonClicked(juce::Button* button) override;
    // Opens the editor in a call-out box pointing at the bubble.
    void itemClicked(const juce::MouseEvent& event) override;
    // The fun-item keys, then "currentSelectedFont", "alignmentMode", "text",
    // "textColorRed", "textColorGreen", "textColorBlue", "textColorAlpha".
    void load(const SxPropertySet& set) override;
    void save(SxPropertySet& set) override;
    juce::String getTypeName() override { return "BubbleItem"; }
    // The rendered picture when there is one, else the plain picture.
    SxImageRgbaBytes* getImage() override;

    virtual void bubbleHook() {}
    // Selects the segment of alignmentMode, clamped to the last one.
    virtual void syncAlignmentSegments();
    // A packed colour (alpha in the low byte) that differs from textColour.
    void colorPickerChanged(juce::Component* picker, uint32_t colour) override;
    // Draws the text into a copy of the picture (renderedImage) and renders the
    // preview over the item's bounds.
    virtual void renderBubbleText();
    // A new picture: the plain one with the text drawn into its text box.
    SxImageRgbaBytes* drawBubbleText() const;
    // The text without line breaks, rendered at once.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override {}
    virtual void closeEditPanel();
    void comboBoxChanged(juce::ComboBox* box) override;
    void segmentChanged(int index, SegmentController* source) override;

    // The date the date button inserts: month-day-year ("3-7-2024").
    static juce::String formatDate(const juce::Time& date);

    std::unique_ptr<SxBubbleLookAndFeel> bubbleLookAndFeel;
    // The icons on the date button and the alignment segments, whose parents
    // do not delete their children.
    std::vector<std::unique_ptr<juce::Component>> panelIcons;
    SxRef<SxImageRgbaBytes> renderedImage;
    // Held while renderedImage is swapped, when the owner's renders draw the
    // item from another thread (null: no lock).
    juce::CriticalSection* imageLock = nullptr;
    int currentSelectedFont = 0;
    int alignmentMode = 1;
    // Alpha, red, green, blue.
    uint8_t textColour[4] = { 255, 0, 0, 0 };
    juce::String text;
    // Where text may go, picture pixels: left, top, right, bottom.
    float textBox[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    // The text box's distances from the item's top-left and bottom-right
    // corners, scaled to the item's width on the image; zero until the
    // creating effect sets them with the text box.
    juce::Point<float> textInsetTopLeft;
    juce::Point<float> textInsetBottomRight;
    juce::TextEditor* textEditor = nullptr;
    SxComboBox* fontComboBox = nullptr;
    SxColorPicker* colourPicker = nullptr;
    SxThreeImageButton* dateButton = nullptr;
    SegmentController* alignmentSegments = nullptr;
    std::vector<juce::Font> fonts;

private:
    // Brings the swatch, the font chooser and the text field up to the values.
    void syncControls();
    // fonts[currentSelectedFont], or the default font for an index outside the list.
    juce::Font currentFont() const;
    uint32_t packedTextColour() const;

    // Whether the editor's content (and so its controls) still exists.
    bool editorExists() const { return contentAlive != nullptr; }

    // The editor's controls live in the edit panel's content, the font chooser
    // too once the editor is built; either may be deleted first.
    juce::Component::SafePointer<juce::Component> fontComboBoxAlive, contentAlive;
};
