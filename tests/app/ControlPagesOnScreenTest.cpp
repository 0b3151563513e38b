// Every style's control pages in the main window at its smallest size: each
// page scrolls by the mouse wheel until its last control lies inside the
// visible panel, and a click there reaches that control; no caption of a page
// or of a tool panel is cut off or covered.

#include "AppTestSupport.h"

#include "app/MainLayout.h"
#include "app/AppGlobals.h"
#include "app/VarnMainWindow.h"
#include "layers/Layer.h"
#include "presets/PresetManager.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/lists/SxScroller.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::runUntil;
using apptest::FreshHome;
using apptest::RecordingComponent;
using apptest::TestApplication;

namespace
{
// Counts the presses that reach a component or its children.
struct PressCounter : juce::MouseListener
{
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// The lowest visible control of the page's layout.
juce::Component* lastControl(SxMainTabComponent& page)
{
    juce::Component* last = nullptr;
    auto* controller = page.getController();
    for (int i = 0; i < controller->getNumControls(); ++i)
    {
        auto* control = controller->getControl(i);
        if (control != nullptr && control->isVisible() && control->getAlpha() > 0.0f
            && (last == nullptr || control->getBottom() >= last->getBottom()))
            last = control;
    }
    return last;
}

// The part of the component that is visible on the window's content, in the
// content's coordinates: its bounds cut by every parent up to the content.
juce::Rectangle<int> visibleArea(juce::Component& component, juce::Component& content)
{
    auto area = content.getLocalArea(&component, component.getLocalBounds());
    for (auto* parent = component.getParentComponent(); parent != nullptr && parent != &content;
         parent = parent->getParentComponent())
        area = area.getIntersection(content.getLocalArea(parent, parent->getLocalBounds()));
    return area.getIntersection(content.getLocalBounds());
}

// Where a label draws its text, in the label's parent: the framework's label
// narrows text to at most its own width, and places it by its justification.
juce::Rectangle<int> textArea(const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom(label.getBounds());
    const int text = juce::jmin(area.getWidth(), (int) std::ceil(label.getFont().getStringWidthFloat(label.getText())));
    const auto justification = label.getJustificationType();
    int x = area.getX();
    if (justification.testFlags(juce::Justification::right))
        x = area.getRight() - text;
    else if (justification.testFlags(juce::Justification::horizontallyCentred))
        x = area.getCentreX() - text / 2;
    return { x, area.getY(), text, area.getHeight() };
}

// Every visible caption below root has its text inside its parent and under
// no button drawn over it.
void expectCaptionsClear(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;
        expectCaptionsClear(*child);
        auto* label = dynamic_cast<juce::Label*>(child);
        if (label == nullptr || label->getText().trim().isEmpty())
            continue;
        const auto text = textArea(*label);
        EXPECT_TRUE(root.getLocalBounds().contains(text.withHeight(1)))
            << '"' << label->getText() << "\" is cut off: " << text.toString() << " in " << root.getLocalBounds().toString();
        const int index = root.getIndexOfChildComponent(label);
        for (int i = index + 1; i < root.getNumChildComponents(); ++i)
        {
            auto* above = root.getChildComponent(i);
            // Buttons and tools are opaque where they lie; sliders and
            // labels draw only a part of their bounds.
            EXPECT_FALSE(above->isVisible() && dynamic_cast<juce::Button*>(above) != nullptr
                         && above->getBounds().intersects(text))
                << '"' << label->getText() << "\" lies under " << above->getName() << " at " << above->getBounds().toString();
        }
    }
}

class ControlPagesOnScreen : public apptest::MainWindowFixture
{
protected:
    ControlPagesOnScreen() : MainWindowFixture("control-pages-on-screen") {}

    juce::ComponentPeer& peer() { return *application.mainWindow->getPeer(); }

    juce::Point<float> peerPoint(juce::Point<int> contentPoint)
    {
        return application.mainWindow->getLocalPoint(component, contentPoint).toFloat();
    }

