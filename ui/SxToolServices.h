#pragma once

#include "core/SxServiceSlot.h"

#include <vector>

class SxTool;

// The document-tool services of the application's main component that the
// component library and the layer model call. The main component registers its
// implementation at start-up; until then (and in tests) there are no tools.
class SxToolServices
{
public:
    virtual ~SxToolServices() = default;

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
    static SxToolServices& get() { return SxServiceSlot<SxToolServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxToolServices* services) { SxServiceSlot<SxToolServices>::set(services); }
};
