// The key set-up screen (MODE_KEYS), --keys, and the keys in effect drawn on the title.
#include "game/keysetup.h"

#include <cstdlib>
#include <cstring>

#include "engine/keys.h"
#include "desktop/pad.h"
#include "engine/text.h"
#include "game/bestsplay.h"
#include "game/replay.h"
#include "game/settingsplay.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "player/settings.h"

bool timerShown = false;

namespace {

Settings& settings = PlayerSettings();   // what the screen changes, kept by settingsplay.cpp

// Colours of the screens drawn with text (the palette of the pictures).
const Uint32 NIGHT = 0x242246, NAVY = 0x2e3a70, BLUE = 0x3862b2, INK = 0x181425;
const Uint32 WHITE = 0xfafaf4, LEMON = 0xffec82, CLOUDSHADE = 0xb8cce8, GOLD = 0xf8c440;

// The lines of the set-up screen: the inputs in the order a player thinks of
// them, then the pad's two buttons, the defaults and the way back.
const int ROW_INPUTS = ZVE_BINDABLE_INPUTS;
const int ROW_PAD_JUMP = ROW_INPUTS;
const int ROW_PAD_START = ROW_INPUTS + 1;
const int ROW_DEFAULTS = ROW_INPUTS + 2;
const int ROW_BACK = ROW_INPUTS + 3;
const int ROW_TIMER = ROW_INPUTS + 4;   // the timer (first column) and the game's speed (second)
const int ROWS = ROW_INPUTS + 5;
const int SPEED_STEP = 10;              // Enter on the speed: 100, 90, ... 50, then 100 again; left and right a step
const int ROW_INPUT[ROW_INPUTS] = {1, 0, 2, 3, 4, 5, 6, 7};   // input index of each line
const char* const INPUT_LABEL[ZVE_BINDABLE_INPUTS] = {
    "walk right", "walk left", "jump", "end a jump", "pause", "music off", "harmless shellers", "start",
};

int row = 0;                   // the line chosen
int column = 0;                // its first or its second key
bool waiting = false;          // a new key or button is awaited for the line
bool leaving = false;          // back to the title once every key and button is up
bool escapeGaveUp = false;     // Escape gave up a wait: it quits nothing until let go of
bool padWasPointing[4];        // the pad's directions and buttons as last seen, to act on a push once
bool padWasPressing = false;
bool padDownOnTitle = true;    // on the title: the pad pointed down last frame (at first true: no stale push)
char message[160] = "";

const char* NameOf(int key)
{
    const char* name = zve_KeyName(key);
    return name != NULL ? name : "?";
}

void Save()
{
    if (!SavePlayerSettings())
        snprintf(message, sizeof message, "Not saved: the terminal says why. The keys hold until you quit.");
}

// Gives `key` to the line's input in the chosen column; a key another input
// holds is swapped with the one it replaces.
void GiveKey(int input, int key)
{
    int (*keys)[ZVE_KEYS_PER_INPUT] = zve_inputKeys;
    int old = keys[input][column];
    if (key == old) {
        snprintf(message, sizeof message, "%s keeps %s.", INPUT_LABEL[input], NameOf(key));
        return;
    }
    int other = zve_InputHolding(key);
    if (other == input) {
        // The input's other key: the two change places.
        keys[input][1 - column] = old;
        keys[input][column] = key;
        if (keys[input][0] == 0) {
            keys[input][0] = keys[input][1];
            keys[input][1] = 0;
        }
        snprintf(message, sizeof message, "%s: %s comes first now.", INPUT_LABEL[input], NameOf(keys[input][0]));
        Save();
        return;
    }
    if (other >= 0) {
        int at = keys[other][0] == key ? 0 : 1;
        if (old == 0 && keys[other][1 - at] == 0) {
            snprintf(message, sizeof message, "%s is the only key of %s: give it another one first.", NameOf(key),
                     INPUT_LABEL[other]);
            return;
        }
        keys[other][at] = old;
        if (keys[other][0] == 0) {
            keys[other][0] = keys[other][1];
            keys[other][1] = 0;
        }
        keys[input][column] = key;
        if (old != 0)
            snprintf(message, sizeof message, "Swapped: %s is %s now, %s is %s.", NameOf(key), INPUT_LABEL[input],
                     NameOf(old), INPUT_LABEL[other]);
        else
            snprintf(message, sizeof message, "Moved: %s is %s now, no longer %s.", NameOf(key), INPUT_LABEL[input],
                     INPUT_LABEL[other]);
        Save();
        return;
    }
    keys[input][column] = key;
    if (keys[input][0] == 0) {
        keys[input][0] = keys[input][1];
        keys[input][1] = 0;
    }
    snprintf(message, sizeof message, "%s is %s now.", NameOf(key), INPUT_LABEL[input]);
    Save();
}

void GiveButton(bool jump, int button)
{
    int j, s;
    zve_PadButtons(j, s);
    if ((jump ? j : s) == button) {
        snprintf(message, sizeof message, "The pad's %s keeps button %d.", jump ? "jump" : "start", button);
        return;
    }
    if (jump && s == button) {
        s = j;
        snprintf(message, sizeof message, "Swapped: button %d jumps now, button %d starts.", button, j);
    } else if (!jump && j == button) {
        j = s;
        snprintf(message, sizeof message, "Swapped: button %d starts now, button %d jumps.", button, s);
    } else {
        snprintf(message, sizeof message, "Button %d %s now.", button, jump ? "jumps" : "starts");
    }
    if (jump)
        j = button;
    else
        s = button;
    zve_SetPadButtons(j, s);
    settings.padJump = j;
    settings.padStart = s;
    Save();
}

void SetSpeed(int speed)
{
    gameSpeed = speed;
    settings.speed = gameSpeed;
    snprintf(message, sizeof message, gameSpeed < FULL_SPEED ? "The game plays at %d%% now: runs are assisted."
                                                             : "The game plays at full speed now.", gameSpeed);
    Save();
}

void ToggleTimer()
{
    timerShown = !timerShown;
    settings.timer = timerShown ? 1 : 0;
    snprintf(message, sizeof message, timerShown ? "The timer shows in play now." : "The timer is hidden now.");
    Save();
}

void Choose()
{
    if (touchScreen && (row < ROW_INPUTS || row == ROW_PAD_JUMP || row == ROW_PAD_START)) {
        // A tap would be taken for the new key: the page's buttons send keys too.
        snprintf(message, sizeof message, "Keys are given on a keyboard. By touch: the timer and the speed.");
    } else if (row < ROW_INPUTS || row == ROW_PAD_JUMP || row == ROW_PAD_START) {
        waiting = true;
        snprintf(message, sizeof message, row < ROW_INPUTS ? "Press the new key (Escape: no new key)."
                                                           : "Press the new button on the pad (Escape: no new button).");
    } else if (row == ROW_DEFAULTS) {
        zve_DefaultKeys();
        zve_SetPadButtons(-1, -1);
        settings.padJump = settings.padStart = SETTINGS_UNSET;
        snprintf(message, sizeof message, "The default keys and buttons are back.");
        Save();
    } else if (row == ROW_BACK) {
        leaving = true;
    } else if (row == ROW_TIMER && column == 0) {
        ToggleTimer();
    } else if (row == ROW_TIMER) {
        SetSpeed(gameSpeed - SPEED_STEP >= SLOWEST_SPEED ? gameSpeed - SPEED_STEP : FULL_SPEED);
    }
}

// Left and right: the first or the second key, no further either way; on
// the speed, a step slower or faster within its range, and left from the
// slowest back to the timer.
void Move(int rows, int columns)
{
    row = (row + rows + ROWS) % ROWS;
    if (columns != 0 && row == ROW_TIMER && column == 1) {
        int speed = gameSpeed + columns * SPEED_STEP;
        if (speed < SLOWEST_SPEED && gameSpeed == SLOWEST_SPEED)
            column = 0;
        else if (gameSpeed == FULL_SPEED && columns > 0)
            snprintf(message, sizeof message, "Full speed is the fastest.");
        else
            SetSpeed(speed < SLOWEST_SPEED ? SLOWEST_SPEED : speed > FULL_SPEED ? FULL_SPEED : speed);
    } else if (columns != 0 && (row < ROW_INPUTS || row == ROW_TIMER)) {
        column += columns;
        if (column < 0)
            column = 0;
        if (column > ZVE_KEYS_PER_INPUT - 1)
            column = ZVE_KEYS_PER_INPUT - 1;
    }
    if (row >= ROW_INPUTS && row != ROW_TIMER)
        column = 0;
}

// Acts on one press of a key (not while a key is awaited).
void TakeKey(int key)
{
    switch (key) {
    case SDLK_UP: Move(-1, 0); break;
    case SDLK_DOWN: Move(1, 0); break;
    case SDLK_LEFT: Move(0, -1); break;
    case SDLK_RIGHT: Move(0, 1); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: Choose(); break;
    case SDLK_F1: leaving = true; break;
    case SDLK_t: ToggleTimer(); break;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        if (row < ROW_INPUTS && column == 1 && zve_inputKeys[ROW_INPUT[row]][1] != 0) {
            zve_inputKeys[ROW_INPUT[row]][1] = 0;
            snprintf(message, sizeof message, "%s has one key now.", INPUT_LABEL[ROW_INPUT[row]]);
            Save();
        } else if (row < ROW_INPUTS && column == 0) {
            snprintf(message, sizeof message, "%s keeps %s: an action keeps one key at least.",
                     INPUT_LABEL[ROW_INPUT[row]], NameOf(zve_inputKeys[ROW_INPUT[row]][0]));
        }
        break;
    default: break;
    }
}

// Escape gave up a wait: it must not end the game too, neither in this frame
// nor in the next (a press shorter than a frame reads as held in the next).
void GiveUpWithEscape()
{
    escapeGaveUp = true;
    zve_ForgetKeyPresses();
}

// The pad: a push of a direction moves, a press of a button chooses; each acts once.
void ReadPad(bool& pressedButton)
{
    static const int DIRECTIONS[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    pressedButton = false;
    for (int d = 0; d < 4; d++) {
        bool now = zve_PadPoints(DIRECTIONS[d]);
        if (now && !padWasPointing[d] && !waiting)
            TakeKey(DIRECTIONS[d]);
        padWasPointing[d] = now;
    }
    bool pressing = zve_PadButtonHeld() >= 0;
    pressedButton = pressing && !padWasPressing;
    padWasPressing = pressing;
}

void DrawRow(int r, int y)
{
    bool chosen = r == row;
    if (chosen)
        zve_FillBox(zve_screen, 24, y - 3, 592, 22, BLUE);
    Uint32 label = chosen ? LEMON : WHITE;
    if (r < ROW_INPUTS) {
        int input = ROW_INPUT[r];
        zve_DrawText(zve_screen, INPUT_LABEL[input], 40, y, ZVE_TEXT_LEFT, 2, label, INK);
        for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++) {
            int key = zve_inputKeys[input][k];
            bool here = chosen && column == k;
            const char* text = here && waiting ? "press a key" : key != 0 ? NameOf(key) : "-";
            zve_DrawText(zve_screen, text, k == 0 ? 300 : 470, y, ZVE_TEXT_LEFT, 2, here ? GOLD : CLOUDSHADE,
                         here ? INK : ZVE_NO_SHADOW);
        }
        return;
    }
    if (r == ROW_PAD_JUMP || r == ROW_PAD_START) {
        int j, s;
        zve_PadButtons(j, s);
        char text[40];
        if (chosen && waiting)
            snprintf(text, sizeof text, "press a button");
        else
            snprintf(text, sizeof text, "button %d", r == ROW_PAD_JUMP ? j : s);
        zve_DrawText(zve_screen, r == ROW_PAD_JUMP ? "pad: jump" : "pad: start", 40, y, ZVE_TEXT_LEFT, 2, label, INK);
        zve_DrawText(zve_screen, text, 300, y, ZVE_TEXT_LEFT, 2, chosen ? GOLD : CLOUDSHADE, INK);
        return;
    }
    if (r == ROW_TIMER) {
        char speed[40];
        snprintf(speed, sizeof speed, "speed %d%%", gameSpeed);
        zve_DrawText(zve_screen, "timer (t), speed", 40, y, ZVE_TEXT_LEFT, 2, label, INK);
        zve_DrawText(zve_screen, timerShown ? "timer on" : "timer off", 300, y, ZVE_TEXT_LEFT, 2,
                     chosen && column == 0 ? GOLD : CLOUDSHADE, chosen && column == 0 ? INK : ZVE_NO_SHADOW);
        zve_DrawText(zve_screen, speed, 470, y, ZVE_TEXT_LEFT, 2, chosen && column == 1 ? GOLD : CLOUDSHADE,
                     chosen && column == 1 ? INK : ZVE_NO_SHADOW);
        return;
    }
    zve_DrawText(zve_screen, r == ROW_DEFAULTS ? "Back to the default keys" : "Back to the title", 40, y,
                 ZVE_TEXT_LEFT, 2, label, INK);
}

}  // namespace

