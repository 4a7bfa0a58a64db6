// The gamepad read as keys: the directional pad, the left stick and its dead zone, the buttons, and a pad's own layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/pad.h"
#include "engine/zvengine.h"
#include "fake_pad.h"
#include "keys.h"

namespace {

const int LEFT = SDLK_LEFT, RIGHT = SDLK_RIGHT, UP = SDLK_UP, DOWN = SDLK_DOWN, RETURN = SDLK_RETURN, P = SDLK_p;

// Every key the game reads, and one it does not: the pad must stand for the right ones only.
const int KEYS[] = {LEFT, RIGHT, UP, DOWN, RETURN, P, SDLK_ESCAPE, SDLK_c, SDLK_m, SDLK_SPACE};

// The shape of the Xbox-style pad as SDL presents it on Linux: the left stick
// on axes 0 and 1, a trigger, the right stick, the other trigger; A B X Y, the
// shoulders, back, start, the guide button and the two stick clicks; the
// directional pad as hat 0.
const int AXES = 6, BUTTONS = 11, HATS = 1;

// One row: the pad's controls set so, and the keys it then holds.
struct PadRow
{
    const char* what;
    std::vector<std::pair<int, Sint16>> axes;  // (axis, value); the others centred
    Uint8 hat;
    std::vector<int> buttons;                  // held; the others up
    std::set<int> keys;
};

// A FIFO can carry only what classic SDL 1.2 takes a FIFO to have: 2 axes, 2
// buttons, no hat.
bool FifoCarries(const PadRow& row)
{
    if (row.hat != SDL_HAT_CENTERED)
        return false;
    for (const auto& axis : row.axes)
        if (axis.first >= 2)
            return false;
    for (int button : row.buttons)
        if (button >= 2)
            return false;
    return true;
}

// Sets each row on the pad and checks what CheckKey reports of every key.
// Rows a FIFO cannot carry are left out on classic SDL 1.2. Returns the rows run.
int RunRows(FakePad& pad, const std::vector<PadRow>& rows)
{
    int run = 0;
    for (const PadRow& row : rows) {
        if (FakePad::OnClassicSdl() && !FifoCarries(row))
            continue;
        run++;
        pad.Release();
        for (const auto& axis : row.axes)
            pad.Axis(axis.first, axis.second);
        if (row.hat != SDL_HAT_CENTERED)
            pad.Hat(row.hat);
        for (int button : row.buttons)
            pad.Button(button, true);
        for (int key : KEYS)
            EXPECT_EQ(CheckKey(key), row.keys.count(key) == 1) << row.what << ": key " << SDL_GetKeyName((SDLKey)key);
    }
    pad.Release();
    EXPECT_TRUE(pad.Error().empty()) << pad.Error();
    return run;
}

class Pad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseAllKeys();
        for (const char* name : {"SDL12COMPAT_USE_GAME_CONTROLLERS", "ZARVELL2_PAD_BUTTONS"}) {
            const char* value = getenv(name);
            saved.push_back({name, value ? value : ""});
            had.push_back(value != NULL);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < saved.size(); i++) {
            if (had[i])
                setenv(saved[i].first.c_str(), saved[i].second.c_str(), 1);
            else
                unsetenv(saved[i].first.c_str());
        }
        ReleaseAllKeys();
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<bool> had;
};

const Sint16 FULL = 32767, FULL_BACK = -32768;
const Sint16 EDGE = ZVE_PAD_DEAD_ZONE;  // still inside the dead zone

