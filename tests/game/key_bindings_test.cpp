// Keys given by the player: the inputs answer to their new keys alone, a demo keeps the inputs, and the key set-up screen.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/keys.h"
#include "desktop/pad.h"
#include "engine/text.h"
#include "fake_clock.h"
#include "fake_pad.h"
#include "files.h"
#include "game/bestsplay.h"
#include "game/bestsscreen.h"
#include "game/keysetup.h"
#include "game/replay.h"
#include "game/settingsplay.h"
#include "game/zarvell2.h"
#include "level_fixture.h"
#include "player/settings.h"

namespace {

// Level play with keys given by the player; the defaults again afterwards.
class GivenKeys : public LevelPlay
{
protected:
    void SetUp() override
    {
        LevelPlay::SetUp();
        zve_DefaultKeys();
    }
    void TearDown() override
    {
        zve_DefaultKeys();
        settingsPath[0] = '\0';
        settingsSaveable = false;
        LevelPlay::TearDown();
    }

    void World()
    {
        FreshWorld();
        PutPlatform(0, 400, "ground.png");
        PutPlayer(350);
    }

    // Gives an input (by its default key) its keys, as the settings file would.
    static void Give(int input, int first, int second = 0)
    {
        zve_inputKeys[zve_InputOf(input)][0] = first;
        zve_inputKeys[zve_InputOf(input)][1] = second;
    }
};

// With these keys given, holding that key for five frames walks and jumps (or not).
TEST_F(GivenKeys, EachInputAnswersToItsGivenKeysAlone)
{
    const struct
    {
        const char* what;
        int walkRight, walkRight2, jump;
        int held;
        bool walks, jumps;
    } rows[] = {
        {"defaults: right walks", SDLK_RIGHT, 0, SDLK_UP, SDLK_RIGHT, true, false},
        {"defaults: up jumps", SDLK_RIGHT, 0, SDLK_UP, SDLK_UP, false, true},
        {"d given: d walks", SDLK_d, 0, SDLK_SPACE, SDLK_d, true, false},
        {"d given: right no longer walks", SDLK_d, 0, SDLK_SPACE, SDLK_RIGHT, false, false},
        {"space given: space jumps", SDLK_d, 0, SDLK_SPACE, SDLK_SPACE, false, true},
        {"space given: up no longer jumps", SDLK_d, 0, SDLK_SPACE, SDLK_UP, false, false},
        {"two keys: the first walks", SDLK_d, SDLK_RIGHT, SDLK_UP, SDLK_d, true, false},
        {"two keys: the second walks", SDLK_d, SDLK_RIGHT, SDLK_UP, SDLK_RIGHT, true, false},
        {"a key given away: up walks right", SDLK_UP, 0, SDLK_SPACE, SDLK_UP, true, false},
    };
    for (const auto& row : rows) {
        World();
        Give(SDLK_RIGHT, row.walkRight, row.walkRight2);
        Give(SDLK_UP, row.jump);
        for (int frame = 0; frame < 5; frame++)
            Frame({row.held});
        EXPECT_EQ(location > 0, row.walks) << row.what;
        EXPECT_EQ(player.GetY() < 350, row.jumps) << row.what;
    }
}

// A run recorded with other keys holds the inputs: it replays frame for frame
// with the default keys, and with the keys it was played with held all along.
TEST_F(GivenKeys, ADemoRecordedWithGivenKeysReplaysWithTheDefaults)
{
    const struct { int frame; std::vector<int> keys; } rows[] = {
        {0, {SDLK_d}}, {4, {SDLK_d, SDLK_SPACE}}, {7, {}}, {12, {SDLK_a}}, {16, {SDLK_SPACE}}, {18, {}},
    };
    const int FRAMES = 30;
    const std::string path = "/tmp/zarvell2-keys-demo-" + std::to_string(getpid()) + ".demo";
    static bool ended;
    ended = false;
    zve_demoEnded = [] { ended = true; };
    auto state = [] {
        return std::to_string(location) + " " + std::to_string(player.GetY()) + (jumping ? " jumping" : "") +
               (falling ? " falling" : "");
    };

    Give(SDLK_RIGHT, SDLK_d);
    Give(SDLK_LEFT, SDLK_a);
    Give(SDLK_UP, SDLK_SPACE);
    World();
    std::vector<std::string> recorded;
    zve_RecordDemo(path.c_str(), "test", 0, 1);
    size_t next = 0;
    std::vector<int> held;
    for (int frame = 0; frame < FRAMES; frame++) {
        if (next < sizeof rows / sizeof rows[0] && rows[next].frame == frame)
            held = rows[next++].keys;
        HoldOnly({});
        for (int key : held)
            HoldKey(key);
        MainLoop();
        recorded.push_back(state());
    }
    zve_FinishDemo();
    ReleaseAllKeys();
    ASSERT_NE(recorded.back(), recorded.front()) << "the run walked and jumped";

    zve_DefaultKeys();
    World();
    HoldOnly({SDLK_d, SDLK_SPACE, SDLK_LEFT});
    ASSERT_TRUE(zve_LoadDemo(path.c_str()));
    zve_PlayDemo(true);
    for (int frame = 0; frame < FRAMES && !ended; frame++) {
        MainLoop();
        EXPECT_EQ(state(), recorded[frame]) << "frame " << frame;
    }
    zve_FinishDemo();
    zve_demoEnded = NULL;
    unlink(path.c_str());
}

// The key set-up, driven by key presses: what each press makes of the keys,
// the line the screen shows, and the file saved.
// --keys: every setting in effect, the command line's over the file's, and
// the names a key may have, each of them one that the file reads.
TEST_F(GivenKeys, TheSettingsListShowsEverySettingInEffectAndEveryKeyName)
{
    const std::string file = folder.Path() + "/settings.conf";
    const std::string full = "jump = space or up # two\nspeed = 70\ntimer = on\ndisplay = window\nscale = 2\npad_jump = 3\n";
    struct Case
    {
        const char* what;
        std::string text;                 // the file; empty: none
        std::function<void()> commandLine;
        std::vector<std::string> lines;   // lines the list must hold
    };
    const Case cases[] = {
        {"the file's settings", full, [] {},
         {"Settings in effect, from FILE:", "  jump               space or up", "  pad: jump          button 3",
          "  pad: start         button 7 (the pad's own)", "  display            window",
          "  window size        2: 1280x960", "  speed              70 %", "  timer              on"}},
        {"--scale 3 --speed 90 over the file", full,
         [] {
             windowed = windowChosen = scaleChosen = true;
             zve_windowScale = 3;
             speedOption = gameSpeed = 90;
         },
         {"  display            window (from the command line)",
          "  window size        3: 1920x1440 (from the command line)", "  speed              90 % (from the command line)",
          "  timer              on"}},
        {"no file", "", [] {},
         {"Settings in effect: the defaults (there is no FILE yet)", "  jump               up",
          "  pad: jump          button 0 (the pad's own)", "  display            full screen",
          "  window size        0: the largest whole multiple of 640x480 that fits", "  speed              100 %",
          "  timer              off"}},
    };
    std::string list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(file.c_str());
        if (!c.text.empty())
            WriteText(file, c.text);
        windowed = windowChosen = scaleChosen = timerShown = false;
        zve_windowScale = 0;
        speedOption = 0;
        gameSpeed = FULL_SPEED;
        settingsFile = file.c_str();
        StartPlayerSettings();
        c.commandLine();
        char* text = NULL;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        ASSERT_NE(out, nullptr);
        PrintKeys(out);
        fclose(out);
        list.assign(text, size);
        free(text);
        for (size_t at; (at = list.find(file)) != std::string::npos;)
            list.replace(at, file.size(), "FILE");
        std::vector<std::string> lines;
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (const std::string& want : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want << "\n" << list;
    }
    settingsFile = NULL;
    windowed = windowChosen = scaleChosen = timerShown = false;
    zve_windowScale = 0;
    speedOption = 0;
    gameSpeed = FULL_SPEED;
    zve_SetPadButtons(SETTINGS_UNSET, SETTINGS_UNSET);

    // The names: after their heading, a line of characters, then items
    // separated by ", ": a name, or a range "FIRST to LAST" of key codes.
    size_t at = list.find("Names a key may have in the settings file");
    ASSERT_NE(at, std::string::npos) << list;
    std::istringstream names(list.substr(list.find('\n', at) + 1));
    std::string characters;
    std::getline(names, characters);
    std::vector<std::string> items;
    std::vector<std::pair<int, int>> ranges;
    for (std::string line; std::getline(names, line) && line.rfind("  (", 0) != 0;) {
        ASSERT_LE(line.size(), 80u) << line;
        line = line.substr(2);
        if (!line.empty() && line.back() == ',')
            line.pop_back();
        for (size_t from = 0; from <= line.size();) {
            size_t comma = line.find(", ", from);
            std::string item = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            from = comma == std::string::npos ? line.size() + 1 : comma + 2;
            size_t to = item.find(" to ");
            if (to == std::string::npos) {
                items.push_back(item);
                EXPECT_NE(zve_KeyByName(item.c_str()), 0) << "'" << item << "'";
                continue;
            }
            std::string last = item.substr(to + 4);
            last = last.substr(0, last.find(" ("));
            ranges.push_back({zve_KeyByName(item.substr(0, to).c_str()), zve_KeyByName(last.c_str())});
            EXPECT_NE(ranges.back().first, 0) << item;
            EXPECT_GT(ranges.back().second, ranges.back().first) << item;
        }
    }
    // Every key but escape is there, and escape is not.
    for (int key = 1; key < SDLK_LAST; key++) {
        const char* name = zve_KeyName(key);
        if (name == NULL)
            continue;
        bool listed = std::find(items.begin(), items.end(), name) != items.end() ||
                      (strlen(name) == 1 && characters.find(std::string(" ") + name) != std::string::npos);
        for (auto& [first, last] : ranges)
            listed = listed || (key >= first && key <= last);
        EXPECT_EQ(listed, key != SDLK_ESCAPE) << name;
    }
}

class KeySetupScreen : public GivenKeys
{
protected:
    static void Push(int key)
    {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = (SDLKey)key;
        SDL_PushEvent(&event);
    }

