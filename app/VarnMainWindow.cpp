#include "app/VarnMainWindow.h"

namespace
{
class PlaceholderContent : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff2b2b2b));
    }
};
}

VarnMainWindow::VarnMainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(0xff2b2b2b), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new PlaceholderContent(), false);
    setResizable(true, true);
    setResizeLimits(minimumWidth, minimumHeight, maximumSize, maximumSize);
    centreWithSize(1280, 800);
    setVisible(true);
}

VarnMainWindow::~VarnMainWindow() = default;

void VarnMainWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}
