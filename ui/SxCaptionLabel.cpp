/*
 * Breaks a caption into lines at spaces and paints them as one block. Both paint and outside
 * callers of getLines go through layoutLines, so the reported lines are the drawn ones. The layout
 * fills lines greedily, drops those beyond the limit, then shortens what is too wide or was cut
 * off. Nothing is cached: text, font and text area are read anew on each call.
 */
#include "ui/SxCaptionLabel.h"

const juce::String SxCaptionLabel::ellipsis = juce::String::fromUTF8("\xe2\x80\xa6");

namespace
{
bool fits(const juce::Font& font, const juce::String& line, float width)
{
    // A line exactly as wide as the space still fits.
    return font.getStringWidthFloat(line) <= width;
}

// The longest start of the line that fits with the ellipsis after it.
juce::String curtail(const juce::Font& font, const juce::String& line, float width)
{
    // Trimming here and after each dropped character keeps a space from standing before the
    // ellipsis. If not even one character fits, the loop ends on an empty start and the ellipsis
    // is returned alone, however narrow the space.
    juce::String start = line.trimEnd();
    while (start.isNotEmpty() && ! fits(font, start + SxCaptionLabel::ellipsis, width))
        start = start.dropLastCharacters(1).trimEnd();
    return start + SxCaptionLabel::ellipsis;
}
}

SxCaptionLabel::SxCaptionLabel(const juce::String& componentName, const juce::String& text)
    : juce::Label(componentName, text)
{
}

juce::StringArray SxCaptionLabel::layoutLines(const juce::String& text, const juce::Font& font, float width,
                                              int maxLines)
{
    juce::StringArray words;
    words.addTokens(text, " ", {});
    // Runs of spaces would otherwise yield empty words. Text of spaces only gives no words and so
    // no lines.
    words.removeEmptyStrings();

    juce::StringArray lines;
    juce::String current;
    for (const auto& word : words)
    {
        const juce::String candidate = current.isEmpty() ? word : current + " " + word;
        // The check for an empty current line lets a word that is too wide have a line to itself;
        // the last loop below shortens it.
        if (current.isNotEmpty() && ! fits(font, candidate, width))
        {
            lines.add(current);
            current = word;
        }
        else
        {
            current = candidate;
        }
    }
    if (current.isNotEmpty())
        lines.add(current);

    maxLines = juce::jmax(1, maxLines);
    bool cut = false;
    if (lines.size() > maxLines)
    {
        // The second argument is a count, not an end index. Passing the full size asks for more
        // than is left, and the framework clips it to the end of the array.
        lines.removeRange(maxLines, lines.size());
        cut = true;
    }
    // With a limit of 2, lines "aa", "bb", "cc" become "aa" and "bb" plus the ellipsis: the last
    // kept line is marked even though it fits, because text is missing after it.
    for (int i = 0; i < lines.size(); ++i)
    {
        const bool last = i == lines.size() - 1;
        if (! fits(font, lines[i], width) || (cut && last))
            lines.set(i, curtail(font, lines[i], width));
    }
    return lines;
}

juce::Rectangle<int> SxCaptionLabel::getTextArea() const
{
    return getBorderSize().subtractedFrom(getLocalBounds());
}

// A text area 50 high with a font height of 14 gives 3.57, cut to 3 lines. An area lower than one
// line still gives 1.
int SxCaptionLabel::getMaxLines() const
{
    // As many lines as the framework's label would fit into its text area.
    return juce::jmax(1, (int) ((float) getTextArea().getHeight() / getFont().getHeight()));
}

juce::StringArray SxCaptionLabel::getLines() const
{
    return layoutLines(getText(), getFont(), (float) getTextArea().getWidth(), getMaxLines());
}

void SxCaptionLabel::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
    // While the text is edited, the label's editor shows it, so only the background is painted.
    if (isBeingEdited())
        return;
    const auto font = getFont();
    const auto area = getTextArea().toFloat();
    const auto lines = getLines();
    const float lineHeight = font.getHeight();
    const float blockHeight = lineHeight * (float) lines.size();
    const auto justification = getJustificationType();
    float y = area.getY();
    // Two lines of 14 in an area 50 high start 11 below its top. A block taller than the area gets
    // a negative shift and sticks out equally above and below.
    if (justification.testFlags(juce::Justification::verticallyCentred))
        y += (area.getHeight() - blockHeight) / 2.0f;
    else if (justification.testFlags(juce::Justification::bottom))
        y += area.getHeight() - blockHeight;

    g.setFont(font);
    g.setColour(findColour(textColourId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    for (const auto& line : lines)
    {
        // Each row is exactly one line high, so only the horizontal flags matter for placing it.
        // The false turns off the framework's own ellipsis, as layoutLines has already shortened
        // the lines.
        g.drawText(line, juce::Rectangle<float>(area.getX(), y, area.getWidth(), lineHeight),
                   justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred, false);
        y += lineHeight;
    }
}
