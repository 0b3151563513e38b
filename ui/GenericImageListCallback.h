#pragma once

class GenericImageList;

class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;

    // The user picked the entry at index of the list.
    virtual void imageListItemChosen(GenericImageList* list, int index) {}
};
