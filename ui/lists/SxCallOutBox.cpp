/*
 * Places a bubble beside its target, draws it and closes it. updatePosition stores the two areas
 * and placeAgainst picks a side, setting the bounds and the arrow tip from which refreshPath
 * builds the outline used for both painting and hit testing. Closing by an outside click only
 * hides the box; the visibility watcher then calls dismiss, which Escape calls directly. Since
 * dismiss may end with the owner deleting the box, callers must not touch members afterwards.
 */
#include "ui/lists/SxCallOutBox.h"

#include "ui/SxMainComponentServices.h"

namespace
{
// The least margin around the content; getBorderSize widens it for an arrow longer than 20.
constexpr int kBorderSize = 20;
constexpr float kCornerSize = 9.0f;
constexpr float kContentGap = 4.5f;
// Posted by inputAttemptWhenModal and answered in handleCommandMessage.
constexpr int kHideCommandId = 0x5378c0b1;
}

SxCallOutBox::SxCallOutBox(juce::Component& c, juce::Rectangle<int> area, juce::Component* parent, bool vertical)
    : juce::CallOutBox(c, area, parent), juce::ComponentMovementWatcher(this), verticalOnly(vertical), content(c)
{
    // The framework placed, showed and (without a parent) put the box on the
    // desktop; its placement is not virtual, so the box is placed again by its
    // own rules against the same available area.
    juce::Rectangle<int> available = area;
    if (parent != nullptr)
        available = parent->getLocalBounds();
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(area))
        available = display->userArea;
    updatePosition(area, available);
    setVisible(true); // the framework leaves a desktop box hidden
    // Starts the 200 ms during which inputAttemptWhenModal ignores clicks on the target.
    creationTime = juce::Time::getCurrentTime();
}

SxCallOutBox::~SxCallOutBox()
{
    // The content belongs to the owner: hand it back untouched.
    if (content.getParentComponent() == this)
        removeChildComponent(&content);
}

int SxCallOutBox::getBorderSize() const
{
    return juce::jmax(kBorderSize, (int) arrowSize);
}

void SxCallOutBox::setArrowSize(float newSize)
{
    juce::CallOutBox::setArrowSize(newSize);
    // getBorderSize, placeAgainst and refreshPath read this copy, so it must follow the
    // framework's value.
    arrowSize = newSize;
    refreshPath();
}

void SxCallOutBox::updatePosition(const juce::Rectangle<int>& newTargetArea,
                                  const juce::Rectangle<int>& newAvailableArea)
{
    targetArea = newTargetArea;
    availableArea = newAvailableArea;
    if (verticalOnly)
        placeAgainst({ bottomSide, topSide });
    else
        placeAgainst({ bottomSide, rightSide, leftSide, topSide });
}

void SxCallOutBox::refreshPosition()
{
    updatePosition(targetArea, availableArea);
}

// Example: content 200 x 100, arrow 16, target x 280 to 320 and y 20 to 50, available area 800 x
// 600 from the origin. The box is 240 x 140. Below the target its centre lies at y 50 + 70 - 4 =
// 116, scoring 66. Above it would need y -46, is pushed to 70 and scores 50 + 1000, so below wins.
void SxCallOutBox::placeAgainst(std::initializer_list<Side> sides)
{
    const int border = getBorderSize();
    juce::Rectangle<int> newBounds(content.getWidth() + border * 2, content.getHeight() + border * 2);
    const int hw = newBounds.getWidth() / 2;
    const int hh = newBounds.getHeight() / 2;
    // How far the box may slide along the target's edge, keeping the arrow two borders away from
    // the box's ends.
    const float hwReduced = (float) (hw - border * 2);
    const float hhReduced = (float) (hh - border * 2);
    const float arrowIndent = (float) border - arrowSize;

    const juce::Point<float> targets[4] = { { (float) targetArea.getCentreX(), (float) targetArea.getBottom() },
                                            { (float) targetArea.getRight(), (float) targetArea.getCentreY() },
                                            { (float) targetArea.getX(), (float) targetArea.getCentreY() },
                                            { (float) targetArea.getCentreX(), (float) targetArea.getY() } };
    // The box centres that put the arrow tip on each target, the box lying on
    // the far side of the target.
    const juce::Line<float> lines[4] = {
        { targets[0].translated(-hwReduced, (float) hh - arrowIndent), targets[0].translated(hwReduced, (float) hh - arrowIndent) },
        { targets[1].translated((float) hw - arrowIndent, -hhReduced), targets[1].translated((float) hw - arrowIndent, hhReduced) },
        { targets[2].translated(-((float) hw - arrowIndent), -hhReduced), targets[2].translated(-((float) hw - arrowIndent), hhReduced) },
        { targets[3].translated(-hwReduced, -((float) hh - arrowIndent)), targets[3].translated(hwReduced, -((float) hh - arrowIndent)) }
    };

    // Centres within this area keep the whole box inside the available area.
    const auto centreArea = availableArea.reduced(hw, hh).toFloat();
    const auto targetCentre = targetArea.getCentre().toFloat();
    float nearest = 1.0e9f;
    for (const Side side : sides)
    {
        const juce::Line<float> constrained(centreArea.getConstrainedPoint(lines[side].getStart()),
                                            centreArea.getConstrainedPoint(lines[side].getEnd()));
        const auto centre = constrained.findNearestPointTo(targetCentre);
        float score = centre.getDistanceFrom(targets[side]);
        // A side whose ideal centres all fall outside the area needs the box pushed out of place,
        // so it wins only when no side fits better.
        if (! centreArea.intersects(lines[side]))
            score += 1000.0f;
        if (score < nearest)
        {
            nearest = score;
            targetPoint = targets[side];
            newBounds.setPosition((int) (centre.x - (float) hw), (int) (centre.y - (float) hh));
        }
    }
    setBounds(newBounds);
    // setBounds calls neither moved nor resized when the bounds stay equal, yet the arrow tip may
    // have changed.
    refreshPath();
}

