/*
 * Runs the wizard's render on the window's own thread and leaves the repaint to a posted message,
 * because the document view has to be repainted on the message thread.
 */
#include "tools/SelectiveMaskRenderThread.h"

#include "tools/RepaintMaskCallback.h"
#include "tools/SelectiveMaskWizard.h"
#include "ui/SxDocumentViewServices.h"

void RepaintMaskCallback::messageCallback()
{
    SxDocumentViewServices::get().repaint();
}

SelectiveMaskRenderThread::SelectiveMaskRenderThread(SelectiveMaskWizard* owner)
    : ThreadedActivityWindow("Rendering...", 10000), wizard(owner)
{
}

SelectiveMaskRenderThread::~SelectiveMaskRenderThread() = default;

void SelectiveMaskRenderThread::run()
{
    if (wizard != nullptr)
        wizard->renderSelectiveMask();
    (new RepaintMaskCallback())->post();
}
