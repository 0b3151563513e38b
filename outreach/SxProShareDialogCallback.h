#pragma once

// How the share panel reports to its owner: an entry's id was chosen, or
// Escape asked to close the dialog.
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;

    virtual void shareMenuItemChosen(int id) = 0;
    virtual void closeShareDialog() = 0;
};
