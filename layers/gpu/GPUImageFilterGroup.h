#pragma once

#include "layers/gpu/GPUImageOutput.h"

// A filter made of member filters that looks like one filter from outside: the
// group's input goes to its initial members, its output is its terminal member's.
// The group owns its members from addFilter on and deletes each of them once in
// cleanUp, which must run before the group is deleted.
class GPUImageFilterGroup : public GPUImageOutput
{
public:
    ~GPUImageFilterGroup() override = default;

    void newFrameReady() override;
    void setInputTexture(uint32_t texture, int index) override;
    int nextAvailableTextureIndex() override;
    void setInputSize(GPUSize size, int index) override;
    void setInputRotation(int rotation, int index) override;
    GPUSize maximumOutputSize() override { return GPUSize::zero(); }
    void endProcessing() override;
    void cleanUp() override;
    void addTarget(GPUImageInput* target) override;
    void addTargetAtIndex(GPUImageInput* target, int index) override;
    void removeTarget(GPUImageInput* target) override;
    void removeAllTargets() override;
    void setProcessingSize(GPUSize size) override;
    using GPUImageOutput::readPixels;
    using GPUImageOutput::readPixelsInto;
    uint8_t* readPixels(int& bytesPerRow) override;
    void releasePixels() override;
    bool readPixelsInto(SxImageRgbaBytes& image) override;
    GPUSize readBackSize() override { return terminalFilter != nullptr ? terminalFilter->readBackSize() : GPUSize::zero(); }

    // Cleans up and deletes every member and empties the lists.
    virtual void destroyFilters();
    virtual void setTerminalTargetToIgnore(GPUImageInput* target);

    // Takes ownership; a filter already held is not added again.
    void addFilter(GPUImageOutput* filter);

    juce::Array<GPUImageOutput*> filters;
    juce::Array<GPUImageOutput*> initialFilters;
    GPUImageOutput* terminalFilter = nullptr;
    GPUImageOutput* inputFilterToIgnoreForUpdates = nullptr;
    juce::String name;
};