    void Press(int key)
    {
        Push(key);
        KeySetup();
    }

    static std::string Keys(int input)
    {
        static Settings s;
        memcpy(s.key, zve_inputKeys, sizeof s.key);
        char text[500];
        KeysText(s, zve_InputOf(input), text, sizeof text);
        return text;
    }
};

TEST_F(KeySetupScreen, PressesSetSwapAndClearKeysAndEachChangeIsSaved)
{
    const std::string file = folder.Path() + "/config/settings.conf";
    snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
    settingsSaveable = true;
    OpenKeySetup();
    ASSERT_EQ(mode, MODE_KEYS);
    // The lines: walk left, walk right, jump, end a jump, pause, music off,
    // harmless shellers, start, the pad's jump and start, the defaults, back.
    const struct
    {
        const char* what;
        std::vector<int> presses;
        int input;
        std::string keys;       // the input's keys after the presses
        int other;
        std::string otherKeys;  // another input's
    } steps[] = {
        {"down twice to jump, Enter, space", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_SPACE}, SDLK_UP, "space",
         SDLK_RIGHT, "right"},
        {"up to walk right, Enter, d", {SDLK_UP, SDLK_RETURN, SDLK_d}, SDLK_RIGHT, "d", SDLK_UP, "space"},
        {"Escape gives up a wait and is given to nothing", {SDLK_RETURN, SDLK_ESCAPE, SDLK_RETURN, SDLK_e},
         SDLK_RIGHT, "e", SDLK_UP, "space"},
        {"a key of another input swaps", {SDLK_DOWN, SDLK_RETURN, SDLK_e}, SDLK_UP, "e", SDLK_RIGHT, "space"},
        {"a second key", {SDLK_RIGHT, SDLK_RETURN, SDLK_UP}, SDLK_UP, "e or up", SDLK_RIGHT, "space"},
        {"the only key of another cannot go to an empty place", {SDLK_UP, SDLK_RETURN, SDLK_p}, SDLK_p, "p",
         SDLK_RIGHT, "space"},
        {"Delete clears a second key", {SDLK_DOWN, SDLK_DELETE}, SDLK_UP, "e", SDLK_p, "p"},
    };
    const char* const lines[] = {
        "space is jump now.",
        "d is walk right now.",
        "e is walk right now.",
        "Swapped: e is jump now, space is walk right.",
        "up is jump now.",
        "p is the only key of pause: give it another one first.",
        "jump has one key now.",
    };
    int at = 0;
    for (const auto& step : steps) {
        for (int key : step.presses)
            Press(key);
        EXPECT_EQ(Keys(step.input), step.keys) << step.what;
        EXPECT_EQ(Keys(step.other), step.otherKeys) << step.what;
        EXPECT_EQ(ReadFile(file).find(std::string("jump = ") + Keys(SDLK_UP) + "\n") != std::string::npos, true)
            << step.what << ": the file holds\n" << ReadFile(file);
        EXPECT_EQ(std::string(KeySetupMessage()), lines[at++]) << step.what;
    }

