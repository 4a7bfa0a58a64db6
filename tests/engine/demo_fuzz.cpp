// libFuzzer target: the demo reader on any bytes refuses or accepts, within its bounds, and what it accepts encodes back to the same frames.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "demo/demo.h"

namespace {

zve_DemoReader reader, again;
zve_DemoFrame frame, back;
Uint8 encoded[ZVE_DEMO_MAX_RECORD];

// A file holding these bytes, for the reader, which reads descriptors.
int FileOf(const uint8_t* data, size_t size)
{
    int fd = memfd_create("demo", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    if (size > 0 && write(fd, data, size) != (ssize_t)size)
        abort();
    lseek(fd, 0, SEEK_SET);
    return fd;
}

bool SameFrame(const zve_DemoFrame& a, const zve_DemoFrame& b)
{
    if (a.runs != b.runs || a.reads != b.reads || a.presses != b.presses || a.focusReads != b.focusReads)
        return false;
    for (int i = 0; i < a.runs; i++)
        if (a.step[i] != b.step[i] || a.count[i] != b.count[i])
            return false;
    return memcmp(a.read, b.read, a.reads) == 0 && memcmp(a.press, b.press, a.presses) == 0 &&
           memcmp(a.focusLost, b.focusLost, a.focusReads) == 0 && a.check == b.check;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!zve_OpenDemoFd(FileOf(data, size), reader)) {
        zve_CloseDemo(reader);
        return 0;
    }
    int got;
    while ((got = zve_ReadDemoFrame(reader, frame)) == 1) {
        if (frame.runs > ZVE_DEMO_MAX_RUNS || frame.reads > ZVE_DEMO_MAX_READS || frame.presses > ZVE_DEMO_MAX_EVENTS ||
            frame.focusReads > ZVE_DEMO_MAX_EVENTS)
            abort();
        // Every frame accepted, written again, reads back as the same frame.
        int n = zve_EncodeDemoFrame(frame, encoded, reader.header.format);
        if (n > ZVE_DEMO_MAX_RECORD)
            abort();
        zve_DemoHeader header = reader.header;
        if (header.speed < ZVE_DEMO_MIN_SPEED || header.speed > ZVE_DEMO_MAX_SPEED)
            abort();
        Uint8 head[ZVE_DEMO_MAX_HEADER];
        int h = zve_EncodeDemoHeader(header, head);
        int fd = memfd_create("again", MFD_CLOEXEC);
        if (write(fd, head, h) != h || write(fd, encoded, n) != n)
            abort();
        lseek(fd, 0, SEEK_SET);
        if (!zve_OpenDemoFd(fd, again) || zve_ReadDemoFrame(again, back) != 1 || !SameFrame(frame, back))
            abort();
        zve_CloseDemo(again);
    }
    if (got < 0 && (reader.error[0] == '\0' || strchr(reader.error, '\n') != NULL))
        abort();  // a refusal always says, in one line, what is wrong
    zve_CloseDemo(reader);
    return 0;
}
