/*
 * Ties a tool to its options panel and button images; destruction deletes the panel but leaves the
 * tool alone.
 */
#include "ui/lists/SxToolLayoutComponent.h"

#include "ui/SxTool.h"

SxToolLayoutComponent::SxToolLayoutComponent(const juce::String& entryName, juce::Component* options,
                                             SxTool* entryTool)
    : tool(entryTool), optionsComponent(options), name(entryName)
{
    if (tool != nullptr)
    {
        // Copying a juce::Image shares its pixels; createCopy gives the entry its own.
        normalImage = tool->getNormalImage().createCopy();
        overImage = tool->getOverImage().createCopy();
        downImage = tool->getDownImage().createCopy();
    }
}

SxToolLayoutComponent::~SxToolLayoutComponent()
{
    delete optionsComponent;
}