    // The defaults, then the way back: the title once Enter is up.
    for (int down = 0; down < 8; down++)
        Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_EQ(std::string(KeySetupMessage()), "The default keys and buttons are back.");
    EXPECT_TRUE(zve_KeysAreDefault());
    EXPECT_NE(ReadFile(file).find("jump = up\n"), std::string::npos) << ReadFile(file);
    HoldKey(SDLK_RETURN);
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    KeySetup();
    EXPECT_EQ(mode, MODE_KEYS) << "not while Enter is down";
    ReleaseKey(SDLK_RETURN);
    KeySetup();
    EXPECT_EQ(mode, MODE_TITLE);
}

// Left and right stop at the first and the second key, and move the speed
// both ways within its range (left from the slowest goes back to the timer);
// Enter on the speed still lowers it, from the slowest back to full speed.
// Delete on a first key says why it stays.
TEST_F(KeySetupScreen, ArrowsStopAtTheEndsMoveTheSpeedBothWaysAndDeleteSaysWhyAFirstKeyStays)
{
    const std::string file = folder.Path() + "/config/settings.conf";
    snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
    settingsSaveable = true;
    gameSpeed = FULL_SPEED;
    OpenKeySetup();
    const struct
    {
        const char* what;
        std::vector<int> presses;
        std::string leftKeys;    // walk left's keys after the presses
        int speed;
        const char* line;
    } steps[] = {
        {"right twice stays on the second key", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN, SDLK_x}, "left or x", 100,
         "x is walk left now."},
        {"left three times stays on the first", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_DELETE}, "left or x", 100,
         "walk left keeps left: an action keeps one key at least."},
        {"up to the timer, right to the speed, left: slower", {SDLK_UP, SDLK_RIGHT, SDLK_LEFT}, "left or x", 90,
         "The game plays at 90% now: runs are assisted."},
        {"right: faster", {SDLK_RIGHT}, "left or x", 100, "The game plays at full speed now."},
        {"right at full speed", {SDLK_RIGHT}, "left or x", 100, "Full speed is the fastest."},
        {"left five times: the slowest", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}, "left or x", 50,
         "The game plays at 50% now: runs are assisted."},
        {"Enter on the slowest: full speed", {SDLK_RETURN}, "left or x", 100, "The game plays at full speed now."},
        {"Enter lowers it", {SDLK_RETURN}, "left or x", 90, "The game plays at 90% now: runs are assisted."},
        {"left from the slowest: the timer", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_RETURN},
         "left or x", 50, "The timer shows in play now."},
    };
    for (const auto& step : steps) {
        for (int key : step.presses)
            Press(key);
        EXPECT_EQ(Keys(SDLK_LEFT), step.leftKeys) << step.what;
        EXPECT_EQ(gameSpeed, step.speed) << step.what;
        EXPECT_EQ(std::string(KeySetupMessage()), step.line) << step.what;
    }
    for (int i = 0; i < KEY_SETUP_HELP_LINES; i++)
        EXPECT_LE(zve_TextWidth(KEY_SETUP_HELP[i], 1), 608) << KEY_SETUP_HELP[i];
    gameSpeed = FULL_SPEED;
    timerShown = false;
}

