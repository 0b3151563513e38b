#include "app/VarnMainWindow.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

TEST(MainWindow, OpensWithLimitsAndCloses)
{
    if (!testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto window = std::make_unique<VarnMainWindow>("Varn Pack");
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Varn Pack");

    auto* constrainer = window->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 1024);
    EXPECT_EQ(constrainer->getMinimumHeight(), 660);
    EXPECT_EQ(constrainer->getMaximumWidth(), 15000);
    EXPECT_EQ(constrainer->getMaximumHeight(), 15000);

    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    window.reset();
}
