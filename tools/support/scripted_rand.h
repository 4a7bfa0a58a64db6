// A random generator that plays back numbers a test chose, standing in for rand behind RandomNumber.
#ifndef SCRIPTED_RAND_H
#define SCRIPTED_RAND_H

#include <initializer_list>
#include <vector>

// Swaps zve_Rand for a script of values for the life of the object. Every
// draw takes the next value; a draw past the end is counted as an overrun and
// throws std::runtime_error, which fails the test that made it.
class ScriptedRand
{
public:
    explicit ScriptedRand(std::initializer_list<int> values = {});
    ~ScriptedRand();

    void Add(std::initializer_list<int> values);
    int Draws() const;     // values drawn since the script was installed
    int Overruns() const;  // draws that found the script used up
};

#endif
