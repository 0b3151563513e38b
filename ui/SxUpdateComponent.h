#pragma once

// Anything that shows values bound to data owned elsewhere and can re-read them.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;

    // Re-reads every bound value and shows it, without reporting a change.
    virtual void updateFromModel() {}
};
