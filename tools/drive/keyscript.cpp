// Key scripts: holding a frame's keys, and writing and reading runs of frames.
#include "keyscript.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Each letter's index is both its bit in a frame's keys and its key's position in KEYS.
static const char LETTERS[] = "RLUDC";  // bit n of a frame's keys is LETTERS[n]
static const SDLKey KEYS[] = {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN, SDLK_c};

// Writes SDL's key-state array directly and only for these five keys, so any other key keeps its
// state.
void HoldKeys(unsigned keys)
{
    Uint8* state = SDL_GetKeyState(NULL);
    for (int bit = 0; bit < 5; bit++)
        state[KEYS[bit]] = (keys >> bit) & 1;
}

// Run-length encoding: each run of equal frames becomes its letters (or '-' for none), then its
// length, e.g. {5, 5, 0} gives "RU2 -1".
std::string EncodeScript(const std::vector<unsigned>& frames)
{
    std::ostringstream out;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j < frames.size() && frames[j] == frames[i])
            j++;
        if (i > 0)
            out << ' ';
        if (frames[i] == 0)
            out << '-';
        for (int bit = 0; bit < 5; bit++)
            if (frames[i] & (1u << bit))
                out << LETTERS[bit];
        out << (j - i);
        i = j;
    }
    return out.str();
}

// On false, frames keeps whatever was decoded before the bad token.
bool DecodeScript(const std::string& script, std::vector<unsigned>& frames)
{
    frames.clear();
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
        unsigned keys = 0;
        size_t i = 0;
        if (token[0] == '-') {
            i = 1;
        } else {
            for (; i < token.size() && !isdigit((unsigned char)token[i]); i++) {
                const char* letter = strchr(LETTERS, token[i]);
                // strchr also matches the terminating NUL, so a NUL byte in a token would
                // otherwise pass as a key.
                if (letter == NULL || *letter == '\0')
                    return false;
                keys |= 1u << (letter - LETTERS);
            }
        }
        // i stays 0 only when a token begins with a digit (no keys and no '-'), and i reaching the
        // end means there is no count.
        if (i == 0 || i >= token.size())
            return false;
        char* end = NULL;
        long count = strtol(token.c_str() + i, &end, 10);
        // "R3x" or "R0" is refused: the count must be positive and must end the token.
        if (*end != '\0' || count <= 0)
            return false;
        frames.insert(frames.end(), count, keys);
    }
    return true;
}
