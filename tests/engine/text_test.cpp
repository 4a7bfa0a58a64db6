// Text in the game's font (left, centred, right, a shadow, clipped) and the key names the settings file reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/keys.h"
#include "engine/text.h"
#include "fixtures.h"
#include "globals.h"

namespace {

// The leftmost and rightmost columns, and the top and bottom rows, with a pixel
// of colour (r, g, b) on the screen; false when there is none.
bool Extent(Uint8 r, Uint8 g, Uint8 b, int& left, int& right, int& top, int& bottom)
{
    left = top = 1 << 20;
    right = bottom = -1;
    for (int y = 0; y < zve_screen->h; y++)
        for (int x = 0; x < zve_screen->w; x++) {
            Uint8 pr, pg, pb;
            ScreenPixel(x, y, pr, pg, pb);
            if (pr == r && pg == g && pb == b) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return right >= 0;
}

TEST(Text, AlignedLeftCentredAndRightAtItsMeasuredWidth)
{
    // "H" is five columns of ink, "HI" is 5 + 1 + 3, at size 2 twice that.
    ASSERT_TRUE(zve_LoadFont()) << "data/art/font.png";
    EXPECT_EQ(zve_TextWidth("H", 1), 5);
    EXPECT_EQ(zve_TextWidth("HI", 2), 18);
    EXPECT_EQ(zve_TextWidth("H H", 1), 5 + 1 + ZVE_FONT_SPACE + 1 + 5);
    EXPECT_EQ(zve_TextWidth("", 3), 0);
    EXPECT_EQ(zve_TextWidth("\x01", 1), zve_TextWidth("?", 1)) << "a character the sheet lacks reads as '?'";
    const struct { int align; int x; int left; } rows[] = {
        {ZVE_TEXT_LEFT, 100, 100},
        {ZVE_TEXT_CENTRE, 100, 100 - 9},
        {ZVE_TEXT_RIGHT, 100, 100 - 18},
    };
    for (const auto& row : rows) {
        ClearScreen();
        EXPECT_EQ(zve_DrawText(zve_screen, "HI", row.x, 50, row.align, 2, 0xff0000), 18);
        int left, right, top, bottom;
        ASSERT_TRUE(Extent(255, 0, 0, left, right, top, bottom));
        EXPECT_EQ(left, row.left) << row.align;
        EXPECT_EQ(right, row.left + 17) << row.align;
        EXPECT_EQ(top, 50) << row.align;
        EXPECT_EQ(bottom, 50 + 7 * 2 - 1) << row.align << ": seven rows, no descender";
    }
}

TEST(Text, TheShadowLiesUnderAndTheEdgesClip)
{
    ClearScreen();
    zve_DrawText(zve_screen, "I", 10, 10, ZVE_TEXT_LEFT, 3, 0x00ff00, 0x0000ff);
    int left, right, top, bottom;
    ASSERT_TRUE(Extent(0, 0, 255, left, right, top, bottom));
    // The shadow shows only where the text does not cover it: its right and bottom edges.
    EXPECT_EQ(right, 10 + 3 * 3 - 1 + 3);
    EXPECT_EQ(bottom, 10 + 7 * 3 - 1 + 3);
    ASSERT_TRUE(Extent(0, 255, 0, left, right, top, bottom));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    // Half off every edge: drawn where it can be, nothing written outside.
    ClearScreen();
    for (int x : {-7, 630})
        for (int y : {-10, 470})
            zve_DrawText(zve_screen, "Wg", x, y, ZVE_TEXT_LEFT, 2, 0xffffff);
    ASSERT_TRUE(Extent(255, 255, 255, left, right, top, bottom));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 639);
    EXPECT_EQ(bottom, 479);
}

// The names the settings file reads are the runtime's own (SDL_GetKeyName),
// on both runtimes, and answer before SDL starts. sdl12-compat names the
// semicolon ");", a slip of its table: the game keeps ";".
TEST(KeyNames, EveryKeySdlNamesReadsBackToItsCode)
{
    int named = 0;
    for (int key = 1; key < SDLK_LAST; key++) {
        std::string sdl = SDL_GetKeyName((SDLKey)key);
        const char* ours = zve_KeyName(key);
        if (sdl == "unknown key") {
            EXPECT_EQ(ours, nullptr) << key;
            continue;
        }
        named++;
        ASSERT_NE(ours, nullptr) << key << " " << sdl;
        if (!(key == SDLK_SEMICOLON && sdl == ");")) {
            EXPECT_EQ(sdl, ours) << key;
        }
        EXPECT_EQ(zve_KeyByName(ours), key) << ours;
    }
    EXPECT_GT(named, 200);
    EXPECT_EQ(zve_KeyByName("spacebar"), 0);
    EXPECT_EQ(zve_KeyByName(""), 0);
    EXPECT_EQ(zve_KeyByName("world 73"), SDLK_WORLD_73);
}

// A name that is no key's, as a player may write it, and the key name
// offered in its place (empty: none is close enough to offer).
TEST(KeyNames, ANameThatIsNoKeysIsOfferedTheClosestOne)
{
    const struct { const char* given; const char* offered; } cases[] = {
        {"uparrow", "up"},            // a name it starts with
        {"leftarrow", "left"},
        {"spacebar", "space"},
        {"Space Bar", "space"},       // capitals and blanks aside
        {"SPACE", "space"},
        {"Page_Up", "page up"},
        {"pagedown", "page down"},
        {"F5", "f5"},
        {"lshift", "left shift"},     // left and right by their first letter
        {"rctrl", "right ctrl"},
        {"spcae", "space"},           // two letters swapped
        {"rigth", "right"},
        {"retrun", "return"},
        {"backspce", "backspace"},    // a letter left out
        {"tabb", "tab"},              // one too many
        {"back", "backspace"},        // the start of a name
        {"del", "delete"},
        {"esc", ""},                  // escape is given to no input
        {"escape", ""},
        {"zzzz", ""},
        {"ab", ""},                   // too short for a slip
        {"", ""},
        {"a very long name that is like no key at all, longer than any", ""},
    };
    for (const auto& c : cases) {
        const char* offered = zve_KeyNameLike(c.given);
        EXPECT_EQ(std::string(offered != nullptr ? offered : ""), c.offered) << c.given;
        // What is offered is a key's name, and reads back as one.
        if (offered != nullptr) {
            EXPECT_NE(zve_KeyByName(offered), 0) << c.given;
        }
    }
    EXPECT_EQ(zve_KeyNameLike(nullptr), nullptr);
}

}  // namespace
