/*
 * Checks which services object SxAppServices::get() returns on a thread that holds a ThreadScope,
 * on one that does not, and after the registration is cleared.
 */
#include "core/SxAppServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class NamedServices : public SxAppServices
{
public:
    explicit NamedServices(juce::String folderName) : name(std::move(folderName)) {}
    juce::String getApplicationFolderName() const override { return name; }

private:
    juce::String name;
};
}

// A worker pinned to its component's services keeps them while another
// component registers and goes away; other threads follow the registration.
TEST(AppServices, AThreadScopeKeepsItsServicesWhateverIsRegistered)
{
    NamedServices own("Own");
    SxAppServices::setInstance(&own);
    std::string seenInside, seenAfter, seenByOtherThread;
    {
        NamedServices later("Later");
        std::thread worker([&] {
            // The scope is taken before the registration changes, so the lookup below must still
            // find own although later is registered by then.
            const SxAppServices::ThreadScope scope(own);
            SxAppServices::setInstance(&later);
            seenInside = SxAppServices::get().getApplicationFolderName().toStdString();
            // This thread starts while the scope is alive but holds none itself, which shows that
            // pinning applies per thread.
            std::thread([&] { seenByOtherThread = SxAppServices::get().getApplicationFolderName().toStdString(); })
                .join();
        });
        worker.join();
        SxAppServices::setInstance(nullptr);
    }
    // With nothing registered the lookup falls back to default services, whose folder name is
    // "Varn Pack".
    std::thread([&] { seenAfter = SxAppServices::get().getApplicationFolderName().toStdString(); }).join();
    EXPECT_EQ(seenInside, "Own");
    EXPECT_EQ(seenByOtherThread, "Later");
    EXPECT_EQ(seenAfter, "Varn Pack");
}
