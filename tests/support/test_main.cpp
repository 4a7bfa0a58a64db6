// Test programs' main: a headless display opened the way the game opens it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless.h"

namespace {

// The games the tests start keep their settings in a folder of the test run's
// own, removed at the end: never in the settings of whoever runs the tests.
std::string configHome;

void RemoveConfigHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
}

class HeadlessDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Headless whether run by CTest or by hand: the dummy display and sound
        // written to /dev/null without waiting (settings already made win).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        setenv("SDL_DISKAUDIODELAY", "0", 0);
        StartHeadless("Zarvell 2");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    char folder[] = "/tmp/zarvell2-test-config-XXXXXX";
    if (mkdtemp(folder) != NULL) {
        // Open to all: some games run as another user (nobody), and find no file there either.
        chmod(folder, 0755);
        configHome = folder;
        setenv("XDG_CONFIG_HOME", folder, 1);
        // The bests too, under the same folder, removed with it.
        setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
        // And the game's own working files: the session's recording.
        setenv("XDG_STATE_HOME", (std::string(folder) + "/state").c_str(), 1);
        atexit(RemoveConfigHome);
    }
    // Death tests start a fresh copy of the program rather than forking one that
    // holds SDL's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::AddGlobalTestEnvironment(new HeadlessDisplay);
    return RUN_ALL_TESTS();
}