void SxCallOutBox::refreshPath()
{
    repaint();
    outline.clear();
    const auto body = content.getBounds().toFloat().expanded(kContentGap, kContentGap);
    // The tip is held in parent coordinates, so the box position is subtracted to make it local.
    if (arrowSize > 0.0f)
        outline.addBubble(body, getLocalBounds().toFloat(), targetPoint - getPosition().toFloat(), kCornerSize,
                          arrowSize * 0.7f);
    else
        outline.addRoundedRectangle(body, kCornerSize);
}

void SxCallOutBox::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour::greyLevel(0.23f).withAlpha(fillAlpha));
    g.fillPath(outline);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.strokePath(outline, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxCallOutBox::resized()
{
    const int border = getBorderSize();
    content.setTopLeftPosition(border, border);
    refreshPath();
}

void SxCallOutBox::moved()
{
    // The tip must stay on the target: a box moved 10 right needs its local tip 10 further left.
    refreshPath();
}

void SxCallOutBox::childBoundsChanged(juce::Component*)
{
    // A resized content gets a box of matching size. The move made by resized also arrives here,
    // and this settles once the content sits at the border.
    refreshPosition();
}

bool SxCallOutBox::hitTest(int x, int y)
{
    // Clicks in the margin around the bubble count as outside the box.
    return outline.contains((float) x, (float) y);
}

void SxCallOutBox::inputAttemptWhenModal()
{
    // Converted to parent coordinates, to match targetArea.
    const auto mouse = getMouseXYRelative() + getPosition();
    if (targetArea.contains(mouse))
    {
        // A click on the control that opened the box closes it later, so that
        // the same click does not open it again at once.
        if ((juce::Time::getCurrentTime() - creationTime).inMilliseconds() > 200)
            postCommandMessage(kHideCommandId);
    }
    else
    {
        exitModalState(0);
        // Hiding triggers componentVisibilityChanged and so dismiss, which may delete the box; it
        // has to come last.
        setVisible(false);
    }
}

void SxCallOutBox::handleCommandMessage(int commandId)
{
    juce::CallOutBox::handleCommandMessage(commandId);
    if (commandId == kHideCommandId)
    {
        exitModalState(0);
        setVisible(false);
    }
}

bool SxCallOutBox::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // The box may be gone after this; returning true uses no member and consumes the key.
        dismiss();
        return true;
    }
    return false;
}

bool SxCallOutBox::canModalEventBeSentToComponent(const juce::Component* target)
{
    // The null test keeps a missing document view from matching a null target.
    return passThrough && target != nullptr && target == SxMainComponentServices::get().getDocumentView();
}

void SxCallOutBox::componentVisibilityChanged()
{
    // Also true when a parent is hidden. The dismissed flag stops the setVisible call in dismiss
    // from starting a second dismissal.
    if (! isShowing() && ! dismissed)
        dismiss();
}

void SxCallOutBox::dismiss()
{
    dismissed = true;
    auto& services = SxMainComponentServices::get();
    // While quitting, neither the overlay nor the callback is touched.
    if (services.isQuitting())
        return;
    // An int thrown while ending the overlay does not prevent the hiding and the report.
    try
    {
        services.dismissModalOverlay(this);
    }
    catch (int)
    {
    }
    setVisible(false);
    // The owner may delete the box inside the report: nothing follows it.
    auto* told = callback;
    // Cleared before the call, so a repeated dismiss reports nothing.
    callback = nullptr;
    if (told != nullptr)
        told->controlChanged(this);
}
