#pragma once

#include "PluginTestSupport.h"
#include "SimulatedHost.h"
#include "plugin/PluginsMain.h"

#include <gtest/gtest.h>

#include <cstdio>

// A simulated host running the plug-in code of the test binary, with a fake
// clock, a scripted window and the fake application in a scratch home.
class HostedRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services.applicationPath = plugintest::fakeApplicationPath();
        host.useEntry(&PluginMain);
        logPath = home.path() + "/app.log";
    }

    // A width x height image of planes 8-bit samples in a fixed pattern.
    static plugintest::Bytes pattern(int width, int height, int planes)
    {
        plugintest::Bytes pixels((size_t) width * height * planes);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (uint8_t) (i * 37 + 11);
        return pixels;
    }

    static plugintest::Bytes inverted(plugintest::Bytes bytes)
    {
        for (auto& b : bytes)
            b = (uint8_t) (255 - b);
        return bytes;
    }

    // The fake application for this run. It starts 0.3 s into the run and
    // waits at its gate, so that the first test whether it runs (0.5 s) sees
    // it; at 1 s the gate opens and the clock waits until the application has
    // ended, or is ready when it stays. Without a launch nothing is waited for.
    void useApplication(const std::string& mode, const std::string& text = "<settings/>", bool launches = true)
    {
        std::remove(logPath.c_str());
        std::remove(gatePath().c_str());
        plugintest::setFakeApplication(mode, logPath, text, gatePath());
        if (!launches)
            return;
        services.fakeClock.after(0.45, [this] { plugintest::waitForLogLine(logPath, "waiting"); });
        services.fakeClock.after(1.0, [this, mode] {
            plugintest::writeFile(gatePath(), {});
            if (mode == "stubborn" || mode == "linger")
                plugintest::waitForLogLine(logPath, "ready");
            else
                plugintest::waitForChildExit();
        });
    }

    std::string gatePath() const { return home.path() + "/gate"; }

    bool exchangeFileExists(const char* name) const { return plugintest::fileExists(home.exchangeFile(name)); }

    plugintest::ScratchHome home;
    plugintest::TestServices services;
    SimulatedHost host;
    std::string logPath;
};
