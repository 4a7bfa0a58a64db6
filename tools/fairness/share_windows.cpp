// Sharing a report's tasks on Windows, which has no fork: one worker, this process, running every task in turn.
#include "share.h"

#include "play.h"

bool Share(int, size_t count, const std::function<std::string(size_t)>& run,
           const std::function<void(const std::string&)>& gather)
{
    // As one worker process does on Linux: the engine started once, the
    // tasks in order, each block whole and ending in a newline.
    StartEngine();
    for (size_t t = 0; t < count; t++) {
        std::string block = run(t);
        if (block.empty() || block.back() != '\n')
            block += '\n';
        gather(block);
    }
    return true;
}
