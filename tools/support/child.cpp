// Running another program for a test, with posix_spawn.
#include "child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// A variable is kept unless some setting begins with its name followed by '=' or `drop` accepts
// its name; the settings are then appended, so a setting with no matching variable is simply
// added. For example, the setting "HOME=/x" replaces an inherited HOME but not HOMEDIR, because
// "HOME=/x" does not start with "HOMEDIR=".
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings, bool (*drop)(const std::string&))
{
    std::vector<std::string> env;
    for (char** e = environ; *e != NULL; e++) {
        std::string s = *e;
        // An entry with no '=' gives npos here, so its whole text becomes the name.
        std::string name = s.substr(0, s.find('='));
        bool replaced = false;
        for (const std::string& t : settings)
            replaced = replaced || t.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced && !(drop && drop(name)))
            env.push_back(s);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

Child::Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& environment,
             const std::string& folder, const std::string& outFile, const std::string& errFile)
{
    // The program path also serves as argv[0].
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv and envp point into argStrings and envStrings, which must stay alive until posix_spawn
    // returns; the environment is copied because &s[0] needs writable strings.
    for (std::string& a : argStrings)
        argv.push_back(&a[0]);
    argv.push_back(NULL);
    std::vector<std::string> envStrings = environment;
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(&s[0]);
    envp.push_back(NULL);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so relative outFile and errFile paths are opened inside
    // `folder`.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The clock starts before the spawn, so the time limit also counts the spawn itself.
    started = std::chrono::steady_clock::now();
    // posix_spawn does not search PATH, so `program` must be a path. On failure pid stays 0,
    // Started is false, and Done at once returns a default ChildEnd.
    if (posix_spawn(&pid, program.c_str(), &actions, NULL, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    // Killing and then waiting reaps the child, so no zombie is left behind.
    if (pid != 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
    }
}

bool Child::Done(double limitSeconds, ChildEnd& end)
{
    if (pid == 0 || reaped) {
        end = ChildEnd();
        return true;
    }
    int status = 0;
    auto now = std::chrono::steady_clock::now();
    // The lateness check comes before the poll, so a child that has already exited is reported as
    // ended even if the poll happens after the limit.
    bool late = std::chrono::duration<double>(now - started).count() > limitSeconds;
    bool killed = false;
    // WNOHANG makes waitpid return 0 while the child still runs.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        if (!late)
            return false;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        killed = true;
    }
    reaped = true;
    // `ended` is false only when the kill above happened; a child ended by a signal from elsewhere
    // counts as ended, with `signal` set.
    end.ended = !killed;
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}

ChildEnd Child::Wait(double limitSeconds)
{
    ChildEnd end;
    // Polls every 5 ms. With a limit of 2.0 and a child that never exits, the first poll past 2 s
    // kills it, giving ended false, status -1 and signal SIGKILL.
    while (!Done(limitSeconds, end))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return end;
}
