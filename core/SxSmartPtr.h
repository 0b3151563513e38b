#pragma once

#include <atomic>
#include <cstddef>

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

// Holds one reference to a buffer (a new one, or one retained by the caller)
// and releases it when it goes out of scope.
template <typename T>
class SxRef
{
public:
    SxRef() noexcept : object(nullptr) {}
    explicit SxRef(T* object) : object(object) {}
    ~SxRef() { reset(); }
    SxRef(const SxRef&) = delete;
    SxRef& operator=(const SxRef&) = delete;
    SxRef(SxRef&& other) noexcept : object(other.detach()) {}
    SxRef& operator=(SxRef&& other) noexcept
    {
        if (this != &other)
            reset(other.detach());
        return *this;
    }

    void reset(T* replacement = nullptr)
    {
        if (object != nullptr)
            object->release();
        object = replacement;
    }

    // Hands the reference to the caller; the holder is then empty.
    T* detach()
    {
        T* held = object;
        object = nullptr;
        return held;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object;
};

// A further holder of an object another holder keeps: takes one more
// reference (null gives an empty holder).
template <typename T>
SxRef<T> shareRef(T* object)
{
    if (object != nullptr)
        object->retain();
    return SxRef<T>(object);
}

// Whether a holder is empty, written as for a plain pointer.
template <typename T>
bool operator==(const SxRef<T>& held, std::nullptr_t)
{
    return held.get() == nullptr;
}

template <typename T>
bool operator!=(const SxRef<T>& held, std::nullptr_t)
{
    return held.get() != nullptr;
}
