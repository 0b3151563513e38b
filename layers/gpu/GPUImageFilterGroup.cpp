/*
 * Presents a set of linked member filters as a single filter. Input calls go to the initial
 * members, and targets and read-back go to the terminal member, so a frame enters at one end and
 * the links between members carry it to the other. The members must be added and the terminal
 * filter set before targets are attached, because the group passes each target on and keeps no
 * record of it.
 */
#include "layers/gpu/GPUImageFilterGroup.h"

#include "layers/gpu/GPUImageOpenGLESContext.h"

void GPUImageFilterGroup::newFrameReady()
{
    // The ignored member is skipped here only; it still receives textures, sizes and rotations
    // like the other initial members.
    for (auto* filter : initialFilters)
        if (filter != inputFilterToIgnoreForUpdates)
            filter->newFrameReady();
}

void GPUImageFilterGroup::setInputTexture(uint32_t texture, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputTexture(texture, index);
}

int GPUImageFilterGroup::nextAvailableTextureIndex()
{
    // Only the first initial member is asked, yet setInputTexture sends the resulting index to all
    // of them.
    return initialFilters.isEmpty() ? 0 : initialFilters.getFirst()->nextAvailableTextureIndex();
}

void GPUImageFilterGroup::setInputSize(GPUSize size, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputSize(size, index);
}

void GPUImageFilterGroup::setInputRotation(int rotation, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputRotation(rotation, index);
}

void GPUImageFilterGroup::endProcessing()
{
    for (auto* filter : initialFilters)
        filter->endProcessing();
}

void GPUImageFilterGroup::cleanUp()
{
    // Must run before the lists are cleared, since it finds the members to delete through them.
    destroyFilters();
    terminalFilter = nullptr;
    inputFilterToIgnoreForUpdates = nullptr;
    filters.clear();
    initialFilters.clear();
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageFilterGroup::addTarget(GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->addTarget(target);
}

void GPUImageFilterGroup::addTargetAtIndex(GPUImageInput* target, int index)
{
    if (terminalFilter != nullptr)
        terminalFilter->addTargetAtIndex(target, index);
}

void GPUImageFilterGroup::removeTarget(GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->removeTarget(target);
}

void GPUImageFilterGroup::removeAllTargets()
{
    if (terminalFilter != nullptr)
        terminalFilter->removeAllTargets();
}

void GPUImageFilterGroup::setProcessingSize(GPUSize size)
{
    // Goes to every member, not just the initial ones, so inner passes get the size too.
    for (auto* filter : filters)
        filter->setProcessingSize(size);
}

uint8_t* GPUImageFilterGroup::readPixels(int& bytesPerRow)
{
    if (terminalFilter == nullptr)
    {
        GPUImageOpenGLESContext::reportFailure("read-back of a group without a terminal filter");
        bytesPerRow = 0;
        return nullptr;
    }
    return terminalFilter->readPixels(bytesPerRow);
}

void GPUImageFilterGroup::releasePixels()
{
    if (terminalFilter != nullptr)
        terminalFilter->releasePixels();
}

bool GPUImageFilterGroup::readPixelsInto(SxImageRgbaBytes& image)
{
    if (terminalFilter == nullptr)
    {
        GPUImageOpenGLESContext::reportFailure("read-back of a group without a terminal filter");
        return false;
    }
    return terminalFilter->readPixelsInto(image);
}

void GPUImageFilterGroup::destroyFilters()
{
    // Cut all links before anything is deleted, so that no member still points at a deleted one
    // during the clean-up below.
    for (auto* filter : filters)
    {
        filter->removeAllTargets();
        filter->deleteOutputTexture();
    }
    // Forwards to the terminal filter, so it has to come before that pointer is reset.
    removeAllTargets();
    deleteOutputTexture();

    // Each member appears once in filters, whatever other roles it has.
    juce::Array<GPUImageOutput*> members;
    members.swapWith(filters);
    initialFilters.clear();
    terminalFilter = nullptr;
    inputFilterToIgnoreForUpdates = nullptr;
    for (auto* filter : members)
    {
        filter->cleanUp();
        delete filter;
    }
}

void GPUImageFilterGroup::setTerminalTargetToIgnore(GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->targetToIgnoreForUpdates = target;
}

void GPUImageFilterGroup::addFilter(GPUImageOutput* filter)
{
    // A duplicate entry would be deleted twice in destroyFilters.
    if (filter != nullptr && ! filters.contains(filter))
        filters.add(filter);
}
