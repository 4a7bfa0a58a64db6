// Level building: the entry point by number, and the procedure every level runs with its own description.
#include <cstdlib>

#include "engine/text.h"
#include "engine/zvengine.h"
#include "globals.h"
#include "levels/levels.h"

const LevelDescription* packLevels = NULL;
int packLevelCount = 0;
const EndWords* packEnd = NULL;
void (*drawOverEndScreen)(void) = NULL;

void PlayLevels(const LevelDescription* levels, int count, const EndWords* end)
{
    packLevels = count > 0 ? levels : NULL;
    packLevelCount = packLevels != NULL ? count : 0;
    packEnd = packLevels != NULL ? end : NULL;
}

int PlayableLevels()
{
    return packLevels != NULL ? packLevelCount : LEVELS;
}

bool LevelHasKiwis()
{
    if (packLevels == NULL)
        return level == 3;
    return level >= 1 && level <= packLevelCount && packLevels[level - 1].hasKiwis;
}

void LoadLevel(int number)
{
    if (packLevels != NULL) {
        if (number >= 1 && number <= packLevelCount)
            LoadLevelFrom(packLevels[number - 1]);
        else if (number == packLevelCount + 1)
            LoadLevelEnd();
        return;
    }
    switch (number) {
    case 1: LoadLevelOne(); break;
    case 2: LoadLevelTwo(); break;
    case 3: LoadLevelThree(); break;
    case LEVELS + 1: LoadLevelEnd(); break;
    default: break;
    }
}

void SetBackground(const char* picture)
{
    background.SetExists(true);
    background.SetStatus(STATUS_SCENERY);
    background.LoadFrame(0, picture);
    background.SetType(TYPE_RIGHT);
}

void SetUpPlayer()
{
    player.SetExists(true);
    player.LoadFrame(0, "data/art/zarvell-right_all-1.png");
    player.LoadFrame(0, "data/art/zarvell-right_all-2.png");
    player.LoadFrame(1, "data/art/zarvell-left_all-1.png");
    player.LoadFrame(1, "data/art/zarvell-left_all-2.png");
    player.SetType(TYPE_RIGHT);
    player.SetSpeed(10);
}

// The words of a card drawn from words, in the game's font, on the card's
// panel: the title as large as it fits, the line under it.
static void DrawCardWords(const char* title, const char* line)
{
    const int panelLeft = 90, panelWidth = 460, margin = 16;
    int size = 4;
    while (size > 1 && zve_TextWidth(title, size) > panelWidth - 2 * margin)
        size--;
    const int centre = panelLeft + panelWidth / 2;
    zve_DrawText(zve_screen, title, centre, 150, ZVE_TEXT_CENTRE, size, 0xffd75e, 0x7a2e1e);
    if (line == nullptr)
        return;
    size = 2;
    if (zve_TextWidth(line, size) > panelWidth - 2 * margin)
        size = 1;
    zve_DrawText(zve_screen, line, centre, 230, ZVE_TEXT_CENTRE, size, 0xffffff);
}

void LoadLevelFrom(const LevelDescription& description)
{
    Uint32 t0 = zve_GetTicks();

    // The card stays up, unflipped over, until the level is ready.
    SetBackground(description.card);
    background.Draw();
    if (description.cardTitle != nullptr)
        DrawCardWords(description.cardTitle, description.cardLine);
    SDL_Flip(zve_screen);

    location = 0;
    levelEnd = description.end;

    // Empty the previous level. A sheller that was in the air would otherwise
    // carry its falling flag into whatever the entry holds next.
    for (int i = 0; i < numObjects; i++) {
        object[i].SetExists(false);
        object[i].airborne = false;
    }
    numObjects = 0;

    SetUpPlayer();
    if (description.fixedTop)
        player.SetPos(description.playerX, description.playerY);
    else
        player.SetPos(description.playerX, description.playerY - player.GetHeight());

    if (description.hasKiwis) {
        kiwis.SetExists(true);
        kiwis.LoadFrame(0, "data/art/kiwis1.png");
        kiwis.LoadFrame(0, "data/art/kiwis2.png");
        kiwis.LoadFrame(0, "data/art/kiwis3.png");
        kiwis.SetType(TYPE_RIGHT);
        kiwis.SetSpeed(10);
        kiwis.SetPos(description.kiwisX, 0);
    }

    // The sky is drawn by level play, first thing in every frame.
    SetBackground(description.sky);

    int speeds = description.speeds != 0 ? description.speeds : level;
    for (int row = 0; row < description.numRows; row++)
        PlaceRow(description.rows[row], speeds);

    // The previous level's pictures and the build's own scratch are freed now.
    zve_ReleaseFreeMemory();

    // Unsigned difference: right across a wrap of the tick counter. A card
    // of no minimum time waits for nothing (minCardTime - 1 would be the
    // largest number there is: 49 days).
    // Escape ends the game here too, as it would at the end of a frame.
    while (description.minCardTime > 0 && zve_GetTicks() - t0 <= description.minCardTime - 1) {
        if (zve_LeaveAsked())
            exit(1);
        zve_Delay(1);
    }
}
