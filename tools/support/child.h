// Running another program for a test: its environment, its folder, its output in files, and a time limit.
#ifndef SUPPORT_CHILD_H
#define SUPPORT_CHILD_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// This process's environment without the variables that `drop` says to leave
// out (given the variable's name), plus `settings` ("NAME=value"), which
// replace any variable of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings,
                                         bool (*drop)(const std::string& name) = nullptr);

// How a child ended.
struct ChildEnd
{
    bool ended = false;  // exited or was killed by a signal before the time limit
    int status = -1;     // exit status, when it exited
    int signal = 0;      // the signal that ended it, when one did
    double seconds = 0;  // from start to end
};

// One program started in the background, standard output and error written
// to the files given (standard input from /dev/null).
class Child
{
public:
    Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& environment,
          const std::string& folder, const std::string& outFile, const std::string& errFile);
    ~Child();  // kills a child still running

    bool Started() const { return pid != 0; }
    pid_t Pid() const { return pid; }
    // True once the child has ended, or has been killed for running past
    // `limitSeconds` from its start; `end` then says how it went.
    bool Done(double limitSeconds, ChildEnd& end);
    // Waits until Done.
    ChildEnd Wait(double limitSeconds);

private:
    pid_t pid = 0;
    bool reaped = false;
    std::chrono::steady_clock::time_point started;
};

#endif
