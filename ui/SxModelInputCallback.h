/*
 * Receives a notice of model input, ignored unless the method is overridden.
 */
#pragma once

class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;

    virtual void modelInputReceived() {}
};
