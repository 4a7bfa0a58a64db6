// The keys the player has given to the game's inputs, up to two an input, and keys by their names.
#ifndef ZVE_KEYS_H
#define ZVE_KEYS_H

#include <SDL.h>

// The game's inputs, by their default keys, in the order a demo keeps them
// (Escape last). Demos and the keys given to the inputs index them alike.
const int ZVE_DEMO_KEYS = 9;
inline const int zve_demoKeys[ZVE_DEMO_KEYS] = {SDLK_RIGHT, SDLK_LEFT, SDLK_UP,     SDLK_DOWN,  SDLK_p,
                                                SDLK_m,     SDLK_c,    SDLK_RETURN, SDLK_ESCAPE};

// The game reads an input by its default key: CheckKey(SDLK_UP) is "jump",
// whatever keys the player has given it. The inputs are those a demo knows
// (zve_demoKeys, by the same index), so a demo keeps the inputs, not the keys,
// and plays back the same whatever keys the player who watches it has chosen.
// Escape is not among the keys that can be given: it always quits.
const int ZVE_KEYS_PER_INPUT = 2;
const int ZVE_BINDABLE_INPUTS = ZVE_DEMO_KEYS - 1;   // every input but Escape, the last one

// ---- The engine's globals for keys (src/engine/keys.cpp) ----

// The keys of each bindable input, by its index in zve_demoKeys; 0 for none.
// The first key of an input is never 0. Starts as the default keys.
extern int zve_inputKeys[ZVE_BINDABLE_INPUTS][ZVE_KEYS_PER_INPUT];

// Called after the player has switched between full screen and a window
// (Alt+Enter), or resized the window; null for nothing. The game keeps the choice.
extern void (*zve_displayChanged)(void);

// Gives every input its default key back (its own code, and no second key).
void zve_DefaultKeys();
// True while every input has its default key and no other.
bool zve_KeysAreDefault();

// The input index of the default key `key` (zve_demoKeys), or -1.
int zve_InputOf(int key);
// The bindable input that `key` is given to now, or -1.
int zve_InputHolding(int key);

// The key's name as SDL 1.2 gives it (SDL_GetKeyName: "space", "left shift",
// "world 73"), or null for a code without one. Answers before SDL starts.
const char* zve_KeyName(int key);
// The code of the key with that name, or 0 for none.
int zve_KeyByName(const char* name);
// For a name that is no key's: the name of a key it is likely meant for, or
// null when none is close. The same name but for capitals, blanks, '_' or
// '-' ("Page_Up": "page up"; "lshift": "left shift"), then one a slip or two
// away ("spcae": "space"), then the longest name it starts with ("uparrow":
// "up") or the shortest one that starts with it ("back": "backspace").
// Escape is never offered: no input can be given it.
const char* zve_KeyNameLike(const char* name);

// Taking any key, for the key set-up (src/engine/zvengine.cpp): the next key
// pressed (an SDL key code) since the last call, oldest first, of the last 32;
// 0 when none is left. Alt+Enter is not among them. Not kept in a demo: the
// game's inputs read CheckKey.
int zve_NextKeyPressed();
// Forgets every key press not yet taken: those waiting here, those
// zve_KeyWentDown would answer, and those CheckKey would read as held.
void zve_ForgetKeyPresses();

#endif
