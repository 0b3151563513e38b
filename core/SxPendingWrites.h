#pragma once

// Counts the file writes that run in the background (encoded images written
// after their save panel has closed), so that the process can let them finish
// before it ends. A write holds a Scope for as long as it runs.
class SxPendingWrites
{
public:
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The number of writes running now.
    static int getCount();

    // Blocks until no write runs.
    static void waitForAll();
};
