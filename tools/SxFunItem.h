#pragma once

#include "core/SxPlacement.h"
#include "core/SxSmartPtr.h"
#include "ui/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <vector>

class FunStuffDelegate;
class SxCallOutBox;
class SxComponent;
class SxImageRgbaBytes;
class SxPanelComponent;
class SxPropertySet;
class SxUpdateComponent;

// The picture an item shows, with one reference of its own either way. An
// owned picture is the item's alone and a copy of the item gets a clone; a
// shared one is also kept by another holder and a copy shares it as well.
class SxItemPicture
{
public:
    SxItemPicture() = default;
    SxItemPicture(const SxItemPicture&) = delete;
    SxItemPicture& operator=(const SxItemPicture&) = delete;

    // Takes over the caller's reference to picture (null for none).
    void own(SxImageRgbaBytes* picture);
    // Takes one more reference to picture, which its lender keeps as well.
    void share(SxImageRgbaBytes* picture);
    void reset() { own(nullptr); }
    // What a copy of other's item holds: a clone of an owned picture, the
    // same shared one.
    void copyFrom(const SxItemPicture& other);

    SxImageRgbaBytes* get() const { return held.get(); }
    SxImageRgbaBytes* operator->() const { return held.get(); }
    SxImageRgbaBytes& operator*() const { return *held; }
    bool isShared() const { return shared; }
    bool operator==(std::nullptr_t) const { return held == nullptr; }
    bool operator!=(std::nullptr_t) const { return held != nullptr; }

private:
    SxRef<SxImageRgbaBytes> held;
    bool shared = false;
};

// A picture an effect lays over the photograph (clip-art, a sticker, a placed
// photo, a speech bubble): a rotated box on the image with the picture it
// shows, the flags that choose the fun-stuff tool's buttons around it, a lock
// state and an optional edit panel shown in a call-out box pointing at it.
// Effects own their items and store each as a property set with the keys of
// save and load.
//
// The owner that deletes an item first removes its edit panel from any parent
// and deletes it; the item deletes its call-out box when the box reports its
// dismissal. Message thread only.
class SxFunItem : public SxPlacement, public SxControlChangedCallback
{
public:
    // Centre (0, 0), size 1 x 1, orientation 0, not selected.
    SxFunItem();
    ~SxFunItem() override;

    using SxPlacement::load;
    using SxPlacement::save;

    // The placement, selection, owner, document view, file name and flags; the
    // picture cloned when other owns it (else shared). No panel, box or
    // controls are taken: buildEditPanel runs last, so the copy has its own.
    virtual void copyFrom(SxFunItem* other);
    // A new item of the same class with constructor defaults.
    virtual SxFunItem* createInstance();
    // load(set).
    virtual void restore(const SxPropertySet& set);
    // A panel of getDefaultSize, framed when framedEditPanel is set, with a
    // content component that buildOptionPanel fills.
    virtual void buildEditPanel();
    // The edit panel's size: 320 x 320.
    virtual SxStrokePoint getDefaultSize();
    virtual void buildOptionPanel(SxComponent* content) {}
    // Height 150 x the document view's image scale factor, width by the
    // picture's aspect.
    virtual SxStrokePoint getDisplaySize();
    virtual void buttonClicked(juce::Button* button) {}
    // The tool's report of a click on the item that did not move it.
    virtual void itemClicked(const juce::MouseEvent& event) {}
    // Owners call it after placing the item's options in their own panel.
    virtual void optionPanelShown() {}
    // Posts an OpenEditMenuMessage for the item and returns at once.
    virtual void openEditMenu();
    // The call-out box's dismissal: deletes the box, then editPanelClosed.
    // Any other source is ignored.
    void controlChanged(juce::Component* source) override;
    // Shows the built edit panel in a call-out box pointing at the item.
    virtual void showEditCallOut();
    virtual void toggleLocked();
    // Whether the display height plus 150 fits into the main component.
    virtual bool fitsInMainWindow();
    virtual void editPanelClosed() {}
    // Refreshes editorControls; takes the main document view while none is set.
    virtual void updateEditPanel();
    // Reads the keys written by save, fitting size and centre from the saved
    // working-image size into the current one.
    virtual void load(const SxPropertySet& set);
    // "placementImageFileName" (when not empty), "imageSize.x", "imageSize.y",
    // "scaleX", "scaleY", "centerX", "centerY", "orientation",
    // "isCurrentlyLocked", "isFreeFormAspect".
    virtual void save(SxPropertySet& set);
    virtual juce::String getTypeName() { return "FunItem"; }
    // The picture owners draw for this item.
    virtual SxImageRgbaBytes* getImage() { return image.get(); }

    // Not owned.
    FunStuffDelegate* owner = nullptr;
    // Parent of the call-out box; not owned.
    juce::Component* documentView = nullptr;
    juce::String placementImageFileName;
    SxItemPicture image;
    bool hasEditPanel = false;
    bool hasEditButton = false;
    bool hasLockButton = false;
    bool hasDeleteButton = true;
    bool hasDuplicateButton = false;
    bool hasResetButton = false;
    bool isCurrentlyLocked = false;
    bool framedEditPanel = true;
    bool isFreeFormAspect = false;
    // Set only while buildEditPanel runs.
    SxComponent* panelContent = nullptr;
    SxPanelComponent* editPanel = nullptr;
    SxCallOutBox* callOutBox = nullptr;
    std::vector<SxUpdateComponent*> editorControls;

protected:
    // The item's whole-pixel bounds in the document view's coordinates
    // (left, top, width, height).
    juce::Rectangle<int> viewArea() const;
    // Shows the edit panel in a new call-out box pointing at area, presented
    // over the main component, with the item told of its dismissal.
    void openCallOutBox(juce::Rectangle<int> area);
    // The picture's aspect (width / height), 1 without a picture.
    float imageAspect() const;
};