// On a touch screen a tap on the page's buttons sends a key, which the screen
// would take for the new key: there it gives no key (nor pad button) and says
// why, while the timer and the speed change as with the keyboard, and are kept.
TEST_F(KeySetupScreen, ByTouchKeysAreLeftToAKeyboardAndTheTimerAndTheSpeedStillChange)
{
    const std::string file = folder.Path() + "/config/settings.conf";
    snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
    settingsSaveable = true;
    const char* const keyboardOnly = "Keys are given on a keyboard. By touch: the timer and the speed.";
    const struct
    {
        const char* what;
        int touch;
        std::vector<int> presses;
        std::string rightKeys;  // walk right's keys after the presses
        bool timer;
        int speed;
        const char* line;
        const char* saved;      // a line the settings file holds after them; null: no file
    } cases[] = {
        {"keyboard: Enter on walk right waits, d is given", 0, {SDLK_DOWN, SDLK_RETURN, SDLK_d}, "d", false, 100,
         "d is walk right now.", "walk_right = d\n"},
        {"touch: Enter on walk right waits for nothing", 1, {SDLK_DOWN, SDLK_RETURN, SDLK_d}, "right", false, 100,
         keyboardOnly, nullptr},
        {"touch: nor the pad's jump", 1, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
                                          SDLK_DOWN, SDLK_RETURN, SDLK_d},
         "right", false, 100, keyboardOnly, nullptr},
        {"touch: the timer", 1, {SDLK_UP, SDLK_RETURN}, "right", true, 100, "The timer shows in play now.",
         "timer = on\n"},
        {"touch: the speed a step slower", 1, {SDLK_UP, SDLK_RIGHT, SDLK_LEFT}, "right", false, 90,
         "The game plays at 90% now: runs are assisted.", "speed = 90\n"},
        {"touch: choose on the speed", 1, {SDLK_UP, SDLK_RIGHT, SDLK_RETURN, SDLK_RETURN}, "right", false, 80,
         "The game plays at 80% now: runs are assisted.", "speed = 80\n"},
    };
    for (const auto& c : cases) {
        remove(file.c_str());
        zve_DefaultKeys();
        zve_SetPadButtons(-1, -1);
        int padJumpBefore, padStart;
        zve_PadButtons(padJumpBefore, padStart);
        gameSpeed = FULL_SPEED;
        timerShown = false;
        touchScreen = c.touch;
        OpenKeySetup();
        for (int key : c.presses)
            Press(key);
        EXPECT_EQ(Keys(SDLK_RIGHT), c.rightKeys) << c.what;
        int padJump;
        zve_PadButtons(padJump, padStart);
        EXPECT_EQ(padJump, padJumpBefore) << c.what;
        EXPECT_EQ(timerShown, c.timer) << c.what;
        EXPECT_EQ(gameSpeed, c.speed) << c.what;
        EXPECT_EQ(std::string(KeySetupMessage()), c.line) << c.what;
        std::string kept = ReadFile(file);
        if (c.saved == nullptr)
            EXPECT_EQ(kept, "") << c.what << ": nothing to save, yet the file holds\n" << kept;
        else
            EXPECT_NE(kept.find(c.saved), std::string::npos) << c.what << ": the file holds\n" << kept;
    }
    for (int i = 0; i < KEY_SETUP_HELP_LINES; i++)
        EXPECT_LE(zve_TextWidth(KEY_SETUP_HELP_TOUCH[i], 1), 608) << KEY_SETUP_HELP_TOUCH[i];
    touchScreen = 0;
    gameSpeed = FULL_SPEED;
    timerShown = false;
}

