/*
 * Receives a segment index and its source; the default does nothing.
 */
#pragma once

class SegmentController;

class SegmentControllerCallback
{
public:
    virtual void segmentChanged(int index, SegmentController* source) {}

protected:
    ~SegmentControllerCallback() = default;
};
