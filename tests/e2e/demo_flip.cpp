// Writes a copy of a demo with one key read of one frame turned the other way (held for not held), for the tests of --verify.
// Usage: demo_flip IN OUT FRAME
//        demo_flip IN      prints the frames its end record counts

#include <cstdio>
#include <cstdlib>

#include "demo/demo.h"

static zve_DemoReader reader;
static zve_DemoFrame frame;
static Uint8 out[ZVE_DEMO_MAX_RECORD];

int main(int argc, char** argv)
{
    if (argc == 2) {
        bool ok = zve_OpenDemo(argv[1], reader) && zve_CheckDemo(reader) && reader.ended;
        zve_CloseDemo(reader);
        if (!ok)
            return 1;
        printf("%ld\n", reader.end.frames);
        return 0;
    }
    if (argc != 4) {
        fprintf(stderr, "usage: demo_flip IN [OUT FRAME]\n");
        return 2;
    }
    long at = atol(argv[3]);
    if (!zve_OpenDemo(argv[1], reader)) {
        fprintf(stderr, "demo_flip: %s: %s\n", argv[1], reader.error);
        return 2;
    }
    FILE* file = fopen(argv[2], "wb");
    if (file == NULL)
        return 2;
    fwrite(out, 1, zve_EncodeDemoHeader(reader.header, out), file);
    bool flipped = false;
    long index = 0;
    int got;
    while ((got = zve_ReadDemoFrame(reader, frame)) == 1) {
        // The first read of the frame: the first key level play looks at.
        if (index == at && frame.reads > 0) {
            frame.read[0] ^= ZVE_DEMO_HELD;
            flipped = true;
        }
        fwrite(out, 1, zve_EncodeDemoFrame(frame, out, reader.header.format), file);
        index++;
    }
    if (got == 0 && reader.ended)
        fwrite(out, 1, zve_EncodeDemoEnd(reader.end, out), file);
    fclose(file);
    zve_CloseDemo(reader);
    if (got != 0 || !flipped) {
        fprintf(stderr, "demo_flip: %s: %s\n", argv[1], got != 0 ? reader.error : "no key read at that frame");
        return 1;
    }
    return 0;
}
