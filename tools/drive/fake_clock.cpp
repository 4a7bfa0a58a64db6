// The fake clock: plain state behind two functions that take the place of SDL's.
#include "fake_clock.h"

#include "engine/zvengine.h"

namespace {

// Unlike the clock it stands for, this state lives at namespace scope and is shared by every
// FakeClock object, and each constructor resets all of it.
Uint32 fakeNow = 0;
Uint32 stepOnRead = 0;
std::vector<Uint32> delays;
bool keepDelays = true;
std::function<void()> delayHook;
int readings = 0;
// Reading numbers here are absolute: with 4 readings taken, JumpAfterReading(1, 50) stores 5, so
// the fifth reading still returns the old time and the sixth sees the extra 50 ms.
std::vector<std::pair<int, Uint32>> jumps;  // (reading number, ms)

// Returns the time before this reading's step and jumps are added, so those only show on the next
// reading.
Uint32 FakeTicks()
{
    Uint32 now = fakeNow;
    fakeNow += stepOnRead;
    readings++;
    // Several jumps on the same reading add up.
    for (const auto& jump : jumps)
        if (jump.first == readings)
            fakeNow += jump.second;
    return now;
}

void FakeDelay(Uint32 ms)
{
    if (keepDelays)
        delays.push_back(ms);
    fakeNow += ms;
    if (delayHook)
        delayHook();
}

}  // namespace

FakeClock::FakeClock(Uint32 start)
{
    fakeNow = start;
    stepOnRead = 0;
    delays.clear();
    keepDelays = true;
    delayHook = nullptr;
    readings = 0;
    jumps.clear();
    // The clock is installed by swapping the engine's function pointers, and the destructor puts
    // SDL's back.
    zve_GetTicks = FakeTicks;
    zve_Delay = FakeDelay;
}

FakeClock::~FakeClock()
{
    zve_GetTicks = SDL_GetTicks;
    zve_Delay = SDL_Delay;
    // Cleared so that no hook is called after the clock is gone.
    delayHook = nullptr;
}

Uint32 FakeClock::Now() const { return fakeNow; }
void FakeClock::Advance(Uint32 ms) { fakeNow += ms; }
void FakeClock::Set(Uint32 ms) { fakeNow = ms; }
const std::vector<Uint32>& FakeClock::Delays() const { return delays; }
void FakeClock::ClearDelays() { delays.clear(); }
void FakeClock::KeepDelays(bool keep) { keepDelays = keep; }
void FakeClock::OnDelay(std::function<void()> hook) { delayHook = std::move(hook); }
void FakeClock::AdvanceOnRead(Uint32 ms) { stepOnRead = ms; }
void FakeClock::JumpAfterReading(int reading, Uint32 ms) { jumps.push_back({readings + reading, ms}); }
int FakeClock::Readings() const { return readings; }
