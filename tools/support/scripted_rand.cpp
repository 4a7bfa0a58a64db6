// The scripted generator: a list of values behind a function that takes rand's place.
#include "scripted_rand.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/tools.h"

namespace {

std::vector<int> script;
size_t next = 0;
int overruns = 0;

int ScriptedDraw()
{
    if (next >= script.size()) {
        // Thrown rather than answered: a caller that draws until it likes the
        // number would otherwise never stop, and the test would hang.
        overruns++;
        throw std::runtime_error("a draw past the end of the scripted numbers");
    }
    return script[next++];
}

}  // namespace

ScriptedRand::ScriptedRand(std::initializer_list<int> values)
{
    script.assign(values);
    next = 0;
    overruns = 0;
    zve_Rand = ScriptedDraw;
}

ScriptedRand::~ScriptedRand()
{
    zve_Rand = rand;
}

void ScriptedRand::Add(std::initializer_list<int> values) { script.insert(script.end(), values); }
int ScriptedRand::Draws() const { return (int)next + overruns; }
int ScriptedRand::Overruns() const { return overruns; }
