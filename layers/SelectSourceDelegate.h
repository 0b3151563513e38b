#pragma once

// The layer row that opened a select-source wizard.
class SelectSourceDelegate
{
public:
    // A custom source image was loaded.
    virtual void customSourceImageLoaded() = 0;
    virtual ~SelectSourceDelegate() = default;
};
