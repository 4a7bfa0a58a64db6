// One save of the settings, for the tests that break saves: reads FILE, gives jump to space alone, saves it.
#include <cstdio>

#include "player/settings.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: settings_save_probe FILE\n");
        return 2;
    }
    static Settings settings, before;
    ReadSettingsFile(argv[1], settings);
    before = settings;
    settings.key[2][0] = SDLK_SPACE;
    settings.key[2][1] = 0;
    return SaveSettingsFile(argv[1], settings, &before) ? 0 : 1;
}