const char* const KEY_SETUP_HELP[KEY_SETUP_HELP_LINES] = {
    "\x82 \x83 choose a line, \x80 \x81 its first or second key, Enter sets it, Delete clears the second.",
    "On the speed, \x80 \x81 slower or faster. Escape while a key is awaited: no new key.",
    "Pad: the stick or pad to choose, a button to set. Escape quits.",
};

const char* const KEY_SETUP_HELP_TOUCH[KEY_SETUP_HELP_LINES] = {
    "\x82 \x83 choose a line, \x80 \x81 its first or second key, \"choose\" sets it.",
    "On the speed, \x80 \x81 slower or faster. \"delete\" clears a second key.",
    "\"back\": to the title. A key is given on a keyboard.",
};

namespace {

void DrawScreen()
{
    zve_FillBox(zve_screen, 0, 0, 640, 480, NIGHT);
    zve_FillBox(zve_screen, 16, 62, 608, 2, BLUE);
    zve_DrawText(zve_screen, "Set the keys", 320, 16, ZVE_TEXT_CENTRE, 4, GOLD, INK);
    zve_DrawText(zve_screen, "first key", 300, 70, ZVE_TEXT_LEFT, 1, CLOUDSHADE);
    zve_DrawText(zve_screen, "second key", 470, 70, ZVE_TEXT_LEFT, 1, CLOUDSHADE);
    for (int r = 0; r < ROWS; r++)
        DrawRow(r, 84 + r * 24 + (r >= ROW_PAD_JUMP ? 6 : 0) + (r >= ROW_DEFAULTS ? 6 : 0) + (r >= ROW_TIMER ? 4 : 0));
    zve_FillBox(zve_screen, 16, 408, 608, 2, BLUE);
    zve_DrawText(zve_screen, message, 320, 416, ZVE_TEXT_CENTRE, 1, LEMON);
    for (int i = 0; i < KEY_SETUP_HELP_LINES; i++)
        zve_DrawText(zve_screen, (touchScreen ? KEY_SETUP_HELP_TOUCH : KEY_SETUP_HELP)[i], 320, 432 + i * 14,
                     ZVE_TEXT_CENTRE, 1, WHITE);
}

}  // namespace

