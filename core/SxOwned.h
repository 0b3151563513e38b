#pragma once

#include <memory>
#include <utility>

// A new object handed to the caller: used as a std::unique_ptr, or taken as a
// plain pointer straight from the call (the caller then deletes it).
template <typename T>
class SxOwned : public std::unique_ptr<T>
{
public:
    SxOwned() = default;
    template <typename U>
    SxOwned(std::unique_ptr<U>&& object) : std::unique_ptr<T>(std::move(object)) {}
    explicit SxOwned(T* object) : std::unique_ptr<T>(object) {}

    operator T*() && { return this->release(); }
    explicit operator bool() const& { return this->get() != nullptr; }
    explicit operator bool() && { return this->get() != nullptr; }
};
