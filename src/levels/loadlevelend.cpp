// The end screen: the closing picture until Enter, then back to the title.
#include "engine/demo.h"
#include "engine/zvengine.h"
#include "globals.h"
#include "levels/levels.h"

void LoadLevelEnd()
{
    // A loop of its own: no music check and no Escape here, Enter is the way out.
    while (mode != MODE_TITLE) {
        // Each pass is a frame of a demo: a recording left on this screen
        // grows by a few bytes a pass, never into one frame too full to keep.
        zve_DemoNewPass();
        SetBackground("data/art/end.png");
        background.Draw();
        if (drawOverEndScreen != NULL)
            drawOverEndScreen();
        SDL_Flip(zve_screen);

        if (CheckKey(SDLK_RETURN)) {
            level = 0;
            mode = MODE_TITLE;
        }
        zve_Delay(1);
    }
}