namespace {

// The names a key may have in the settings file, wrapped to the terminal's
// usual width: the characters on a line of their own (a comma is one of
// them), then the families of keys as ranges, then the other names.
void PrintKeyNames(FILE* out)
{
    fprintf(out, "Names a key may have in the settings file (jump = space or up):\n");
    struct Range { int first, last; const char* what; };
    const Range RANGES[] = {
        {SDLK_a, SDLK_z, ""}, {SDLK_0, SDLK_9, ""}, {SDLK_F1, SDLK_F15, ""},
        {SDLK_KP0, SDLK_KP9, " (the keypad)"}, {SDLK_WORLD_0, SDLK_WORLD_95, " (keys of other alphabets)"},
    };
    auto inRange = [&](int key) {
        for (const Range& r : RANGES)
            if (key >= r.first && key <= r.last)
                return true;
        return false;
    };
    fprintf(out, " ");
    for (int key = 1; key < SDLK_LAST; key++) {
        const char* name = zve_KeyName(key);
        if (name != NULL && !inRange(key) && strlen(name) == 1)
            fprintf(out, " %s", name);
    }
    int column = 0;
    auto put = [&](const char* item) {
        int width = (int)strlen(item) + 2;
        if (column == 0 || column + width > 76) {
            fprintf(out, "%s\n  %s", column > 0 ? "," : "", item);
            column = 2 + (int)strlen(item);
        } else {
            fprintf(out, ", %s", item);
            column += width;
        }
    };
    for (const Range& r : RANGES) {
        char item[80];
        snprintf(item, sizeof item, "%s to %s%s", NameOf(r.first), NameOf(r.last), r.what);
        put(item);
    }
    for (int key = 1; key < SDLK_LAST; key++) {
        const char* name = zve_KeyName(key);
        if (name != NULL && !inRange(key) && strlen(name) > 1 && key != SDLK_ESCAPE)
            put(name);
    }
    fprintf(out, "\n  (return is the Enter key, enter the keypad's; escape always quits, and\n"
                 "  is given to no action)\n");
}

}  // namespace

