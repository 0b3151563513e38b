#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Waits.h"

namespace uitest
{
// A mouse event for calling a component's handlers directly; positions are in
// the event component's coordinates, times in milliseconds.
inline juce::MouseEvent mouseEvent(juce::Component* eventComponent, juce::Point<int> position, juce::int64 timeMs,
                                   juce::Point<int> downPosition, bool buttonDown = true)
{
    const auto mods = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, eventComponent, eventComponent, juce::Time(timeMs),
                            downPosition.toFloat(), juce::Time(0), 1, position != downPosition);
}

// Real mouse input through a window's peer, so the framework dispatches it
// (drag thresholds, button clicks). Positions are in the window's coordinates.
struct PeerMouse
{
    juce::ComponentPeer* peer;
    juce::int64 time = juce::Time::currentTimeMillis();

    explicit PeerMouse(juce::Component& window) : peer(window.getPeer()) {}

    void send(juce::Point<int> p, bool down, int stepMs = 16)
    {
        time += stepMs;
        const auto mods = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        // The framework asks the real pointer where the mouse is.
        juce::Desktop::setMousePosition(peer->localToGlobal(p));
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods, 1.0f, 0.0f, time);
    }
    void move(juce::Point<int> p) { send(p, false); }
    void press(juce::Point<int> p) { send(p, true); }
    void drag(juce::Point<int> p, int stepMs = 16) { send(p, true, stepMs); }
    void release(juce::Point<int> p) { send(p, false); }
};

// A top-level window for tests that need real input dispatch.
struct TestWindow : juce::Component
{
    explicit TestWindow(int width, int height)
    {
        setOpaque(true);
        setBounds(0, 0, width, height);
        addToDesktop(0);
        setVisible(true);
        testsupport::runPendingMessages();
    }
    ~TestWindow() override { deleteAllChildren(); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(52, 52, 52)); }
};
}

#include "ui/SxMainComponentServices.h"

namespace uitest
{
// A stand-in main component with a document view, registered for one test.
struct TestMainServices : SxMainComponentServices
{
    juce::Component main { "main" };
    juce::Component document { "document" };
    juce::Array<juce::Button*> clickedButtons;
    int hideIndicatorCalls = 0;

    TestMainServices()
    {
        main.setBounds(0, 0, 1024, 660);
        main.addAndMakeVisible(document);
        document.setBounds(0, 40, 768, 620);
        SxMainComponentServices::setInstance(this);
    }
    ~TestMainServices() override { SxMainComponentServices::setInstance(nullptr); }

    juce::Component* getMainComponent() override { return &main; }
    juce::Component* getDocumentView() override { return &document; }
    void hideActivityIndicator() override { ++hideIndicatorCalls; }
    void buttonClicked(juce::Button* button) override { clickedButtons.add(button); }
};

inline juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

inline juce::Image solidImage(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    return image;
}
}
