// The end screen: the closing picture until Enter, then back to the title; Escape quits.
#include <cstdio>
#include <cstdlib>

#include "demo/demo.h"
#include "engine/text.h"
#include "engine/zvengine.h"
#include "globals.h"
#include "levels/levels.h"

// A pack's end words on the panel of the end picture without words, in the
// game's font, and the pack's name and author under it.
static void DrawEndWords(const EndWords& end)
{
    // Where the game's own end picture has its three lines; fewer are centred.
    const int centre = 320, panelBottom = 250;
    int y = 168 + (3 - end.lines) * 13;
    for (int i = 0; i < end.lines; i++, y += 26) {
        int size = zve_TextWidth(end.line[i], 2) > 400 ? 1 : 2;
        zve_DrawText(zve_screen, end.line[i], centre, y + (2 - size) * 4, ZVE_TEXT_CENTRE, size,
                     i == end.lines - 1 && end.lines > 1 ? 0xffd75e : 0xffffff);
    }
    char byline[160];
    snprintf(byline, sizeof byline, "%s by %s", end.name, end.author);
    zve_DrawText(zve_screen, byline, centre, panelBottom + 10, ZVE_TEXT_CENTRE, 1, 0xffffff, 0x202040);
}

void LoadLevelEnd()
{
    // A loop of its own: no music check here. Enter goes back to the title,
    // Escape (or the window's close button) ends the game as in a frame.
    while (mode != MODE_TITLE) {
        // Each pass is a frame of a demo: a recording left on this screen
        // grows by a few bytes a pass, never into one frame too full to keep.
        zve_DemoNewPass();
        zve_NewInputFrame();
        SetBackground(packEnd != NULL ? "data/art/end-words.png" : "data/art/end.png");
        background.Draw();
        if (packEnd != NULL)
            DrawEndWords(*packEnd);
        if (drawOverEndScreen != NULL)
            drawOverEndScreen();
        SDL_Flip(zve_screen);

        if (zve_LeaveAsked())
            exit(1);
        // Noted for the title, which waits for Enter to be let go of and pressed anew.
        enterKeyDown = CheckKey(SDLK_RETURN);
        if (enterKeyDown) {
            level = 0;
            mode = MODE_TITLE;
        }
        zve_Delay(1);
    }
}
