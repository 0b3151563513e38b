/*
 * Turns a list of names into a row of equally wide buttons on a strip that a scroller moves, and
 * reports clicks on them. The names have to be added and the height set before the row is built,
 * since both are read once at that point. After that, a resize chooses between a centred row
 * without arrows and a scrolled one with room for them. Clicks and calls from code share one
 * selection helper, but only clicks reach the callback.
 */
#include "ui/lists/SxScrollingSegmentController.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/lists/SegmentRowParts.h"
#include "ui/lists/SxScroller.h"
#include "ui/lists/SxSegmentButton.h"

namespace
{
// The image becomes a child of the root, which deletes it in the row's destructor. It is added
// before its bounds are set because the bounds text refers to the parent.
juce::ImageComponent* addStripImage(juce::Component& root, const char* artwork, const juce::String& bounds)
{
    auto* image = new juce::ImageComponent();
    image->setImage(BuiltInArtwork::getImage(artwork), juce::RectanglePlacement::stretchToFit);
    root.addAndMakeVisible(image);
    sxSetBounds(*image, bounds);
    return image;
}

// The artwork name is also the stem of the other two states: "scrollSegmentLeftArrow" leads to
// "scrollSegmentLeftArrowHover" and "scrollSegmentLeftArrowPressed". The first false keeps the
// button from resizing itself to the image, so the bounds set by the caller hold.
juce::ImageButton* makeArrow(const juce::String& name, const juce::String& artwork)
{
    auto* arrow = new juce::ImageButton(name);
    arrow->setImages(false, true, true, BuiltInArtwork::getImage(artwork), 1.0f, {},
                     BuiltInArtwork::getImage(artwork + "Hover"), 1.0f, {},
                     BuiltInArtwork::getImage(artwork + "Pressed"), 1.0f, {});
    return arrow;
}
}

SxScrollingSegmentController::SxScrollingSegmentController(bool centre) : centred(centre) {}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    // The segment buttons need their own step: they sit on the strip, and a JUCE component does
    // not delete its children when it is destroyed. They go first, while the strip still exists.
    segmentparts::deleteButtons(buttons);
    if (rootContainer != nullptr)
        rootContainer->deleteAllChildren(); // scroller (which owns the strip), images, arrows
}

void SxScrollingSegmentController::addSegment(const juce::String& name)
{
    segmentNames.add(name);
}

