#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label whose text wraps only at spaces, as many lines as its height holds
// in its font. A word wider than the line, and the last line when the text
// needs more lines, end in an ellipsis; no word is ever split across lines.
class SxCaptionLabel : public juce::Label
{
public:
    SxCaptionLabel(const juce::String& componentName, const juce::String& text);

    void paint(juce::Graphics& g) override;

    // The lines drawn for the text in a space `width` wide holding `maxLines`.
    static juce::StringArray layoutLines(const juce::String& text, const juce::Font& font, float width, int maxLines);

    // The lines this label draws now.
    juce::StringArray getLines() const;

    static const juce::String ellipsis;

private:
    juce::Rectangle<int> getTextArea() const;
    int getMaxLines() const;
};
