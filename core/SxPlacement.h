#pragma once

#include "core/SxTransform.h"

// A placed item's box with its selection flag.
class SxPlacement : public SxTransform
{
public:
    using SxTransform::SxTransform;
    ~SxPlacement() override;

    void updateCorners() override;
    void rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode) override;
    // Keeps this item fixed relative to a reference box that moved from
    // oldReference to newReference; updates the corners.
    virtual void followTransform(const SxTransform& newReference, const SxTransform& oldReference);

    bool isSelected = false;
};
