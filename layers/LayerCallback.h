#pragma once

class SxImageRgbaBytes;
class SxTool;

// The application side that owns a layer's controls (the main component).
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    // The working image, or null.
    virtual SxImageRgbaBytes* getWorkingImage() = 0;
    // The unedited source image, or null.
    virtual SxImageRgbaBytes* getSourceImage() = 0;
    virtual void repaintDocument() = 0;
    // Records an undo snapshot of the stack and refreshes.
    virtual void layerStackChanged() = 0;
    // Makes the tool (or none) the document's active tool.
    virtual void setActiveTool(SxTool* tool) = 0;
};
