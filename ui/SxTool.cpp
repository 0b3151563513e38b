/*
 * Turns clicks on a tool's button into requests for the active tool, and carries out the switch
 * when setActive is called. A click only asks SxToolServices and leaves the tool's own state
 * alone; setActive stores the state, informs the listeners and updates the button and the
 * document. The other helpers turn view events into stroke points and tell one-pointer strokes
 * from pinches for the tools built on this class.
 */
#include "ui/SxTool.h"

#include "ui/SxComponent.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxToolCallback.h"
#include "ui/SxToolServices.h"
#include "ui/SxUpdateComponent.h"

SxTool::SxTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
               const juce::Image& down)
    : juce::ImageButton(juce::String()), normalImage(normal), overImage(over), downImage(down)
{
    optionPanel = new SxComponent("toolUIComponent");
    sxSetBounds(*optionPanel, "0, 0, left + parent.width, top + parent.height");
    setName(name);
    showImages(false);
    addListener(this);
}

SxTool::~SxTool()
{
    deleteAllChildren();
    // The panel is not a child of the button, so the call above does not reach it or the controls
    // put into it.
    optionPanel->deleteAllChildren();
    delete optionPanel;
}

void SxTool::showImages(bool on)
{
    const juce::Colour clear = juce::Colours::transparentBlack;
    if (on)
        setImages(false, true, true, downImage, 1.0f, clear, downImage, 1.0f, clear, downImage, 1.0f, clear, 0.0f);
    else
        setImages(false, true, true, normalImage, 1.0f, clear, overImage, 1.0f, clear, downImage, 1.0f, clear, 0.0f);
}

void SxTool::buttonClicked(juce::Button*)
{
    SxToolServices::get().setActiveTool(active ? nullptr : this);
}

void SxTool::setActive(bool on)
{
    const bool wasOn = active;
    // Stored before the listeners are called, so isActive() already gives them the new state.
    active = on;
    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->toolActivationChanged(this, on);
    showImages(on);
    if (document != nullptr)
    {
        // Switching off a tool that was already off leaves currentTool alone but still resets the
        // cursor.
        if (document->currentTool == this && wasOn && ! on)
            document->currentTool = nullptr;
        if (! on)
            document->setNormalCursor();
    }
}

void SxTool::updateOptionPanel()
{
    for (auto* child : optionPanel->getChildren())
        if (auto* updating = dynamic_cast<SxUpdateComponent*>(child))
            updating->updateFromModel();
}

void SxTool::repaintDocument()
{
    if (document != nullptr)
        document->repaint();
}

SxStrokePoint SxTool::viewPointOf(const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    return SxStrokePoint((float) position.x, (float) position.y);
}

float SxTool::pressureOf(const juce::MouseEvent& event)
{
    return event.pressure > 0.0f ? event.pressure : 1.0f;
}

SxStrokePoint SxTool::toImage(const SxStrokePoint& viewPoint) const
{
    return document != nullptr ? document->viewToImage(viewPoint) : viewPoint;
}

int SxTool::heldPointerCount() const
{
    return document != nullptr ? (int) document->activePointers.size() : 0;
}

bool SxTool::isSinglePointerPress(const juce::MouseEvent& event, bool& pinching)
{
    // The first pointer gives held 1 and starts a stroke; a second gives held 2 and sets pinching.
    // Lifting one brings held back to 1, but pinching still blocks the stroke until the caller
    // clears the flag, which is not done here. Without a document held is 0 and no stroke starts.
    const int held = heldPointerCount();
    if (held == 2)
    {
        pinching = true;
        // The qualified call runs the base handler itself, so an override that calls this method
        // is not entered again.
        SxTool::documentMouseDown(event);
        return false;
    }
    return held == 1 && ! pinching;
}

bool SxTool::isSinglePointerDrag(const juce::MouseEvent& event, bool pinching)
{
    const int held = heldPointerCount();
    if (held == 2)
        SxTool::documentMouseDrag(event);
    return held == 1 && ! pinching;
}