struct EscapeStep
{
    const char* what;
    int pushed;          // a key pressed and let go of before the frame; 0 for none
    bool escapeHeld;
    const char* line;    // the screen's line after the frame
};

// While the screen waits for a key, Escape, pressed briefly or held, gives up
// the wait and ends nothing, in that frame or the next; let go of, a new
// press of Escape ends the game with status 1.
TEST_F(KeySetupScreen, EscapeGivesUpTheWaitForAKeyAndQuitsOnlyAfterwards)
{
    const std::string file = folder.Path() + "/config/settings.conf";
    snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
    settingsSaveable = true;
    FakeClock clock;
    const EscapeStep steps[] = {
        {"Enter: a key is awaited", SDLK_RETURN, false, "Press the new key (Escape: no new key)."},
        {"Escape pressed briefly", SDLK_ESCAPE, false, "No new key."},
        {"the frame after", 0, false, "No new key."},
        {"Enter again", SDLK_RETURN, false, "Press the new key (Escape: no new key)."},
        {"Escape held", SDLK_ESCAPE, true, "No new key."},
        {"still held", 0, true, "No new key."},
        {"let go of", 0, false, "No new key."},
    };
    OpenKeySetup();
    for (const EscapeStep& step : steps) {
        if (step.pushed != 0)
            Push(step.pushed);
        if (step.escapeHeld)
            HoldKey(SDLK_ESCAPE);
        else
            ReleaseKey(SDLK_ESCAPE);
        MainLoop();
        EXPECT_EQ(mode, MODE_KEYS) << step.what;
        EXPECT_EQ(std::string(KeySetupMessage()), step.line) << step.what;
    }
    EXPECT_EQ(Keys(SDLK_LEFT), "left") << "no key given";
    EXPECT_EXIT(
        {
            Push(SDLK_ESCAPE);
            MainLoop();
        },
        ::testing::ExitedWithCode(1), "");
}

