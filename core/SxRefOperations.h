#pragma once

#include "core/SxSmartPtr.h"

#include <cstddef>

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