    // One notch of the wheel, down, through the window as the display sends it.
    void wheelDown(juce::Point<int> at)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = -0.25f;
        peer().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, peerPoint(at),
                                juce::Time::currentTimeMillis(), wheel);
    }

    void click(juce::Point<int> at)
    {
        const auto p = peerPoint(at);
        const auto time = juce::Time::currentTimeMillis();
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        peer().handleMouseEvent(type, p, {}, 0.0f, 0.0f, time);
        peer().handleMouseEvent(type, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time + 1);
        peer().handleMouseEvent(type, p, {}, 0.0f, 0.0f, time + 60);
    }

    // Closes whatever the click opened (choosers, menus, call-outs).
    void closeOpenedWindows()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

};
}

TEST_F(ControlPagesOnScreen, EveryPageScrollsToItsLastControlAtTheSmallestWindow)
{
    auto& c = *component;
    auto* window = application.mainWindow.get();
    ASSERT_NE(window, nullptr);
    window->setSize(MainLayout::minimumWidth, MainLayout::minimumHeight);
    ASSERT_TRUE(runUntil([&] { return window->getHeight() == MainLayout::minimumHeight; }));
    c.openTestPhotograph();
    c.enableControls();

    int stylesSeen = 0;
    for (int categoryIndex = 0; categoryIndex < c.categories.size(); ++categoryIndex)
    {
        const auto& category = *c.categories[categoryIndex];
        for (int styleIndex = 0; styleIndex < category.styles.size(); ++styleIndex)
        {
            Layer* style = category.styles[styleIndex];
            SCOPED_TRACE(category.name + " / " + style->getStyleName());
            if (c.getCurrentCategoryIndex() != categoryIndex)
                c.selectCategory(categoryIndex, styleIndex, true);
            else
                c.selectEffect(styleIndex, true);
            ASSERT_TRUE(runUntil([&] { return ! style->getMainTabs().isEmpty(); }));
            ++stylesSeen;
            expectCaptionsClear(*c.subToolInsideControlComponent);

            auto& tabs = *c.mainTabController;
            for (int pageIndex = 0; pageIndex < tabs.getPages().size(); ++pageIndex)
            {
                SCOPED_TRACE("page " + juce::String(pageIndex));
                tabs.selectPage(pageIndex, false);
                auto* page = tabs.getPages()[pageIndex];
                ASSERT_TRUE(runUntil([&] { return page->isShowing(); }));
                page->getController()->getAnimator().cancelAllAnimations(true);
                page->getAnimator().cancelAllAnimations(true);
                auto* last = lastControl(*page);
                ASSERT_NE(last, nullptr);
                expectCaptionsClear(*page->getController());

                // The wheel over the page's middle scrolls it down to its end.
                const auto pageArea = visibleArea(*page, c);
                ASSERT_FALSE(pageArea.isEmpty());
                auto* scroller = page->getScroller();
                for (int notch = 0; notch < 100; ++notch)
                {
                    const int before = scroller->getViewPositionY();
                    wheelDown(pageArea.getCentre());
                    if (scroller->getViewPositionY() == before)
                        break;
                }
                const int end = juce::jmax(0, scroller->getViewedComponent()->getHeight() - scroller->getViewHeight());
                EXPECT_EQ(scroller->getViewPositionY(), end);

                const auto controlArea = c.getLocalArea(last, last->getLocalBounds());
                EXPECT_TRUE(pageArea.contains(controlArea))
                    << last->getName() << " at " << controlArea.toString() << ", page shows " << pageArea.toString();

                PressCounter presses;
                last->addMouseListener(&presses, true);
                click(visibleArea(*last, c).getCentre());
                last->removeMouseListener(&presses);
                EXPECT_EQ(presses.presses, 1) << last->getName();
                closeOpenedWindows();
            }
        }
    }
    EXPECT_EQ(stylesSeen, 61);
}