void PrintKeys(FILE* out)
{
    if (settingsPath[0] == '\0')
        fprintf(out, "Settings in effect: the defaults (no settings file: neither HOME nor XDG_CONFIG_HOME is set)\n");
    else if (SettingsReadResult() == SETTINGS_READ)
        fprintf(out, "Settings in effect, from %s:\n", settingsPath);
    else if (SettingsReadResult() == SETTINGS_MISSING)
        fprintf(out, "Settings in effect: the defaults (there is no %s yet)\n", settingsPath);
    else
        fprintf(out, "Settings in effect: the defaults (%s was left aside)\n", settingsPath);
    for (int r = 0; r < ROW_INPUTS; r++) {
        char keys[2 * (SETTINGS_MAX_LINE + 1)];
        KeysText(settings, ROW_INPUT[r], keys, sizeof keys);
        fprintf(out, "  %-18s %s\n", INPUT_LABEL[ROW_INPUT[r]], keys);
    }
    int jump, start;
    zve_PadButtons(jump, start);
    fprintf(out, "  %-18s button %d%s\n", "pad: jump", jump,
            settings.padJump == SETTINGS_UNSET ? " (the pad's own)" : "");
    fprintf(out, "  %-18s button %d%s\n", "pad: start", start,
            settings.padStart == SETTINGS_UNSET ? " (the pad's own)" : "");
    fprintf(out, "  %-18s escape (always)\n", "quit");
    // What the command line chose this run stands over the file, and says so.
    const char* byCommandLine = " (from the command line)";
    fprintf(out, "  %-18s %s%s\n", "display", windowed ? "window" : "full screen", windowChosen ? byCommandLine : "");
    if (zve_windowScale > 0)
        fprintf(out, "  %-18s %d: %dx%d%s\n", "window size", zve_windowScale, 640 * zve_windowScale,
                480 * zve_windowScale, scaleChosen ? byCommandLine : "");
    else
        fprintf(out, "  %-18s 0: the largest whole multiple of 640x480 that fits\n", "window size");
    fprintf(out, "  %-18s %d %%%s\n", "speed", gameSpeed, speedOption != 0 ? byCommandLine : "");
    fprintf(out, "  %-18s %s\n", "timer", timerShown ? "on" : "off");
    PrintKeyNames(out);
}