// The set-up with the pad alone: pushed down on the title it opens; the stick
// chooses the line, a button sets, and the pad's jump is given a new button
// by pressing it; the way back too.
TEST_F(KeySetupScreen, ThePadAloneOpensItGivesTheJumpANewButtonAndGoesBack)
{
    const char* setting = getenv("ZARVELL2_PAD_BUTTONS");
    std::string old = setting != NULL ? setting : "";
    unsetenv("ZARVELL2_PAD_BUTTONS");
    {
        FakePad pad(2, 2, 0);
        ASSERT_TRUE(pad.Error().empty()) << pad.Error();
        zve_SetPadButtons(-1, -1);
        const std::string file = folder.Path() + "/settings.conf";
        snprintf(settingsPath, sizeof settingsPath, "%s", file.c_str());
        settingsSaveable = true;
        // Classic SDL 1.2 takes the pad's FIFO for two buttons: the new jump is button 1 on both runtimes.
        auto frame = [&](Sint16 y, int button) {
            pad.Release();
            pad.Axis(1, y);
            if (button >= 0)
                pad.Button(button, true);
            if (mode == MODE_TITLE) {
                if (KeySetupAsked())
                    OpenKeySetup();
            } else {
                KeySetup();
            }
        };
        mode = MODE_TITLE;
        frame(0, -1);
        frame(0, -1);
        ASSERT_EQ(mode, MODE_TITLE);
        frame(32767, -1);
        ASSERT_EQ(mode, MODE_KEYS) << "the pad pushed down on the title";
        frame(0, -1);
        // Down to "pad: jump", the ninth line: a push a line.
        for (int line = 0; line < 8; line++) {
            frame(32767, -1);
            frame(0, -1);
        }
        frame(0, 0);   // chooses the line
        frame(0, -1);
        frame(0, 1);   // the new button
        frame(0, -1);
        int jump, start;
        zve_PadButtons(jump, start);
        EXPECT_EQ(jump, 1);
        EXPECT_EQ(std::string(KeySetupMessage()), "Button 1 jumps now.");
        EXPECT_NE(ReadFile(file).find("\npad_jump = 1\n"), std::string::npos) << ReadFile(file);
        // Down three lines to the way back; a button takes it, once all are up.
        for (int line = 0; line < 3; line++) {
            frame(32767, -1);
            frame(0, -1);
        }
        frame(0, 0);
        EXPECT_EQ(mode, MODE_KEYS) << "not while the button is down";
        frame(0, -1);
        EXPECT_EQ(mode, MODE_TITLE);
        zve_SetPadButtons(-1, -1);
    }
    if (setting != NULL)
        setenv("ZARVELL2_PAD_BUTTONS", old.c_str(), 1);
}

