#pragma once

#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxColorPickerCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SegmentController;
class SxBubbleLookAndFeel;
class SxScrollerLookAndFeel;

// Chalk text on the board: the item draws its text in white into a wide
// canvas, which becomes its placement image, and builds its chalk masks from
// that canvas as a clip-art item does.
class SxChalkboardBubbleItem : public SxChalkboardImageItem,
                               public juce::ComboBox::Listener,
                               public SxColorPickerCallback,
                               public SegmentControllerCallback,
                               public juce::TextEditor::Listener
{
public:
    SxChalkboardBubbleItem();
    ~SxChalkboardBubbleItem() override;

    void copyFrom(SxFunItem* other) override;
    SxFunItem* createInstance() override;
    SxStrokePoint getDefaultSize() override { return SxStrokePoint(340.0f, 320.0f); }
    void buildItemControls(juce::Component* parent) override;
    SxStrokePoint getDisplaySize() override;
    void buttonClicked(juce::Button*) override {}
    void refreshItemControls() override;
    void controlChanged(juce::Component* control) override;
    void updateEditPanel() override;
    void load(const SxPropertySet& set) override;
    void save(SxPropertySet& set) override;
    juce::String getTypeName() override { return "ChalkboardBubbleItem"; }
    void prepareChalk(LayerRenderContext* context) override;
    void randomizeItem() override;
    void ensureChalkImages() override;
    virtual void syncSegmentControllers();
    void forgetItemPanel() override;
    void colorPickerChanged(juce::Component*, uint32_t) override {}
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    void comboBoxChanged(juce::ComboBox* box) override;
    void segmentChanged(int index, SegmentController* controller) override;

    // The font of a 1-based index into chalkFonts (the default font
    // otherwise).
    static juce::Font fontOf(int index);
    // The installed typefaces, each in its regular style (else its first),
    // listed once for the process and never changed.
    static const juce::Array<juce::Font>& chalkFonts();
    // The built-in texts of new bubbles.
    static const char* const builtInTexts[8];

    int alignmentMode = 0;
    juce::String textEditorString;
    int fontIndex = 1;
    int currentSelectedEditorStyle = 0;
    juce::uint32 textColour = 0x000000FFu;
    juce::TextEditor* textEditor = nullptr;
    juce::ComboBox* fontBox = nullptr;
    SegmentController* alignmentController = nullptr;
    SegmentController* editorStyleController = nullptr;

private:
    void textCommitted(juce::TextEditor& editor);
    void applyEditorFont();
    std::unique_ptr<SxBubbleLookAndFeel> bubbleLookAndFeel;
    std::unique_ptr<SxScrollerLookAndFeel> scrollerLookAndFeel;
};
