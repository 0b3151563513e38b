#pragma once

// How the save-and-share panel reports to its owner.
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;

    virtual void shareDialogOpened() {}
    virtual void shareMenuItemChosen(int itemId) {}
    virtual void closeSharePanel() {}
};
