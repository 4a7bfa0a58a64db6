// Recorded runs: demo files that start at a level's start, read and written by the game's own demo code.
#include "golden.h"

#include "demo/demo.h"
#include "game/replay.h"
#include "keyscript.h"
#include "scripted_player.h"

namespace {

zve_DemoReader reader;
zve_DemoFrame frame;

}  // namespace

unsigned HeldKeysOf(const zve_DemoFrame& f)
{
    static const unsigned BITS[ZVE_DEMO_KEYS] = {HOLD_RIGHT, HOLD_LEFT, HOLD_UP, HOLD_DOWN, 0, 0, HOLD_C, 0, 0};
    unsigned keys = 0;
    for (int i = 0; i < f.reads; i++)
        if (f.read[i] & ZVE_DEMO_HELD)
            keys |= BITS[f.read[i] & ~ZVE_DEMO_HELD];
    return keys;
}

std::string GoldenPath(const std::string& folder, int number)
{
    return folder + "/level" + std::to_string(number) + ".demo";
}

bool ReadGolden(const std::string& path, Golden& g)
{
    if (!zve_OpenDemo(path.c_str(), reader)) {
        zve_CloseDemo(reader);
        return false;
    }
    g.seed = reader.header.seed;
    g.keys.clear();
    // The first record is the level's build; a frame of play follows it each.
    bool built = false;
    int got;
    while ((got = zve_ReadDemoFrame(reader, frame)) == 1) {
        if (built)
            g.keys.push_back(HeldKeysOf(frame));
        built = true;
    }
    zve_CloseDemo(reader);
    // The state at the end: level, mode, location, the player's y, shellers dead, their x summed.
    if (got != 0 || !reader.ended || reader.header.start < 1 || reader.end.values < 6)
        return false;
    g.frames = (int)g.keys.size();
    g.location = (int)reader.end.value[2];
    g.playerY = (int)reader.end.value[3];
    g.shellersDead = (int)reader.end.value[4];
    g.shellerXSum = reader.end.value[5];
    return true;
}

void WriteGolden(const std::string& path, int number, const Golden& g)
{
    PlayLevel(number, g.seed, g.frames, [&g](int f) { return g.keys[f]; }, nullptr, [&](bool starting) {
        if (starting) {
            zve_RecordDemo(path.c_str(), GameVersion(), number, g.seed);
            return;
        }
        zve_demoState = DemoStateValues;
        zve_FinishDemo();
        zve_demoState = NULL;
    });
}
