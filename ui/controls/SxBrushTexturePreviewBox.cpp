/*
 * Paints a brush preview by asking the preview source for an image at the box's current size, and
 * uses the base class's painting when there is no source, the box is empty or no valid image comes
 * back.
 */
#include "ui/controls/SxBrushTexturePreviewBox.h"

#include "ui/controls/SxBrushPreviewSource.h"

SxBrushTexturePreviewBox::SxBrushTexturePreviewBox(int size) : SxBrushPreviewBox(size)
{
}

SxBrushTexturePreviewBox::~SxBrushTexturePreviewBox()
{
    deleteAllChildren();
}

void SxBrushTexturePreviewBox::paint(juce::Graphics& g)
{
    if (previewSource != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        juce::Image image;
        if (previewSource->renderBrushPreview(image, getWidth(), getHeight(), previewOption1, previewOption2)
            && image.isValid())
        {
            g.drawImageAt(image, 0, 0);
            return;
        }
    }
    SxBrushPreviewBox::paint(g);
}
