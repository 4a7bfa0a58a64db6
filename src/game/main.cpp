// Program entry: the command line (--verify replays and ends there), the player's settings and bests, sound, engine, a demo, then one frame after another until Escape.
#include <cstdio>

#include "engine/keys.h"
#include "engine/text.h"
#include "engine/zvengine.h"
#include "game/bestsplay.h"
#include "game/keysetup.h"
#include "game/options.h"
#include "game/replay.h"
#include "game/settingsplay.h"
#include "game/verify.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "levelfile/pack.h"

int main(int argc, char** argv)
{
    int status = ReadCommandLine(argc, argv);
    if (status >= 0)
        return status;
    if (!EnterDataFolder())
        return 1;
    if (verifyFile != NULL) {
        if (levelsPath != NULL && !UseLevelPack(levelsPath))
            return 2;
        VerifyDemo(verifyFile, verifyJson);
    }
    StartPlayerSettings();
    if (speedOption != 0)
        gameSpeed = speedOption;
    if (printKeys) {
        PrintKeys(stdout);
        return 0;
    }
    // A bad level pack, and a bad demo, are refused before any window opens.
    if (levelsPath != NULL && !UseLevelPack(levelsPath))
        return 2;
    if (playFile != NULL && !LoadDemoToPlay(playFile))
        return 2;
    StartBests();
    zve_PrepareEnvironment();
    // Before the audio libraries, which have their own words for a machine without a desktop.
    zve_RefuseWithoutDisplay();
    OpenAudio();
    zve_iconFile = "data/art/icon.png";
    zve_Init(640, 480, 24, windowed ? 1 : 0, "Zarvell 2");
    zve_displayChanged = KeepDisplayChoice;
    // The timer's font read now, not in the first frame of play, which it would make late.
    if (timerShown)
        zve_LoadFont();
    StartDemo();
    mode = MODE_TITLE;
    for (;;)
        MainLoop();
}
