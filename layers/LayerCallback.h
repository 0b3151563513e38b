#pragma once

class SxImageRgbaBytes;
class SxTool;

// The application side that owns a layer's controls (the main component).
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    // The working image, or null.
    virtual SxImageRgbaBytes* getWorkingImage() { return nullptr; }
    // The unedited source image, or null.
    virtual SxImageRgbaBytes* getSourceImage() { return nullptr; }
    virtual void repaintDocument() {}
    // Records an undo snapshot of the stack and refreshes.
    virtual void layerStackChanged() {}
    // Makes the tool (or none) the document's active tool.
    virtual void setActiveTool(SxTool* tool) {}
    // The same entry under its other name.
    virtual void activateLayer(SxTool* tool) { setActiveTool(tool); }
};
