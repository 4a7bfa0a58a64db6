// libFuzzer target for the settings reader: any bytes read without a fault,
// and what the game would save from them reads back to the same settings.
// Every bad line is reported on stderr, thousands a second here: CTest runs
// it with -close_fd_mask=2, which silences them and keeps libFuzzer's own output.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "player/settings.h"

namespace {

Settings first, again;
char saved[SETTINGS_MAX_LINES * (SETTINGS_MAX_LINE + 1) + 8192];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSettingsText("fuzz", data, size, first);
    if (first.lines < 0 || first.lines > SETTINGS_MAX_LINES)
        abort();
    for (int l = 0; l < first.lines; l++)
        if (strlen(first.line[l]) > (size_t)SETTINGS_MAX_LINE)
            abort();
    // Every input has a first key, and no key serves two inputs.
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++) {
        if (first.key[i][0] == 0 || first.key[i][0] == SDLK_ESCAPE)
            abort();
        for (int j = 0; j < ZVE_BINDABLE_INPUTS; j++)
            for (int a = 0; a < ZVE_KEYS_PER_INPUT; a++)
                for (int b = 0; b < ZVE_KEYS_PER_INPUT; b++)
                    if ((i != j || a != b) && first.key[i][a] != 0 && first.key[i][a] == first.key[j][b])
                        abort();
    }
    long n = FormatSettings(first, saved, sizeof saved);
    if (n < 0)
        abort();
    ReadSettingsText("saved", (const Uint8*)saved, (size_t)n, again);
    if (memcmp(first.key, again.key, sizeof first.key) != 0 || first.padJump != again.padJump ||
        first.padStart != again.padStart || first.display != again.display || first.scale != again.scale ||
        first.speed != again.speed || first.timer != again.timer)
        abort();
    return 0;
}
