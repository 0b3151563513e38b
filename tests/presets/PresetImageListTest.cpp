/*
 * Checks how preset file names are sorted and how the thumbnail list lays out a preset folder. The
 * list tests create a Services object first, because it supplies the folders and settings, then
 * write preset files where thumbnails are needed, build a list with makeList and call rebuild.
 * After that they read the list's members directly: button bounds, images, badges, the selection
 * border and the scroller. No window is opened, so a choice is made by calling buttonClicked
 * rather than through mouse input. Options that affect the layout have to be set between makeList
 * and rebuild.
 */
#include "presets/NaturalOrder.h"
#include "presets/PresetImageList.h"
#include "presets/PresetImageListButton.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxScroller.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::Services;

namespace
{
// Wraps the names in juce::File objects because the sort takes files. Nothing is written to disk,
// since a juce::File only holds a path.
juce::StringArray sortedNames(juce::StringArray names)
{
    juce::Array<juce::File> files;
    for (const auto& name : names)
        files.add(juce::File("/tmp").getChildFile(name));
    NaturalOrder::sortByFileName(files);
    juce::StringArray out;
    for (const auto& file : files)
        out.add(file.getFileName());
    return out;
}

// The preset names of the thumbnails from left to right, top to bottom.
juce::StringArray shownOrder(const PresetImageList& list)
{
    // Sorts a copy, so the list's own array keeps its order. The result comes from the positions
    // on screen and not from array indices, so it shows where rebuild really placed the
    // thumbnails.
    auto buttons = list.thumbnailButtons;
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
        // The row decides first and the column only within a row: a button at (99, 5) comes before
        // one at (5, 99) although its x is larger.
        return a->getY() != b->getY() ? a->getY() < b->getY() : a->getX() < b->getX();
    });
    juce::StringArray names;
    for (auto* button : buttons)
        names.add(button->presetFile.getFileNameWithoutExtension());
    return names;
}

// The folder name must equal the style name that makeList passes to the list, otherwise rebuild
// would look in a different folder and find no presets.
juce::File styleFolder(Services& services)
{
    return services.effectPresets().getChildFile("Test Style");
}

// The pictures are red throughout, so a blue centre pixel in a test must come from another source,
// such as a rendered preview.
void writePresets(Services& services, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        presettest::writeVer3Preset(styleFolder(services).getChildFile(juce::String(name) + ".pre"),
                                    presettest::jpegOf(16, 16, presettest::red));
}

// Leaves rebuild to the caller, so that columns, gridMode or referenceHeight can still be set. The
// bounds are set here because the thumbnail size is derived from them.
std::unique_ptr<PresetImageList> makeList(int width, int height, bool vertical = false)
{
    auto list = std::make_unique<PresetImageList>("Test Style", vertical);
    list->setBounds(0, 0, width, height);
    return list;
}

// JPEG is lossy, so callers test a channel against 200 instead of comparing exact colours.
juce::Colour centreColour(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
}

