#pragma once

#include "ui/SxColorComponent.h"

class ImageListButton;

// The 300 x 300 preview of one thumbnail: its image stretched over a dark fill.
class ImageListButtonHoverOverComponent : public SxColorComponent
{
public:
    ImageListButtonHoverOverComponent(const juce::String& name, ImageListButton* button);
    ~ImageListButtonHoverOverComponent() override;

    ImageListButton* button;
};
