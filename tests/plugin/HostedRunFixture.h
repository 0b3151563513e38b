#pragma once

#include "PluginTestSupport.h"
#include "SimulatedHost.h"
#include "plugin/PluginsMain.h"

#include <gtest/gtest.h>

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

    // The fake application for this run; modes that end let the clock wait for
    // the process 1 s into the run, those that stay wait for it to be ready.
    void useApplication(const std::string& mode, const std::string& text = "<settings/>")
    {
        plugintest::setFakeApplication(mode, logPath, text);
        if (mode == "stubborn" || mode == "linger")
            services.fakeClock.after(1.0, [this] { plugintest::waitForLogLine(logPath, "ready"); });
        else
            services.fakeClock.after(1.0, [] { plugintest::waitForChildExit(); });
    }

    bool exchangeFileExists(const char* name) const { return plugintest::fileExists(home.exchangeFile(name)); }

    plugintest::ScratchHome home;
    plugintest::TestServices services;
    SimulatedHost host;
    std::string logPath;
};