TEST(PresetNaturalOrder, ComparesRunsOfDigitsByValueAndBytesAsSigned)
{
    // Digits compare by value, giving 2, 3, 10; a plain text sort would put "10" before "2". The
    // lower-case "preset 3" lands in the middle because case is ignored.
    EXPECT_EQ(sortedNames({ "Preset 2.pre", "Preset 10.pre", "preset 3.pre" }),
              juce::StringArray({ "Preset 2.pre", "preset 3.pre", "Preset 10.pre" }));
    struct Case
    {
        const char* a;
        const char* b;
        // The expected sign of compare(a, b): -1 puts a first, 0 means the names rank equal.
        int sign;
    };
    const Case cases[] = {
        { "A1b", "Ab", -1 },           // a digit sorts before a letter
        { "01", "1", 0 },              // equal values
        { "x09y", "x9z", -1 },         // equal runs, then the next byte decides
        { "Set 9", "Set 10", -1 },
        { "alpha", "Beta", -1 },       // case is ignored
        { "\xc3\xa9t\xc3\xa9", "zeta", -1 }, // non-ASCII bytes are negative
        { "abc", "abcd", -1 },         // the shorter name first
        { "99999999999999999999999", "100000000000000000000000", -1 }, // runs longer than any integer
    };
    for (const auto& c : cases)
    {
        // fromUTF8 is needed for the row with accented letters, whose bytes lie outside ASCII.
        const int order = NaturalOrder::compare(juce::String::fromUTF8(c.a), juce::String::fromUTF8(c.b));
        // Reduces any result to -1, 0 or 1, so compare is free to return other magnitudes: -7
        // becomes 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, since a sort gives unreliable results when a
        // comparison contradicts itself.
        const int reverse = NaturalOrder::compare(juce::String::fromUTF8(c.b), juce::String::fromUTF8(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(PresetImageList, FoldersFollowTheLayerMode)
{
    Services services("folders");
    auto list = makeList(600, 180);
    const juce::String data = services.getApplicationDataFolder().getFullPathName();
    // The returned paths end in a slash, so a file name can be appended directly.
    EXPECT_EQ(list->getEffectFolder({}), data + "/EffectPresets/Test Style/");
    EXPECT_EQ(list->getEffectFolder("Sub"), data + "/EffectPresets/Test Style/Sub/");
    EXPECT_EQ(list->getLayerFolder({}), data + "/Layer_Presets/");
    // The mode changes while the list already exists, so the folders have to be worked out at the
    // time of the call. Only the effect folder loses its style part; the layer folder is the same
    // in both modes.
    services.layersMode = true;
    EXPECT_EQ(list->getEffectFolder({}), data + "/EffectPresets/");
    EXPECT_EQ(list->getLayerFolder("Sub"), data + "/Layer_Presets/Sub/");
}

TEST(PresetImageList, AMissingFolderShowsTheScrollerAlone)
{
    Services services("empty");
    auto list = makeList(600, 180);
    list->rebuild();
    ASSERT_NE(list->scroller, nullptr);
    EXPECT_EQ(list->scroller->getName(), "ImageListScroller");
    EXPECT_EQ(list->scroller->getComponentID(), "scrollerComponent");
    EXPECT_TRUE(list->thumbnailButtons.isEmpty());
    // The border and the inner component stay null when there are no thumbnails, so code that runs
    // after rebuild must allow for that.
    EXPECT_EQ(list->selectionBorder, nullptr);
    EXPECT_EQ(list->insideComponent, nullptr);
    // With nothing to delete the request is ignored: the mode stays off and the list is not
    // presented.
    list->toggleDeleteMode();
    EXPECT_FALSE(list->isDeleteModeActive());
    EXPECT_TRUE(services.presented.isEmpty());
}

TEST(PresetImageList, FavouritesComeFirstAndAreReadFromTheirText)
{
    struct Case
    {
        const char* stored;
        juce::StringArray favourites;
        juce::StringArray shown;
    };
    // A semicolon ends an entry, so in "X;Y" the unfinished Y is dropped, and X matches no preset
    // and moves nothing. Spaces around the text do not become part of a name. Favourites keep
    // their stored order in the array, but the thumbnails are sorted by name within the
    // favourites: "Light 2;Light 1;" still shows Light 1 first.
    const Case cases[] = {
        { "Light 3;", { "Light 3" }, { "Light 3", "Light 1", "Light 2" } },
        { "X;Y", { "X" }, { "Light 1", "Light 2", "Light 3" } },
        { "  Light 2;Light 1;  ", { "Light 2", "Light 1" }, { "Light 1", "Light 2", "Light 3" } },
        { "", {}, { "Light 1", "Light 2", "Light 3" } },
    };
    for (const auto& c : cases)
    {
        Services services("favourites");
        // Written out of order, so the expected sequence can only come from sorting.
        writePresets(services, { "Light 2", "Light 3", "Light 1" });
        // Must be stored before makeList, because the favourites are already filled in when it
        // returns, ahead of rebuild.
        services.getSettings().setValue("presetFavString", c.stored);
        auto list = makeList(600, 180);
        EXPECT_EQ(list->favourites, c.favourites) << c.stored;
        list->rebuild();
        EXPECT_EQ(shownOrder(*list), c.shown) << c.stored;
    }

    Services services("favourites save");
    auto list = makeList(600, 180);
    list->favourites = { "A", "B" };
    list->saveFavourites();
    // The last name gets its semicolon too. Without it, reading the text back would lose B, as the
    // "X;Y" case above shows.
    EXPECT_EQ(services.storedSetting("presetFavString"), "A;B;");
}

TEST(PresetImageList, LayoutSizes)
{
    // The strip: thumbnails of the list height minus 52, names 39 high under them.
    {
        Services services("strip");
        writePresets(services, { "A", "B", "C", "D", "E", "F" });
        auto list = makeList(600, 180);
        list->rebuild();
        EXPECT_EQ(list->thumbSize, 128.0f);
        EXPECT_EQ(list->labelHeight, 39);
        // Six thumbnails, a gap of 5 for each and one more margin: 768 + 30 + 5 = 803.
        EXPECT_EQ(list->insideComponent->getBounds(), juce::Rectangle<int>(0, 0, 6 * 128 + 6 * 5 + 5, 180));
        for (int i = 0; i < 6; ++i)
        {
            auto* button = list->thumbnailButtons[i];
            // One step is 128 + 5 = 133, so the sixth thumbnail starts at 5 + 5 * 133 = 670.
            EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(5 + i * 133, 5, 128, 128));
            ASSERT_NE(button->nameLabel, nullptr);
            EXPECT_EQ(button->nameLabel->getName(), "presetLabel");
            // The label starts right under the thumbnail at 133, and half of its height of 39 is
            // 19 in whole pixels, which puts the centre at y = 152.
            EXPECT_EQ(button->nameLabel->getBounds().getCentre(), juce::Point<int>(5 + i * 133 + 64, 5 + 128 + 19));
            EXPECT_EQ(button->nameLabel->getWidth(), 85);
        }
        // Wider than the list: the scroller fills it.
        EXPECT_EQ(list->scroller->getBounds(), list->getLocalBounds());
    }
    // Two columns in a list 200 wide: 89-pixel squares, two per row, no names.
    {
        Services services("columns");
        writePresets(services, { "A", "B", "C" });
        auto list = makeList(200, 300, true);
        // Has to be set before rebuild, which uses it to size and place the thumbnails.
        list->columns = 2;
        list->rebuild();
        EXPECT_EQ(list->thumbSize, 89.0f);
        // The step is 89 + 5 = 94 in both directions, so the second column and the second row both
        // start at 99, and C wraps to x = 5.
        EXPECT_EQ(list->thumbnailButtons[0]->getBounds(), juce::Rectangle<int>(5, 5, 89, 89));
        EXPECT_EQ(list->thumbnailButtons[1]->getBounds(), juce::Rectangle<int>(99, 5, 89, 89));
        EXPECT_EQ(list->thumbnailButtons[2]->getBounds(), juce::Rectangle<int>(5, 99, 89, 89));
        EXPECT_EQ(list->thumbnailButtons[0]->nameLabel, nullptr);
        EXPECT_EQ(list->insideComponent->getHeight(), 99 + 89 + 5);
        EXPECT_FALSE(list->scroller->dragHorizontally);
    }
    // The grid of a strip 128 high in a list 500 wide: 5 columns of 76, gap 18, rows 115 apart.
    {
        Services services("grid");
        writePresets(services, { "A", "B", "C", "D", "E", "F", "G" });
        auto list = makeList(500, 400);
        list->gridMode = true;
        list->referenceHeight = 128;
        list->rebuild();
        EXPECT_EQ(list->thumbSize, 76.0f);
        // n % 5 is the column and n / 5 the row. For n = 6 both are 1, which gives x = 94 + 18 =
        // 112 and y = 115 + 5 = 120.
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(list->thumbnailButtons[n]->getBounds(),
                      juce::Rectangle<int>((n % 5) * (76 + 18) + 18, (n / 5) * 115 + 5, 76, 76))
                << n;
        // Seven thumbnails in five columns need two rows, so the height is 2 * 115 + 5 = 235.
        EXPECT_EQ(list->insideComponent->getBounds(), juce::Rectangle<int>(0, 0, 490, 2 * 115 + 5));
        EXPECT_FALSE(list->scroller->dragHorizontally);
    }
    // In these three cases the row height is the reference height less 13; 128 gives the 115 used
    // in the grid above.
    EXPECT_EQ(PresetImageList::gridRowHeight(92), 79);
    EXPECT_EQ(PresetImageList::gridRowHeight(93), 80);
    EXPECT_EQ(PresetImageList::gridRowHeight(128), 115);
}

TEST(PresetImageList, ANarrowStripIsCentred)
{
    Services services("centred");
    writePresets(services, { "A", "B" });
    auto list = makeList(600, 180);
    list->rebuild();
    // 256 + 10 + 5 = 271, which is less than the list's 600, so the scroller shrinks to the
    // content instead of filling the list.
    const int inside = 2 * 128 + 2 * 5 + 5;
    // The position is an expression of parent.width and not a fixed number, which lets it follow
    // later changes of the list's width.
    EXPECT_EQ(sxGetBoundsExpression(*list->scroller),
              "(parent.width - " + juce::String(inside) + ") / 2, 0, left + " + juce::String(inside) + ", top + 180");
    // (600 - 271) / 2 is 164 in integer division.
    EXPECT_EQ(list->scroller->getBounds(), juce::Rectangle<int>((600 - inside) / 2, 0, inside, 180));
    // Resizing keeps it centred while it is narrower than the list, and fills the list otherwise.
    list->setSize(250, 180);
    // At 250 the content of 271 no longer fits, so the expression switches to the full size of the
    // list.
    EXPECT_EQ(sxGetBoundsExpression(*list->scroller), "0, 0, parent.width, parent.height");
}

TEST(PresetImageList, PicturesBadgesAndBorder)
{
    Services services("pictures");
    const auto folder = styleFolder(services);
    presettest::writeVer3Preset(folder.getChildFile("Embedded.pre"), presettest::jpegOf(40, 40, presettest::red));
    presettest::writeVer3Preset(folder.getChildFile("Beside.pre"), presettest::jpegOf(40, 40, presettest::red));
    presettest::writeFile(folder.getChildFile("Beside.jpg"), presettest::jpegOf(40, 40, presettest::blue));
    // A head whose preview lies past the end of the file, and one whose length does.
    presettest::writeVer3Preset(folder.getChildFile("Offset.pre"), presettest::jpegOf(40, 40, presettest::red), 100000);
    presettest::writeVer3Preset(folder.getChildFile("Length.pre"), presettest::jpegOf(40, 40, presettest::red), 0, 50);
    presettest::writeFile(folder.getChildFile("Older.pre"), juce::MemoryBlock("VER2abcdefgh", 12));
    presettest::writeVer3Preset(folder.getChildFile("Stack.prel"), presettest::jpegOf(40, 40, presettest::red));

    auto list = makeList(1200, 180);
    list->rebuild();
    // Stops the test if a thumbnail is absent, because byName[] would return a null pointer for an
    // unknown name and the checks below dereference it.
    ASSERT_EQ(list->thumbnailButtons.size(), 6);
    std::map<juce::String, PresetImageListButton*> byName;
    for (auto* button : list->thumbnailButtons)
        byName[button->presetFile.getFileNameWithoutExtension()] = button;

    EXPECT_GT(centreColour(byName["Embedded"]->getNormalImage()).getRed(), 200);
    EXPECT_GT(centreColour(byName["Beside"]->getNormalImage()).getBlue(), 200); // the ".jpg" wins
    // A preset without a readable preview still gets its thumbnail; only the image stays invalid.
    EXPECT_FALSE(byName["Offset"]->getNormalImage().isValid());
    EXPECT_FALSE(byName["Length"]->getNormalImage().isValid());
    EXPECT_FALSE(byName["Older"]->getNormalImage().isValid());
    EXPECT_TRUE(byName["Stack"]->getNormalImage().isValid());

    // Badges: one delete and one star badge per thumbnail, a layer badge for the ".prel".
    ASSERT_EQ(list->deleteBadges.size(), 6);
    ASSERT_EQ(list->starBadges.size(), 6);
    ASSERT_EQ(list->layerBadges.size(), 1);
    // A badge carries the name of its thumbnail, which is the link between the two.
    EXPECT_EQ(list->layerBadges[0]->getName(), byName["Stack"]->getName());
    auto* first = list->thumbnailButtons[0];
    // Badges sit at a fixed offset from the thumbnail's top left corner, so they have to be placed
    // again when the thumbnail moves.
    EXPECT_EQ(list->deleteBadges[0]->getBounds(), juce::Rectangle<int>(first->getX() + 6, first->getY() + 2, 29, 29));
    EXPECT_EQ(list->starBadges[0]->getBounds(), juce::Rectangle<int>(first->getX() + 83, first->getY() + 5, 23, 23));
    EXPECT_EQ(list->deleteBadges[0]->getTooltip(), "Permanently deletes this preset");
    EXPECT_EQ(list->starBadges[0]->getTooltip(), "Moves this preset to the beginning");
    // Badges exist from rebuild on but are fully transparent until delete mode fades them in.
    EXPECT_EQ(list->deleteBadges[0]->getAlpha(), 0.0f);
    EXPECT_FALSE(list->isDeleteModeActive());

    // The selection border sits on the first thumbnail, hidden and transparent.
    ASSERT_NE(list->selectionBorder, nullptr);
    EXPECT_EQ(list->selectionBorder->getName(), "borderImageComp");
    EXPECT_EQ(list->selectionBorder->getParentComponent(), list->insideComponent);
    EXPECT_FALSE(list->selectionBorder->isVisible());
    EXPECT_EQ(list->selectionBorder->getBounds(), first->getBounds());
}

TEST(PresetImageList, RenderedPreviewsReplacePicturesUntilDiscarded)
{
    Services services("rendered");
    writePresets(services, { "A", "B" });
    auto list = makeList(600, 180);
    list->rebuild();
    const juce::File a = list->presetFiles[0];
    SxImageRgbaBytes render(20, 20);
    render.fill(presettest::blue);
    // Paths compare without regard to case.
    list->setRenderedImage(juce::File(a.getFullPathName().toUpperCase()), &render);
    // The second call names the same file in its real spelling and must replace the first entry,
    // which is why the size stays 1.
    list->setRenderedImage(a, &render);
    EXPECT_EQ(list->renderedPreviews.size(), 1);
    EXPECT_GT(centreColour(list->thumbnailButtons[0]->getNormalImage()).getBlue(), 200);
    EXPECT_GT(centreColour(list->thumbnailButtons[1]->getNormalImage()).getRed(), 200);

    // The preview is kept in the list and not only in the button, so it outlives a rebuild.
    list->rebuild();
    EXPECT_GT(centreColour(list->thumbnailButtons[0]->getNormalImage()).getBlue(), 200);

    list->chosenPreset = a;
    // Discarding also forgets the chosen preset. The thumbnail is checked for the file's own red
    // picture after the next rebuild.
    list->discardRenderedPreviews();
    EXPECT_TRUE(list->renderedPreviews.isEmpty());
    EXPECT_EQ(list->chosenPreset, juce::File());
    list->rebuild();
    EXPECT_GT(centreColour(list->thumbnailButtons[0]->getNormalImage()).getRed(), 200);
}

TEST(PresetImageList, TheChosenPresetIsFoundAgainAndScrolledIntoTheMiddle)
{
    Services services("chosen");
    writePresets(services, { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" });
    auto list = makeList(400, 180);
    list->rebuild();
    list->buttonClicked(list->thumbnailButtons[7]);
    EXPECT_EQ(list->chosenPreset, list->presetFiles[7]);

    list->rebuild();
    list->showChosenPreset();
    // Fetched after rebuild, so the test does not rely on a button pointer from before it.
    auto* chosen = list->thumbnailButtons[7];
    EXPECT_TRUE(list->selectionBorder->isVisible());
    EXPECT_EQ(list->selectionBorder->getAlpha(), 1.0f);
    EXPECT_EQ(list->selectionBorder->getPosition(), chosen->getPosition());
    // Thumbnail 7 starts at 5 + 7 * 133 = 936 and has its centre at 1000. Half the list's width is
    // 200, so the view starts at 800.
    EXPECT_EQ(list->scroller->getViewPositionX(), chosen->getBounds().getCentreX() - 200);

    // The last thumbnail cannot come to the middle: the view stops at the end.
    list->chosenPreset = list->presetFiles[9];
    list->showChosenPreset();
    // Centring the last thumbnail would need 1266 - 200 = 1066, but the content is 1335 wide and
    // the view can start no later than 1335 - 400 = 935.
    EXPECT_EQ(list->scroller->getViewPositionX(), list->insideComponent->getWidth() - 400);
}