TEST_F(Pad, TheDirectionalPadAndTheLeftStickAreTheArrowsAndTheButtonsJumpAndStart)
{
    FakePad pad(AXES, BUTTONS, HATS);
    ASSERT_TRUE(pad.Error().empty()) << pad.Error();
    const std::vector<PadRow> rows = {
        {"nothing", {}, SDL_HAT_CENTERED, {}, {}},
        {"pad up", {}, SDL_HAT_UP, {}, {UP}},
        {"pad right", {}, SDL_HAT_RIGHT, {}, {RIGHT}},
        {"pad down", {}, SDL_HAT_DOWN, {}, {DOWN}},
        {"pad left", {}, SDL_HAT_LEFT, {}, {LEFT}},
        {"pad up and right", {}, SDL_HAT_RIGHTUP, {}, {UP, RIGHT}},
        {"pad down and left", {}, SDL_HAT_LEFTDOWN, {}, {DOWN, LEFT}},
        {"stick right", {{0, FULL}}, SDL_HAT_CENTERED, {}, {RIGHT}},
        {"stick left", {{0, FULL_BACK}}, SDL_HAT_CENTERED, {}, {LEFT}},
        {"stick up", {{1, FULL_BACK}}, SDL_HAT_CENTERED, {}, {UP}},
        {"stick down", {{1, FULL}}, SDL_HAT_CENTERED, {}, {DOWN}},
        {"stick up and right", {{0, 20000}, {1, -20000}}, SDL_HAT_CENTERED, {}, {RIGHT, UP}},
        {"stick right, at the dead zone's edge", {{0, EDGE}}, SDL_HAT_CENTERED, {}, {}},
        {"stick right, just past it", {{0, EDGE + 1}}, SDL_HAT_CENTERED, {}, {RIGHT}},
        {"stick left, at the dead zone's edge", {{0, -EDGE}}, SDL_HAT_CENTERED, {}, {}},
        {"stick left, just past it", {{0, -EDGE - 1}}, SDL_HAT_CENTERED, {}, {LEFT}},
        {"stick up, at the dead zone's edge", {{1, -EDGE}}, SDL_HAT_CENTERED, {}, {}},
        {"stick down, just past it", {{1, EDGE + 1}}, SDL_HAT_CENTERED, {}, {DOWN}},
        {"a small tilt up and right", {{0, 8000}, {1, -8000}}, SDL_HAT_CENTERED, {}, {}},
        {"bottom face button", {}, SDL_HAT_CENTERED, {0}, {UP}},
        {"start", {}, SDL_HAT_CENTERED, {7}, {RETURN, P}},
        {"the other face buttons", {}, SDL_HAT_CENTERED, {1, 2, 3}, {}},
        {"shoulders, back, guide, stick clicks", {}, SDL_HAT_CENTERED, {4, 5, 6, 8, 9, 10}, {}},
        {"the right stick and the triggers", {{2, FULL}, {3, FULL_BACK}, {4, FULL}, {5, FULL}}, SDL_HAT_CENTERED, {}, {}},
        {"every button: nothing stands for Escape", {}, SDL_HAT_CENTERED, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {UP, RETURN, P}},
        {"pad left, stick right", {{0, FULL}}, SDL_HAT_LEFT, {}, {LEFT, RIGHT}},
        {"stick right, jump, start", {{0, FULL}}, SDL_HAT_CENTERED, {0, 7}, {RIGHT, UP, RETURN, P}},
    };
    EXPECT_GT(RunRows(pad, rows), 0);
}

TEST_F(Pad, AsGameControllersTheDirectionalPadIsFourButtonsAndStartIsButtonSix)
{
    if (FakePad::OnClassicSdl())
        GTEST_SKIP() << "only sdl12-compat presents pads as game controllers";
    // sdl12-compat's setting: buttons in the game-controller order (A B X Y,
    // back, guide, start, the stick clicks, the shoulders, then the directional
    // pad: up, down, left, right) and no hat.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
    FakePad pad(AXES, 15, 0);
    ASSERT_TRUE(pad.Error().empty()) << pad.Error();
    const std::vector<PadRow> rows = {
        {"nothing", {}, SDL_HAT_CENTERED, {}, {}},
        {"pad up", {}, SDL_HAT_CENTERED, {11}, {UP}},
        {"pad down", {}, SDL_HAT_CENTERED, {12}, {DOWN}},
        {"pad left", {}, SDL_HAT_CENTERED, {13}, {LEFT}},
        {"pad right", {}, SDL_HAT_CENTERED, {14}, {RIGHT}},
        {"stick right", {{0, FULL}}, SDL_HAT_CENTERED, {}, {RIGHT}},
        {"stick up", {{1, FULL_BACK}}, SDL_HAT_CENTERED, {}, {UP}},
        {"a small tilt left", {{0, -8000}}, SDL_HAT_CENTERED, {}, {}},
        {"bottom face button", {}, SDL_HAT_CENTERED, {0}, {UP}},
        {"start", {}, SDL_HAT_CENTERED, {6}, {RETURN, P}},
        {"left stick click, where raw pads have start", {}, SDL_HAT_CENTERED, {7}, {}},
        {"the other buttons", {}, SDL_HAT_CENTERED, {1, 2, 3, 4, 5, 8, 9, 10}, {}},
    };
    EXPECT_EQ(RunRows(pad, rows), (int)rows.size());
}

// ZARVELL2_PAD_BUTTONS chooses the jump and start buttons; a setting that is
// not two button numbers is reported and the usual two stay.
struct ButtonSetting
{
    const char* setting;
    int jump, start;
    bool reported;
};

