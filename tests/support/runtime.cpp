// Asks the SDL 1.2 in use what it does where the runtimes differ.
#include "runtime.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadWhole(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs runtime_probe `mode` with this environment's settings, those named in
// `replaced` (by their name up to '=') taken from it instead; its stderr goes
// to `errFile`. Returns its exit status, or -1.
int RunProbe(const char* mode, const std::vector<std::string>& replaced, const std::string& errFile)
{
    std::vector<std::string> settings;
    for (char** e = environ; *e != NULL; e++) {
        bool keep = true;
        for (const std::string& r : replaced)
            keep = keep && strncmp(*e, r.c_str(), r.find('=') + 1) != 0;
        if (keep)
            settings.push_back(*e);
    }
    settings.insert(settings.end(), replaced.begin(), replaced.end());
    std::vector<char*> envp;
    for (std::string& s : settings)
        envp.push_back(&s[0]);
    envp.push_back(NULL);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = RUNTIME_PROBE, argument = mode;
    char* argv[] = {&program[0], &argument[0], NULL};
    pid_t pid;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        // The marker's frames, stretched by the device's rate over the game's 22050.
        const std::string raw = ReadWhole(folder + "/device.raw");
        long loud = 0;
        for (size_t at = 0; at + 4 <= raw.size(); at += 4) {
            Sint16 left;
            memcpy(&left, raw.data() + at, sizeof left);
            if (left > MARKER_LEVEL / 2)
                loud++;
        }
        // Rates come in steps of 50 Hz (22050, 44100, 48000): round the edges' blur away.
        runtime.deviceRate = (int)std::lround(loud * 22050.0 / MARKER_FRAMES / 50) * 50;
        std::istringstream notice(ReadWhole(folder + "/stderr"));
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
    return SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, channels, 22050, AUDIO_S16LSB, 2, 22050) < 0;
}

bool RuntimeReadsWav(const std::string& file)
{
    SDL_AudioSpec spec;
    Uint8* data = NULL;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.c_str(), &spec, &data, &length) == NULL)
        return false;
    SDL_FreeWAV(data);
    return true;
}

bool RuntimeOpensScreen(const std::string& display)
{
    return RunProbe("screen", {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display}, "/dev/null") == 0;
}
