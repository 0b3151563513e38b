#pragma once

#include <atomic>

// Intrusive reference count shared by the image buffers. A new object starts
// with one reference; the last release deletes it through its virtual destructor.
class SxSmartPtr
{
public:
    virtual ~SxSmartPtr() = default;

    virtual void retain() { ++referenceCount; }

    virtual void release()
    {
        if (--referenceCount == 0)
            delete this;
    }

    int getReferenceCount() const { return referenceCount.load(); }

protected:
    SxSmartPtr() = default;
    SxSmartPtr(const SxSmartPtr&) : referenceCount(1) {}
    SxSmartPtr& operator=(const SxSmartPtr&) { return *this; }

public:
    std::atomic<int> referenceCount { 1 };
};
