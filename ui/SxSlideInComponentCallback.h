/*
 * Tells a slide-in panel's owner how the panel closed; only the applied report must be
 * implemented.
 */
#pragma once

class SxSlideInComponent;

class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;

    virtual void slideInApplied(SxSlideInComponent* panel) = 0;
    virtual void slideInCancelled(SxSlideInComponent* panel) {}
};
