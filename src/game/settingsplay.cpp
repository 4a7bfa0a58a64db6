// The player's settings in play: the file found and read at start-up, and every change saved into it.
#include "game/settingsplay.h"

#include <cstdio>
#include <cstring>

#include "engine/keys.h"
#include "desktop/pad.h"
#include "engine/zvengine.h"
#include "files/folders.h"
#include "globals.h"

char settingsPath[4096] = "";
bool settingsSaveable = false;

namespace {

Settings settings;             // what the file holds and the save writes
Settings asSaved;              // the settings as last read or saved: a save writes what differs
int readResult = SETTINGS_MISSING;

// Where the settings file is: --settings, or the usual place.
void FindSettingsFile()
{
    settingsPath[0] = '\0';
    if (settingsFile != NULL) {
        snprintf(settingsPath, sizeof settingsPath, "%s", settingsFile);
        return;
    }
    char folder[4096 - 16];
    if (PlayerFolder(FOLDER_CONFIG, folder, sizeof folder))
        snprintf(settingsPath, sizeof settingsPath, "%s/settings.conf", folder);
}

}  // namespace

void StartPlayerSettings()
{
    FindSettingsFile();
    settingsSaveable = false;
    if (settingsPath[0] == '\0') {
        DefaultSettings(settings);
        asSaved = settings;
        return;
    }
    readResult = ReadSettingsFile(settingsPath, settings);
    asSaved = settings;
    settingsSaveable = readResult != SETTINGS_LEFT_ASIDE;
    memcpy(zve_inputKeys, settings.key, sizeof settings.key);
    zve_SetPadButtons(settings.padJump, settings.padStart);
    if (!windowChosen && settings.display != SETTINGS_UNSET)
        windowed = settings.display == 0;
    // The scale kept may have been chosen on a larger screen: it is a wish
    // that this screen may shrink (the file keeps it); --scale is not.
    if (!scaleChosen && settings.scale != SETTINGS_UNSET) {
        zve_windowScale = settings.scale;
        zve_windowScaleKept = true;
    }
    if (settings.speed != SETTINGS_UNSET)
        gameSpeed = settings.speed;
    timerShown = settings.timer == 1;
}

Settings& PlayerSettings()
{
    return settings;
}

int SettingsReadResult()
{
    return readResult;
}

bool SavePlayerSettings()
{
    if (settingsPath[0] == '\0') {
        static bool told = false;
        if (!told)
            fprintf(stderr, "zarvell2: settings not saved: neither XDG_CONFIG_HOME nor HOME says where "
                            "(--settings FILE does); the game goes on as it is\n");
        told = true;
        return false;
    }
    if (!settingsSaveable) {
        static bool said = false;
        if (!said)
            fprintf(stderr, "zarvell2: settings %s: not saved: it was left aside when the game started; the game goes "
                            "on as it is\n", settingsPath);
        said = true;
        return false;
    }
    memcpy(settings.key, zve_inputKeys, sizeof settings.key);
    bool saved = SaveSettingsFile(settingsPath, settings, &asSaved);
    if (saved) {
        // The next save writes what changes from here on.
        asSaved = settings;
        readResult = SETTINGS_READ;
    }
    return saved;
}

void KeepDisplayChoice()
{
    settings.display = zve_FullScreen() ? 1 : 0;
    // The scale the player chose (kept, asked for, or resized to), even when
    // this screen shows the window smaller: the larger screen gets it back.
    // Without one, the window's size as the player sees it rather than "as
    // many as fit", so that it opens the same on a screen where more would fit.
    if (!zve_FullScreen() || settings.scale == SETTINGS_UNSET)
        settings.scale = zve_windowScale > 0 ? zve_windowScale : zve_WindowShownScale();
    SavePlayerSettings();
}

