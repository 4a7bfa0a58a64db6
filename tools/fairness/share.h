// Sharing a report's tasks among worker processes and gathering their text as it comes.
#ifndef FAIRNESS_SHARE_H
#define FAIRNESS_SHARE_H

#include <cstddef>
#include <functional>
#include <string>

// Runs tasks 0 .. count-1 in `jobs` processes of their own (each with its own
// SDL and game state, started with StartEngine), task t in worker t % jobs.
// `run` gives a task's block of text; `gather` gets each block, whole, in the
// parent as it arrives. True when every worker ended well.
bool Share(int jobs, size_t count, const std::function<std::string(size_t)>& run,
           const std::function<void(const std::string&)>& gather);

#endif
