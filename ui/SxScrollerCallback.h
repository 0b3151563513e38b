/*
 * Receives a scroller's movements; the protected destructor prevents deletion through this
 * interface.
 */
#pragma once

class SxScroller;

class SxScrollerCallback
{
public:
    virtual void scrollerMoved(SxScroller* scroller) {}

protected:
    ~SxScrollerCallback() = default;
};