void SxScrollingSegmentController::buildSegmentButtons()
{
    const int H = getHeight();
    const int n = segmentNames.size();
    const juce::String h(H);

    rootContainer = std::make_unique<juce::Component>();
    juce::Component::addAndMakeVisible(rootContainer.get());
    sxSetBounds(*rootContainer, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller("SxScrollingSegementControllerScroller");
    scroller->setComponentID("PresetScrollerComponent");
    rootContainer->addAndMakeVisible(scroller);
    // Mouse events of the scroller and everything inside it also reach this row.
    scroller->addMouseListener(this, true);
    scroller->setInterceptsMouseClicks(true, true);
    sxSetBounds(*scroller, "40, 0, left + parent.width-80, top + parent.height");
    // Vertical scrolling is off and horizontal on. For a thickness of 0 JUCE takes the default
    // width from the look and feel.
    scroller->setScrollBarsShown(false, true);
    scroller->setScrollBarThickness(0);
    scroller->dragHorizontally = true;
    scroller->callback = this;
    // The background and strip images are added later and would otherwise lie over the segments.
    scroller->setAlwaysOnTop(true);

    strip = new juce::Component();
    // Passing true makes the viewport the strip's owner, so the strip is never deleted directly
    // here.
    scroller->setViewedComponent(strip, true);
    sxSetBounds(*strip, "0, 0, left + " + juce::String(segmentWidth * n) + ", top + parent.height");
    // The scroller moves the strip: a positioner that refers to the strip's
    // own edges would put it back at x 0 after every scroll, so the
    // expression only gives the strip its size.
    sxSetPositioner(*strip, nullptr);
    // Lets a drag that starts on a segment button reach the scroller, which could not follow it
    // otherwise.
    strip->addMouseListener(scroller, true);
    strip->setVisible(true);

    addStripImage(*rootContainer, "scrollSegmentTopStrip", "1, 0, left + parent.width - 2, top + 2");
    addStripImage(*rootContainer, "scrollSegmentBottomStrip", "1, 0 + " + h + ", left + parent.width - 2, top + 2");
    addStripImage(*rootContainer, "scrollSegmentBackground", "1, 0, left + parent.width - 2, top + " + h);

    leftArrow = makeArrow("leftArrowButton", "scrollSegmentLeftArrow");
    rootContainer->addAndMakeVisible(leftArrow);
    sxSetBounds(*leftArrow, "0, 0, left + 30, top + " + h);
    rightArrow = makeArrow("rightArrowButton", "scrollSegmentRightArrow");
    rootContainer->addAndMakeVisible(rightArrow);
    sxSetBounds(*rightArrow, "parent.width-30, 0, left + 30, top + " + h);
    leftArrow->setVisible(false);
    rightArrow->setVisible(false);
    leftArrow->addListener(this);
    rightArrow->addListener(this);

    // Four segments of width 50 start at 0, 50, 100 and 150, which fills the strip's 200 exactly.
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        auto* button = segmentparts::makeButton(i, n, this);
        strip->addAndMakeVisible(button);
        segmentparts::placeButton(*button, { x, 0, segmentWidth, H }, this, buttons, segmentNames[i]);
        x += segmentWidth;
    }

    // Replaces the scroller bounds set above with a box as wide as all segments, centred in the
    // parent. Four segments of 50 in a parent 300 wide give W 200 and a left edge at 150 - 100 =
    // 50.
    if (centred)
    {
        const float W = (float) (segmentWidth * n);
        sxSetBounds(*scroller, juce::String::formatted("(parent.width / 2) - %f, 0, left + %f, top + parent.height",
                                                       W / 2.0f, W));
    }
    if (! buttons.empty())
        setSelectedSegment(0);
}

void SxScrollingSegmentController::setSelectedSegment(int index)
{
    segmentparts::select(getSegmentButton(index), selectedButton);
}

SxSegmentButton* SxScrollingSegmentController::getSegmentButton(int index) const
{
    return segmentparts::buttonAt(buttons, index);
}

void SxScrollingSegmentController::setEnabled(bool shouldBeEnabled)
{
    // Only stores the flag that buttonClicked tests; the component's own JUCE enabled state stays
    // as it is.
    acceptsClicks = shouldBeEnabled;
}

void SxScrollingSegmentController::resized()
{
    juce::Component::resized();
    // A size can be set before the row is built, when there is nothing to lay out yet.
    if (strip == nullptr || scroller == nullptr)
        return;
    const juce::String height(scroller->getHeight());
    // The 60 is the room of two arrows, 30 each. In a row 300 wide a strip of 200 is below 240, so
    // the arrows hide and the scroller is centred at its full 200. In a row 250 wide the limit is
    // 190, so the scroller gets 190 between the arrows.
    if (strip->getWidth() < getWidth() - 60)
    {
        leftArrow->setVisible(false);
        rightArrow->setVisible(false);
        sxSetBounds(*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String(strip->getWidth())
                                   + ", top + " + height);
    }
    else
    {
        const auto area = scroller->getViewArea();
        // Each arrow shows when part of the strip lies beyond its side. A view at x 0 and 190 wide
        // on a strip of 200 shows the right arrow and hides the left one.
        rightArrow->setVisible(area.getX() + area.getWidth() < strip->getWidth());
        leftArrow->setVisible(area.getX() != 0);
        sxSetBounds(*scroller, "30, 0, left + parent.width-60, top + " + height);
    }
}

void SxScrollingSegmentController::buttonClicked(juce::Button* button)
{
    // The arrows report to this listener too. Their names hold no number and would read as index
    // 0, so without this test an arrow click would select the first segment.
    if (! acceptsClicks || button == leftArrow || button == rightArrow)
        return;
    const int index = button->getName().getIntValue();
    segmentparts::select(getSegmentButton(index), selectedButton);
    // The selection is changed before the report, so a callback that asks for the selected button
    // gets the new one.
    if (callback != nullptr)
        callback->segmentChanged(index, asSource());
}
