// The end screen: the closing picture until Enter, then back to the title; Escape quits.
#include <cstdlib>

#include "demo/demo.h"
#include "engine/zvengine.h"
#include "globals.h"
#include "levels/levels.h"

void LoadLevelEnd()
{
    // A loop of its own: no music check here. Enter goes back to the title,
    // Escape (or the window's close button) ends the game as in a frame.
    while (mode != MODE_TITLE) {
        // Each pass is a frame of a demo: a recording left on this screen
        // grows by a few bytes a pass, never into one frame too full to keep.
        zve_DemoNewPass();
        zve_NewInputFrame();
        SetBackground("data/art/end.png");
        background.Draw();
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
