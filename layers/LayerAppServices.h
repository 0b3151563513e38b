#pragma once

#include <vector>

class SxTool;

// The application-frame services the layer model calls. The main component
// registers its implementation at start-up; until then (and in tests) the
// default answers: a limit of 10 layers, no region render, no tools.
class LayerAppServices
{
public:
    virtual ~LayerAppServices() = default;

    // The layer limit; -1 means no limit.
    virtual int getMaxLayers() const { return 10; }

    // Renders the stack for the inclusive rectangle at once on the calling
    // thread and shows the result, unless a preview render thread is running.
    virtual void renderPreviewRegion(const float* rect, bool flag) {}

    // Whether a layer's tools are switched off when its controls are released.
    virtual bool releasesToolsWithControls() const { return false; }

    virtual SxTool* getPanTool() const { return nullptr; }
    // The tools the main component offers for every effect, in strip order.
    virtual std::vector<SxTool*> getDocumentTools() const { return {}; }
    virtual SxTool* getActiveTool() const { return nullptr; }

    // Makes the tool (or none) the document's active tool.
    virtual void setActiveTool(SxTool* tool) {}

    // The tool is about to be deleted: the application's active-tool reference
    // and the document's current tool forget it when they refer to it.
    virtual void forgetTool(SxTool* tool) {}

    // The registered services, or the default ones. Never null.
    static LayerAppServices& get();

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(LayerAppServices* services);
};
