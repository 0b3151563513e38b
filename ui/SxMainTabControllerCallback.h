/*
 * Receives a change notice through a method that does nothing unless overridden.
 */
#pragma once

class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;

    virtual void mainTabControllerChanged() {}
};
