#pragma once

#include "ui/ThreadedActivityWindow.h"

class SelectiveMaskWizard;

// Renders a selective mask behind the modal "Rendering..." box: run renders
// on the window's thread and then posts a RepaintMaskCallback.
class SelectiveMaskRenderThread : public ThreadedActivityWindow
{
public:
    explicit SelectiveMaskRenderThread(SelectiveMaskWizard* wizard);
    ~SelectiveMaskRenderThread() override;

    void run() override;

    // Not owned.
    SelectiveMaskWizard* wizard;
};
