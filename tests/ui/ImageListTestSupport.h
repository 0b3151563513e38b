#pragma once

#include "core/ResourceScramble.h"
#include "core/SxAppServices.h"
#include "core/TextureStore.h"
#include "ui/GenericImageListCallback.h"
#include "ui/lists/GenericImageList.h"
#include "ui/SxMainComponentServices.h"

#include "UiTestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <sqlite3.h>

namespace listtest
{
// The archive group of twelve paper thumbnails ("paper 01" ... "paper 12")
// that the resource build makes for these tests.
inline const char* const paperGroup = "Sample_Thumbnail_Papers";

// A main component on the desktop, 1024 x 660, with the 256-pixel control
// column "effectControlComponent" on its right below the top bar.
struct ListMainServices : SxMainComponentServices
{
    uitest::TestWindow main { 1024, 660 };
    juce::Component* controls = nullptr;
    juce::Array<juce::Component*> presented, dismissed;

    ListMainServices()
    {
        controls = new juce::Component("effectControlComponent");
        controls->setComponentID("effectControlComponent");
        main.addAndMakeVisible(controls);
        controls->setBounds(768, 33, 256, 627);
        SxMainComponentServices::setInstance(this);
    }
    ~ListMainServices() override { SxMainComponentServices::setInstance(nullptr); }

    juce::Component* getMainComponent() override { return &main; }
    juce::Component* getMainWindow() override { return &main; }
    void presentModalOverlay(juce::Component* component, bool overlay) override
    {
        presented.add(component);
        SxMainComponentServices::presentModalOverlay(component, overlay);
    }
    void dismissModalOverlay(juce::Component* component) override
    {
        dismissed.add(component);
        SxMainComponentServices::dismissModalOverlay(component);
    }
};

// A plain parent that deletes the children handed to it.
struct OwningPanel : juce::Component
{
    ~OwningPanel() override { deleteAllChildren(); }
};

struct ChoiceSpy : GenericImageListCallback
{
    juce::Array<int> indexes;
    void imageListItemChosen(GenericImageList*, int index) override { indexes.add(index); }
};

// Waits until an opened panel chooser is anchored in place and its slide has
// ended (the chooser ignores clicks while it slides); whether it got there.
inline bool waitUntilPanelInPlace(GenericImageList& list, const juce::String& anchoredPrefix = "parent.width - 256")
{
    return testsupport::runUntil([&] {
        auto* slide = list.getSlideComponent();
        return slide != nullptr && sxGetBoundsExpression(*slide).startsWith(anchoredPrefix) && ! list.animator.isAnimating(slide);
    });
}

inline void setAutoClose(bool on)
{
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("shouldCloseImageList", on);
    settings.saveIfNeeded();
}

// Writes PNG pictures under the keys into a table of a texture store file.
inline void writeStore(const juce::String& fileName, const juce::String& table, const juce::StringArray& keys)
{
    SxAppServices::get().getApplicationDataFolder().createDirectory();
    sqlite3* db = nullptr;
    sqlite3_open(storeDatabasePath(fileName).toRawUTF8(), &db);
    ensureStoreTable(db, table);
    for (int i = 0; i < keys.size(); ++i)
    {
        juce::Image image(juce::Image::RGB, 20, 20, true);
        image.clear(image.getBounds(), juce::Colour((juce::uint8) (60 * i), 120, 200));
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        auto bytes = out.getMemoryBlock();
        scrambleResourceBytes(bytes.getData(), bytes.getSize());
        sqlite3_stmt* statement = nullptr;
        const juce::String sql = "INSERT OR REPLACE INTO " + table + " (key, value) VALUES (?, ?)";
        sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, keys[i].toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, bytes.getData(), (int) bytes.getSize(), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}
}
