#pragma once

// While one lives on a thread, SxPropertySet::setFloat on that thread (in any
// set) writes nine significant digits instead of "%g", which read back to the
// same float: for states kept in memory that must restore exactly (undo).
// Stored files keep "%g".
class SxExactFloatScope
{
public:
    SxExactFloatScope();
    ~SxExactFloatScope();
    SxExactFloatScope(const SxExactFloatScope&) = delete;
    SxExactFloatScope& operator=(const SxExactFloatScope&) = delete;

    // Whether a scope lives on the calling thread.
    static bool isActive();
};