bool KeySetupAsked()
{
    // Not in a replay, nor in a recording the player asked for: a demo keeps
    // no key of the set-up screen. The game's own recording of the session
    // (the proof of a best to come) ends here instead, and starts again back
    // on the title, at the speed chosen there. F1 and the pad are read live:
    // a demo holds neither, so a replay, which never asks, reads the same.
    if (zve_demoMode == ZVE_DEMO_PLAYING || (zve_demoMode == ZVE_DEMO_RECORDING && recordFile != NULL))
        return false;
    bool padDown = zve_PadPoints(SDLK_DOWN);
    bool pushed = padDown && !padDownOnTitle;
    padDownOnTitle = padDown;
    return zve_KeyWentDown(SDLK_F1) || pushed;
}

void OpenKeySetup()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        FinishKeepingBests();
        zve_FinishDemo();
    }
    mode = MODE_KEYS;
    row = column = 0;
    waiting = leaving = escapeGaveUp = false;
    message[0] = '\0';
    for (bool& was : padWasPointing)
        was = true;
    padWasPressing = true;
    zve_ForgetKeyPresses();
}

bool KeySetupTakesEscape(bool escapeDown)
{
    if (mode != MODE_KEYS)
        return false;
    if (!escapeDown)
        escapeGaveUp = false;
    return waiting || escapeGaveUp;
}

