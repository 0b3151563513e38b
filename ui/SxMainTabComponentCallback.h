#pragma once

class SxMainTabComponent;

class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;

    // The visible tab page changed.
    virtual void mainTabChanged(SxMainTabComponent* page) {}
};
