#pragma once

#include "ui/controls/SxPanelComponent.h"

// The panel as the body of a modal dialog, with an optional header strip.
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent(false, false) {}
    ~SxDialogPanelComponent() override { deleteAllChildren(); }

    virtual void addHeaderStrip();
};
