// Sharing a report's tasks among worker processes over pipes.
#include "share.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "play.h"

namespace {

// Blocks travel as their text and then a line ".".
const char END_OF_BLOCK[] = "\n.\n";

// Runs in a forked child with its own engine: tasks index, index + jobs, and so on, so with count
// 10 and jobs 3 worker 1 runs tasks 1, 4 and 7, each block written whole before the next task
// starts.
void Work(size_t count, int index, int jobs, const std::function<std::string(size_t)>& run, int fd)
{
    StartEngine();
    for (size_t t = index; t < count; t += jobs) {
        std::string block = run(t);
        // Each block is made to end in a newline so that the ".\n" after it forms the "\n.\n" the
        // parent splits on; an empty block travels as "\n".
        if (block.empty() || block.back() != '\n')
            block += '\n';
        block += ".\n";
        for (size_t done = 0; done < block.size();) {
            // A write may take only part of the block, so it loops until all is sent; a failed
            // write ends the child with status 1, which makes Share return false.
            ssize_t n = write(fd, block.data() + done, block.size() - done);
            if (n <= 0)
                _exit(1);
            done += n;
        }
    }
}

}  // namespace

bool Share(int jobs, size_t count, const std::function<std::string(size_t)>& run,
           const std::function<void(const std::string&)>& gather)
{
    // At least one worker and never more than there are tasks; with count 0 one worker starts and
    // runs nothing.
    jobs = std::max(1, std::min<int>(jobs, count));
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int k = 0; k < jobs; k++) {
        int p[2];
        if (pipe(p) != 0) {
            perror("pipe");
            return false;
        }
        // Flushed before fork so that output still buffered is not written a second time by the
        // child.
        fflush(stdout);
        pid_t pid = fork();
        if (pid < 0) {
            perror("fork");
            return false;
        }
        if (pid == 0) {
            // The child keeps only its own write end; the write ends of earlier pipes were closed
            // in the parent before this fork, so each pipe reaches end of file once its own worker
            // exits.
            close(p[0]);
            for (int fd : fds)
                close(fd);
            Work(count, k, jobs, run, p[1]);
            close(p[1]);
            _exit(0);
        }
        close(p[1]);
        fds.push_back(p[0]);
        pids.push_back(pid);
    }

    std::vector<std::string> pending(jobs);
    int open = jobs;
    while (open > 0) {
        std::vector<pollfd> polls;
        for (int fd : fds)
            polls.push_back({fd, POLLIN, 0});
        // Waits with no timeout until some pipe has data or has been hung up.
        if (poll(polls.data(), polls.size(), -1) < 0) {
            perror("poll");
            return false;
        }
        // polls[k] matches fds[k] because a closed pipe stays in its place as -1, which poll
        // skips.
        for (int k = 0; k < jobs; k++) {
            if (fds[k] < 0 || !(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = read(fds[k], buffer, sizeof buffer);
            // Zero is end of file, the worker having closed its end; an error is handled the same
            // way.
            if (n <= 0) {
                close(fds[k]);
                fds[k] = -1;
                open--;
                continue;
            }
            pending[k].append(buffer, n);
            size_t endOfBlock;
            // Gathers every whole block received so far: the block keeps its last newline and the
            // "\n.\n" is dropped, so pending "a\n.\nb" gives block "a\n" and leaves "b".
            while ((endOfBlock = pending[k].find(END_OF_BLOCK)) != std::string::npos) {
                std::string block = pending[k].substr(0, endOfBlock + 1);
                pending[k].erase(0, endOfBlock + 3);
                gather(block);
            }
        }
    }
    // Reaps every worker; true only when each one exited normally with status 0.
    bool allWorked = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        allWorked = allWorked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return allWorked;
}