void KeySetup()
{
    bool pressedButton;
    ReadPad(pressedButton);
    if (leaving) {
        // Back once Enter and the pad's buttons are up, so that the press that
        // chose the way back does not start the game on the title.
        const Uint8* keys = SDL_GetKeyState(NULL);
        if (!keys[SDLK_RETURN] && !keys[SDLK_KP_ENTER] && zve_PadButtonHeld() < 0) {
            mode = MODE_TITLE;
            padDownOnTitle = true;
            enterKeyDown = false;
            zve_ForgetKeyPresses();
            zve_KeyWentDown(SDLK_F1);
            RestartSessionRecording();
        }
        DrawScreen();
        return;
    }
    if (waiting && row >= ROW_INPUTS) {
        // A button for the pad: the next one pressed once all were up; a key gives up.
        int button = zve_PadButtonHeld();
        if (pressedButton && button >= 0) {
            waiting = false;
            GiveButton(row == ROW_PAD_JUMP, button);
        } else if (int key = zve_NextKeyPressed()) {
            waiting = false;
            snprintf(message, sizeof message, "No new button.");
            if (key == SDLK_ESCAPE)
                GiveUpWithEscape();
        }
    } else if (waiting) {
        int key = zve_NextKeyPressed();
        if (key == SDLK_ESCAPE) {
            // Escape is never an action's key: here it gives up the wait.
            waiting = false;
            snprintf(message, sizeof message, "No new key.");
            GiveUpWithEscape();
        } else if (key != 0) {
            waiting = false;
            GiveKey(ROW_INPUT[row], key);
        } else if (pressedButton) {
            waiting = false;
            snprintf(message, sizeof message, "No new key.");
        }
    } else {
        int key;
        while (!waiting && !leaving && (key = zve_NextKeyPressed()) != 0)
            TakeKey(key);
        if (pressedButton && !waiting && !leaving)
            Choose();
    }
    DrawScreen();
}

const char* KeySetupMessage()
{
    return message;
}

void DrawKeysInEffect()
{
    // The title's panel: its list of keys, redrawn in the panel's own blue.
    const int x0 = 111, y0 = 156, x1 = 529, y1 = 328;
    zve_FillBox(zve_screen, x0, 128, x1 - x0, y1 - 128, NAVY);
    zve_DrawText(zve_screen, "Your keys", 320, 134, ZVE_TEXT_CENTRE, 2, LEMON);
    static const int LIST[] = {1, 0, 2, 3, 4, 5, 6, 7, -1};
    static const char* const WHAT[] = {"walk left", "walk right", "jump", "end a jump", "pause", "music off",
                                       "hold: shellers harmless", "start", "quit"};
    for (int i = 0; i < 9; i++) {
        int y = y0 + 2 + i * 19;
        char keys[2 * (SETTINGS_MAX_LINE + 1)] = "Esc";
        if (LIST[i] >= 0) {
            memcpy(settings.key, zve_inputKeys, sizeof settings.key);
            KeysText(settings, LIST[i], keys, sizeof keys);
            if (zve_TextWidth(keys, 1) > 118)
                snprintf(keys, sizeof keys, "%s", NameOf(zve_inputKeys[LIST[i]][0]));
        }
        int size = zve_TextWidth(keys, 2) <= 120 ? 2 : 1;
        zve_DrawText(zve_screen, keys, x0 + 8, size == 2 ? y : y + 4, ZVE_TEXT_LEFT, size, LEMON, INK);
        zve_DrawText(zve_screen, WHAT[i], x0 + 134, y, ZVE_TEXT_LEFT, 2, WHITE);
    }
    // "Press Enter" under the panel is part of the picture: the key that starts now, under it.
    int start = zve_InputOf(SDLK_RETURN);
    if (zve_inputKeys[start][0] != SDLK_RETURN) {
        char line[2 * (SETTINGS_MAX_LINE + 1) + 40];
        KeysText(settings, start, line + snprintf(line, 40, "(now: "), sizeof line - 40);
        strncat(line, ")", sizeof line - strlen(line) - 1);
        zve_DrawText(zve_screen, line, 320, 392, ZVE_TEXT_CENTRE, 2, WHITE, INK);
    }
}
