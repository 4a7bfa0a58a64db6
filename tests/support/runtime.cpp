// Asks the SDL 1.2 in use what it does where the runtimes differ.
#include "runtime.h"

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "child.h"
#include "files.h"
#include "sound/playsound.h"

namespace {

// Runs runtime_probe `mode` with this environment, `settings` ("NAME=value")
// replacing what it holds of the same names; its stderr goes to `errFile`.
// Returns its exit status, or -1.
int RunProbe(const char* mode, const std::vector<std::string>& settings, const std::string& errFile)
{
    Child probe(RUNTIME_PROBE, {mode}, EnvironmentWith(settings), "", "/dev/null", errFile);
    if (!probe.Started())
        return -1;
    ChildEnd end = probe.Wait(60);
    return end.ended ? end.status : -1;
}

AudioRuntime Measure()
{
    AudioRuntime runtime = {0, {}};
    char pattern[] = "/tmp/zarvell2-runtime-XXXXXX";
    if (mkdtemp(pattern) == NULL)
        return runtime;
    const std::string folder = pattern;
    // Short pauses per buffer keep the free-running disk driver from filling the disk.
    const std::vector<std::string> disk = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder + "/device.raw",
                                           "SDL_DISKAUDIODELAY=2"};
    if (RunProbe("audio", disk, folder + "/stderr") == 0) {
        // The marker's frames, stretched by the device's rate over the game's.
        const std::string raw = ReadFile(folder + "/device.raw");
        long loud = 0;
        for (size_t at = 0; at + 4 <= raw.size(); at += 4) {
            Sint16 left;
            memcpy(&left, raw.data() + at, sizeof left);
            if (left > MARKER_LEVEL / 2)
                loud++;
        }
        // Rates come in steps of 50 Hz (22050, 44100, 48000): round the edges' blur away.
        runtime.deviceRate = (int)std::lround(loud * (double)SOUND_FREQUENCY / MARKER_FRAMES / 50) * 50;
        std::istringstream notice(ReadFile(folder + "/stderr"));
        for (std::string line; std::getline(notice, line);)
            runtime.diskNotice.push_back(line);
    }
    unlink((folder + "/device.raw").c_str());
    unlink((folder + "/stderr").c_str());
    rmdir(folder.c_str());
    return runtime;
}

}  // namespace

const AudioRuntime& AskAudioRuntime()
{
    static const AudioRuntime runtime = Measure();
    return runtime;
}

bool RuntimeRefusesChannels(int channels)
{
    SDL_AudioCVT cvt;
    return SDL_BuildAudioCVT(&cvt, SOUND_FORMAT, channels, SOUND_FREQUENCY, SOUND_FORMAT, SOUND_CHANNELS, SOUND_FREQUENCY) < 0;
}

bool RuntimeReadsWav(const std::string& file)
{
    SDL_AudioSpec wave;
    Uint8* data = NULL;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.c_str(), &wave, &data, &length) == NULL)
        return false;
    SDL_FreeWAV(data);
    return true;
}

bool RuntimeOpensScreen(const std::string& display)
{
    return RunProbe("screen", {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display}, "/dev/null") == 0;
}