TEST_F(Pad, ThePlayerChoosesTheJumpAndStartButtons)
{
    const ButtonSetting settings[] = {
        {"1,0", 1, 0, false},
        {"0,1", 0, 1, false},
        {"3,9", 3, 9, false},
        {"7", 0, 7, true},
        {"a,b", 0, 7, true},
        {"1,0,2", 0, 7, true},
        {"-1,7", 0, 7, true},
        {"1,256", 0, 7, true},
        {"1, 0x", 0, 7, true},
        {"", 0, 7, true},
    };
    for (const ButtonSetting& s : settings) {
        setenv("ZARVELL2_PAD_BUTTONS", s.setting, 1);
        ::testing::internal::CaptureStderr();
        FakePad pad(AXES, 12, HATS);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(pad.Error().empty()) << pad.Error();
        EXPECT_EQ(said.find("ZARVELL2_PAD_BUTTONS") != std::string::npos, s.reported) << s.setting << ": " << said;
        std::vector<PadRow> rows;
        for (int button = 0; button < 12; button++) {
            std::set<int> keys;
            if (button == s.jump)
                keys.insert(UP);
            if (button == s.start)
                keys = {RETURN, P};
            if (button == s.jump && button == s.start)
                keys = {UP, RETURN, P};
            rows.push_back({s.setting, {}, SDL_HAT_CENTERED, {button}, keys});
        }
        EXPECT_GT(RunRows(pad, rows), 0) << s.setting;
    }
}

TEST_F(Pad, ButtonsAndAxesThePadLacksReadAsNotHeld)
{
    // A pad with one axis, one button and no hat (on classic SDL 1.2, the
    // FIFO's 2 axes and 2 buttons): no directional pad, no start; then a jump
    // and start beyond its buttons.
    for (const char* setting : {(const char*)nullptr, "5,6"}) {
        if (setting)
            setenv("ZARVELL2_PAD_BUTTONS", setting, 1);
        FakePad pad(1, 1, 0);
        ASSERT_TRUE(pad.Error().empty()) << pad.Error();
        std::set<int> button0;
        if (!setting)
            button0 = {UP};
        const std::vector<PadRow> rows = {
            {"nothing", {}, SDL_HAT_CENTERED, {}, {}},
            {"its stick right", {{0, FULL}}, SDL_HAT_CENTERED, {}, {RIGHT}},
            {"its button", {}, SDL_HAT_CENTERED, {0}, button0},
            {"a second button", {}, SDL_HAT_CENTERED, {1}, {}},
        };
        EXPECT_EQ(RunRows(pad, rows), (int)rows.size());
    }
}

TEST_F(Pad, ThePadAndTheKeyboardAddUp)
{
    FakePad pad(AXES, BUTTONS, HATS);
    ASSERT_TRUE(pad.Error().empty()) << pad.Error();
    HoldKey(SDLK_LEFT);
    pad.Button(0, true);
    EXPECT_TRUE(CheckKey(SDLK_LEFT)) << "the keyboard's left";
    EXPECT_TRUE(CheckKey(SDLK_UP)) << "the pad's jump";
    EXPECT_FALSE(CheckKey(SDLK_RIGHT));
    pad.Button(0, false);
    EXPECT_FALSE(CheckKey(SDLK_UP)) << "let go on the pad: up at once";
    EXPECT_TRUE(CheckKey(SDLK_LEFT));
    ReleaseKey(SDLK_LEFT);
    EXPECT_FALSE(CheckKey(SDLK_LEFT));
}

TEST_F(Pad, ThePadQueuesNoEvents)
{
    FakePad pad(AXES, BUTTONS, HATS);
    ASSERT_TRUE(pad.Error().empty()) << pad.Error();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    for (int round = 0; round < 3; round++) {
        pad.Axis(0, round % 2 ? FULL : FULL_BACK);
        pad.Button(0, round % 2 == 0);
        pad.Hat(round % 2 ? SDL_HAT_UP : SDL_HAT_CENTERED);
        CheckKey(SDLK_UP);
        SDL_PumpEvents();
    }
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_JOYEVENTMASK), 0);
    pad.Release();
}

TEST_F(Pad, WithoutAPadNothingIsHeldAndTheJoystickSubsystemIsStopped)
{
    {
        FakePad pad(AXES, BUTTONS, HATS);
        ASSERT_TRUE(pad.Error().empty()) << pad.Error();
        EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
        pad.Button(7, true);
        pad.Button(0, true);
        pad.Axis(0, FULL);
        EXPECT_TRUE(zve_PadHolds(SDLK_UP));
    }
    // Unplugged; the engine opens again as at start-up and finds no pad.
    zve_OpenPad();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    for (int key : KEYS)
        EXPECT_FALSE(zve_PadHolds(key)) << key;
    zve_ClosePad();
    zve_ClosePad();  // twice is harmless
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

}  // namespace