// The bests screen with the pad alone: pushed up on the title it opens,
// down chooses the next row, a button on a best not set yet says there is
// nothing to play, and left goes back to the title.
TEST_F(KeySetupScreen, ThePadAloneOpensTheBestsScreenChoosesARowAndGoesBack)
{
    const std::string data = folder.Path() + "/data", state = folder.Path() + "/state";
    std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldState = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    ASSERT_TRUE(StartBests());
    {
        FakePad pad(2, 2, 0);
        ASSERT_TRUE(pad.Error().empty()) << pad.Error();
        auto frame = [&](Sint16 x, Sint16 y, int button) {
            pad.Release();
            pad.Axis(0, x);
            pad.Axis(1, y);
            if (button >= 0)
                pad.Button(button, true);
            if (mode == MODE_TITLE) {
                if (BestsScreenAsked())
                    OpenBestsScreen();
            } else {
                BestsScreen();
            }
        };
        mode = MODE_TITLE;
        frame(0, 0, -1);
        frame(0, 0, -1);
        ASSERT_EQ(mode, MODE_TITLE);
        frame(0, 32767, -1);
        EXPECT_EQ(mode, MODE_TITLE) << "down is the key set-up's, not the bests'";
        frame(0, 0, -1);
        frame(0, -32767, -1);
        ASSERT_EQ(mode, MODE_BESTS) << "the pad pushed up on the title";
        EXPECT_EQ(BestsScreenChosenRow(), 0);
        frame(0, -32767, -1);
        EXPECT_EQ(BestsScreenChosenRow(), 0) << "the push that opened the screen, still held, moves nothing";
        frame(0, 0, -1);
        frame(0, 32767, -1);
        frame(0, 32767, -1);
        EXPECT_EQ(BestsScreenChosenRow(), 1) << "a push a row";
        frame(0, 0, -1);
        frame(0, 0, 0);
        EXPECT_EQ(std::string(BestsScreenMessage()), "No best of level 2 yet: there is no demo to play.");
        EXPECT_EQ(mode, MODE_BESTS);
        frame(0, 0, -1);
        frame(-32767, 0, -1);
        EXPECT_EQ(mode, MODE_TITLE) << "the pad pushed left";
        // The session's recording begins again with the next frame.
        StartAskedRecording();
        EXPECT_EQ(zve_demoMode, ZVE_DEMO_RECORDING);
        zve_FinishDemo();
    }
    oldData.empty() ? (void)unsetenv("XDG_DATA_HOME") : (void)setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    oldState.empty() ? (void)unsetenv("XDG_STATE_HOME") : (void)setenv("XDG_STATE_HOME", oldState.c_str(), 1);
}

// F1 on the title while the game records: the recording the player asked for
// (--record) keeps the set-up closed, since a demo keeps none of its keys; the
// game's own recording of the session, the proof of a best to come, ends
// there whole and starts again back on the title with the next frame, at the
// speed chosen then.
TEST_F(KeySetupScreen, F1OpensItOverTheSessionsOwnRecordingButNotOverThePlayers)
{
    const std::string data = folder.Path() + "/data", temp = folder.Path() + "/tmp";
    std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldTemp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    mkdir(temp.c_str(), 0755);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
    const std::string asked = folder.Path() + "/asked.demo";
    const struct
    {
        const char* record;   // --record, or null
        bool opens;
    } cases[] = {{nullptr, true}, {asked.c_str(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record ? "--record" : "the session's own");
        recordFile = c.record;
        gameSpeed = 100;
        ASSERT_TRUE(StartBests());
        StartDemo();
        ASSERT_EQ(zve_demoMode, ZVE_DEMO_RECORDING);
        const std::string own = RunDemoPath() ? RunDemoPath() : "";
        mode = MODE_TITLE;
        Push(SDLK_F1);
        if (KeySetupAsked())
            OpenKeySetup();
        EXPECT_EQ(mode, c.opens ? MODE_KEYS : MODE_TITLE);
        if (c.opens) {
            EXPECT_EQ(zve_demoMode, ZVE_DEMO_OFF);
            zve_DemoReader reader;
            ASSERT_TRUE(zve_OpenDemo(own.c_str(), reader)) << reader.error;
            EXPECT_TRUE(zve_CheckDemo(reader)) << "the recording so far ends whole: " << reader.error;
            zve_CloseDemo(reader);
            gameSpeed = 60;
            Press(SDLK_F1);
            KeySetup();
            EXPECT_EQ(mode, MODE_TITLE);
            // From the next frame's start, as from start-up.
            EXPECT_EQ(zve_demoMode, ZVE_DEMO_OFF) << "recording again within the set-up's last frame";
            StartAskedRecording();
            EXPECT_EQ(zve_demoMode, ZVE_DEMO_RECORDING) << "recording again";
            zve_FinishDemo();
            ASSERT_TRUE(zve_OpenDemo(own.c_str(), reader)) << reader.error;
            EXPECT_EQ(reader.header.speed, 60);
            EXPECT_EQ(reader.header.start, 0);
            zve_CloseDemo(reader);
        } else {
            EXPECT_EQ(zve_demoMode, ZVE_DEMO_RECORDING);
            zve_FinishDemo();
        }
    }
    recordFile = nullptr;
    gameSpeed = 100;
    oldData.empty() ? (void)unsetenv("XDG_DATA_HOME") : (void)setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    oldTemp.empty() ? (void)unsetenv("TMPDIR") : (void)setenv("TMPDIR", oldTemp.c_str(), 1);
}

}  // namespace
