// Demo files: what the encoder writes reads back the same, and every kind of bad file is refused with its reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "files.h"
#include "fixtures.h"

namespace {

typedef std::vector<Uint8> Bytes;

zve_DemoHeader Header(int format = ZVE_DEMO_FORMAT, const char* version = "2.0.0", int start = 0)
{
    zve_DemoHeader h;
    h.format = format;
    snprintf(h.gameVersion, sizeof h.gameVersion, "%s", version);
    h.seed = 0xDEADBEEF;
    h.firstTick = 0xFFFFFFF0;  // the clock wraps within the first frame
    h.start = start;
    h.speed = 100;
    h.pack[0] = '\0';
    h.packHash = 0;
    return h;
}

void Append(Bytes& bytes, const Uint8* part, int n)
{
    bytes.insert(bytes.end(), part, part + n);
}

static Uint8 out[ZVE_DEMO_MAX_RECORD];

void AppendHeader(Bytes& b, const zve_DemoHeader& h) { Append(b, out, zve_EncodeDemoHeader(h, out)); }
void AppendFrame(Bytes& b, const zve_DemoFrame& f) { Append(b, out, zve_EncodeDemoFrame(f, out)); }
void AppendEnd(Bytes& b, const zve_DemoEnd& e) { Append(b, out, zve_EncodeDemoEnd(e, out)); }

// A frame as the game reads one: a few clock runs, the play keys, a press, a focus read.
zve_DemoFrame& TypicalFrame()
{
    static zve_DemoFrame f;
    f.runs = 3;
    f.step[0] = 0;
    f.count[0] = 200;
    f.step[1] = 1;
    f.count[1] = 19;
    f.step[2] = ZVE_DEMO_MAX_STEP;
    f.count[2] = ZVE_DEMO_MAX_RUN;
    f.reads = 4;
    const Uint8 reads[] = {0 | ZVE_DEMO_HELD, 1, 2 | ZVE_DEMO_HELD, 8};
    memcpy(f.read, reads, sizeof reads);
    f.presses = 1;
    f.press[0] = 4 | ZVE_DEMO_HELD;
    f.focusReads = 2;
    f.focusLost[0] = 0;
    f.focusLost[1] = 1;
    f.check = -1;
    return f;
}

zve_DemoFrame& EmptyFrame()
{
    static zve_DemoFrame f;
    f.runs = f.reads = f.presses = f.focusReads = 0;
    return f;
}

// A whole valid demo: header, two frames, the end.
Bytes ValidDemo()
{
    Bytes b;
    AppendHeader(b, Header());
    AppendFrame(b, TypicalFrame());
    AppendFrame(b, EmptyFrame());
    zve_DemoEnd end = {2, 3, {1, -7, 9223372036854775807LL}};
    AppendEnd(b, end);
    return b;
}

const Uint64 PACK_HASH_OF_CHECKED = 0xFEDCBA9876543210ull;

// A demo as the game records it now: format 4, at `speed`, on the game's own
// levels or on `pack`, each frame with its check.
Bytes CheckedDemo(int speed, const char* pack, int check)
{
    zve_DemoHeader h = Header(ZVE_DEMO_FORMAT_CHECKED);
    h.speed = speed;
    snprintf(h.pack, sizeof h.pack, "%s", pack);
    h.packHash = PACK_HASH_OF_CHECKED;
    Bytes b;
    AppendHeader(b, h);
    zve_DemoFrame& f = TypicalFrame();
    f.check = check;
    Append(b, out, zve_EncodeDemoFrame(f, out, ZVE_DEMO_FORMAT_CHECKED));
    zve_DemoEnd end = {1, 1, {4}};
    AppendEnd(b, end);
    TypicalFrame();  // put it back for the next case
    return b;
}

// A demo of a level pack: format 3, its header naming the pack and its hash.
const size_t PACK_AT = 8 + 2 + 1 + 5 + 9;  // the pack's name length, after a header with version "2.0.0"
const Uint64 PACK_HASH = 0x0123456789ABCDEFull;

Bytes PackDemo(const char* pack)
{
    zve_DemoHeader h = Header(ZVE_DEMO_FORMAT_PACK);
    snprintf(h.pack, sizeof h.pack, "%s", pack);
    h.packHash = PACK_HASH;
    Bytes b;
    AppendHeader(b, h);
    AppendFrame(b, EmptyFrame());
    zve_DemoEnd end = {1, 1, {4}};
    AppendEnd(b, end);
    return b;
}

std::string Scratch(const std::string& name)
{
    return "/tmp/zarvell2-demo-test-" + std::to_string(getpid()) + "-" + name;
}

// Opens and checks the file; the error when refused, "" when accepted.
std::string Refusal(const std::string& path, zve_DemoReader& r)
{
    bool ok = zve_OpenDemo(path.c_str(), r) && zve_CheckDemo(r);
    zve_CloseDemo(r);
    return ok ? "" : r.error;
}

static zve_DemoReader reader;
static zve_DemoFrame frame;

// Format 4 keeps the speed, a pack or none, and each frame's check; formats
// before it read as full speed with no check.
TEST(DemoFormat, TheSpeedThePackAndEachFramesCheckReadBack)
{
    const std::string path = Scratch("checked");
    const struct { int speed; const char* pack; int check; } cases[] = {
        {100, "", 0}, {50, "", 255}, {65, "First Steps", 17}, {99, "x", 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " " + c.pack);
        WriteBytes(path, CheckedDemo(c.speed, c.pack, c.check));
        ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
        EXPECT_EQ(reader.header.format, ZVE_DEMO_FORMAT_CHECKED);
        EXPECT_EQ(reader.header.speed, c.speed);
        EXPECT_STREQ(reader.header.pack, c.pack);
        EXPECT_EQ(reader.header.packHash, c.pack[0] != '\0' ? PACK_HASH_OF_CHECKED : 0u);
        ASSERT_EQ(zve_ReadDemoFrame(reader, frame), 1) << reader.error;
        EXPECT_EQ(frame.check, c.check);
        EXPECT_EQ(frame.reads, TypicalFrame().reads);
        EXPECT_TRUE(zve_CheckDemo(reader)) << reader.error;
        EXPECT_TRUE(reader.ended);
        zve_CloseDemo(reader);
    }
    WriteBytes(path, ValidDemo());
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
    EXPECT_EQ(reader.header.speed, 100);
    ASSERT_EQ(zve_ReadDemoFrame(reader, frame), 1) << reader.error;
    EXPECT_EQ(frame.check, -1);
    zve_CloseDemo(reader);
    unlink(path.c_str());
}

TEST(DemoFormat, WhatIsWrittenReadsBackTheSame)
{
    const std::string path = Scratch("valid");
    WriteBytes(path, ValidDemo());
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
    EXPECT_EQ(reader.header.format, ZVE_DEMO_FORMAT);
    EXPECT_STREQ(reader.header.gameVersion, "2.0.0");
    EXPECT_EQ(reader.header.seed, 0xDEADBEEFu);
    EXPECT_EQ(reader.header.firstTick, 0xFFFFFFF0u);
    EXPECT_EQ(reader.header.start, 0);

    ASSERT_EQ(zve_ReadDemoFrame(reader, frame), 1) << reader.error;
    const zve_DemoFrame& typical = TypicalFrame();
    ASSERT_EQ(frame.runs, typical.runs);
    for (int i = 0; i < frame.runs; i++) {
        EXPECT_EQ(frame.step[i], typical.step[i]) << i;
        EXPECT_EQ(frame.count[i], typical.count[i]) << i;
    }
    ASSERT_EQ(frame.reads, typical.reads);
    EXPECT_EQ(memcmp(frame.read, typical.read, frame.reads), 0);
    ASSERT_EQ(frame.presses, 1);
    EXPECT_EQ(frame.press[0], typical.press[0]);
    ASSERT_EQ(frame.focusReads, 2);
    EXPECT_EQ(frame.focusLost[1], 1);
    EXPECT_FALSE(zve_DemoAtEnd(reader));

    ASSERT_EQ(zve_ReadDemoFrame(reader, frame), 1);
    EXPECT_EQ(frame.runs + frame.reads + frame.presses + frame.focusReads, 0);
    EXPECT_TRUE(zve_DemoAtEnd(reader));
    EXPECT_EQ(zve_ReadDemoFrame(reader, frame), 0);
    EXPECT_TRUE(reader.ended);
    EXPECT_EQ(reader.end.frames, 2);
    ASSERT_EQ(reader.end.values, 3);
    EXPECT_EQ(reader.end.value[0], 1);
    EXPECT_EQ(reader.end.value[1], -7);
    EXPECT_EQ(reader.end.value[2], 9223372036854775807LL);
    zve_CloseDemo(reader);
    unlink(path.c_str());
}

// A demo of a level pack keeps the pack's name and hash; one of the game's own levels has none.
TEST(DemoFormat, APacksNameAndHashReadBack)
{
    const std::string path = Scratch("pack");
    for (const char* pack : {"First Steps", "x", "A name of sixty-four characters, which is as long as one may be."}) {
        WriteBytes(path, PackDemo(pack));
        ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
        EXPECT_EQ(reader.header.format, ZVE_DEMO_FORMAT_PACK);
        EXPECT_STREQ(reader.header.pack, pack);
        EXPECT_EQ(reader.header.packHash, PACK_HASH);
        EXPECT_TRUE(zve_CheckDemo(reader)) << reader.error;
        zve_CloseDemo(reader);
    }
    WriteBytes(path, ValidDemo());
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
    EXPECT_STREQ(reader.header.pack, "");
    zve_CloseDemo(reader);
    unlink(path.c_str());
}

// A recording that was killed stops at the end of a frame, without its end
// record: it is a demo that plays up to there.
TEST(DemoFormat, ARecordingCutShortAtAFrameIsADemo)
{
    Bytes b;
    AppendHeader(b, Header());
    AppendFrame(b, TypicalFrame());
    const std::string path = Scratch("cut");
    WriteBytes(path, b);
    EXPECT_EQ(Refusal(path, reader), "");
    EXPECT_FALSE(reader.ended);
    EXPECT_EQ(reader.frames, 1);
    unlink(path.c_str());
}

// One byte of the file set to another value.
Bytes With(Bytes b, size_t at, Uint8 value)
{
    b.at(at) = value;
    return b;
}

Bytes WithFrame(const std::function<void(zve_DemoFrame&)>& change)
{
    zve_DemoFrame& f = TypicalFrame();
    change(f);
    Bytes b;
    AppendHeader(b, Header());
    AppendFrame(b, f);
    TypicalFrame();  // put it back for the next case
    return b;
}

Bytes HeaderThen(const Bytes& rest)
{
    Bytes b;
    AppendHeader(b, Header());
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

struct BadFile
{
    const char* name;
    std::function<Bytes()> bytes;
    const char* reason;  // a part of the one line of refusal
};

TEST(DemoFormat, BadFilesAreRefusedWithTheirReason)
{
    const size_t headerSize = 8 + 2 + 1 + 5 + 9;
    const BadFile cases[] = {
        {"empty", [] { return Bytes(); }, "not a Zarvell 2 demo"},
        {"wrong magic", [] { return With(ValidDemo(), 0, 'z'); }, "not a Zarvell 2 demo"},
        {"a picture", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0}; },
         "not a Zarvell 2 demo"},
        {"a later format", [] { return With(ValidDemo(), 8, 5); }, "demo format 5; this game reads formats 1 to 4"},
        {"format 0", [] { return With(ValidDemo(), 8, 0); }, "demo format 0; this game reads formats 1 to 4"},
        {"a speed below 50", [=] { return With(CheckedDemo(50, "", 0), headerSize, 49); }, "at speed 49%"},
        {"a speed above 100", [=] { return With(CheckedDemo(100, "", 0), headerSize, 101); }, "at speed 101%"},
        {"a pack's name too long, format 4", [=] { return With(CheckedDemo(80, "Pack", 0), headerSize + 1, 65); },
         "level pack's name is 65 bytes long"},
        {"a frame's check cut short", [=] {
             Bytes b = CheckedDemo(100, "", 0);
             b.resize(b.size() - 5);  // the end record (4 bytes) and the check
             return b;
         },
         "cut short (in the check of frame 0)"},
        {"format 256 and more", [] { return With(ValidDemo(), 9, 1); }, "demo format 258"},
        {"a pack's name of no bytes", [] { return With(PackDemo("First Steps"), PACK_AT, 0); },
         "level pack's name is 0 bytes long"},
        {"a pack's name too long", [] { return With(PackDemo("First Steps"), PACK_AT, 65); },
         "level pack's name is 65 bytes long"},
        {"a pack's name with a control byte", [] { return With(PackDemo("First Steps"), PACK_AT + 3, '\n'); },
         "name holds a byte that is not a printable character"},
        {"a pack's hash cut short", [] {
             Bytes b = PackDemo("Pack");
             b.resize(PACK_AT + 1 + 4 + 7);
             return b;
         },
         "cut short (in its header)"},
        {"no game version", [] { return With(ValidDemo(), 10, 0); }, "game version is 0 bytes long"},
        {"long game version", [] { return With(ValidDemo(), 10, 200); }, "game version is 200 bytes long"},
        {"version with a control", [] { return With(ValidDemo(), 12, '\n'); }, "not a printable character"},
        {"header cut short", [] { Bytes b = ValidDemo(); b.resize(14); return b; }, "cut short (in its header)"},
        {"start at level 4", [=] { return With(ValidDemo(), headerSize - 1, 4); }, "starts at level 4"},
        {"frame cut short", [=] { Bytes b = ValidDemo(); b.resize(headerSize + 6); return b; }, "cut short"},
        {"garbage record", [] { return HeaderThen(Bytes(64, 0xA5)); }, "unknown kind"},
        {"clock step too long", [] { return WithFrame([](zve_DemoFrame& f) { f.step[1] = ZVE_DEMO_MAX_STEP + 1; }); },
         "a clock step is 60001, more than 60000"},
        {"clock run too long", [] { return WithFrame([](zve_DemoFrame& f) { f.count[0] = ZVE_DEMO_MAX_RUN + 1; }); },
         "a clock run is 65536, more than 65535"},
        {"empty clock run", [] { return WithFrame([](zve_DemoFrame& f) { f.count[0] = 0; }); }, "is empty"},
        {"too many clock runs", [] { return HeaderThen({'F', 0x81, 0x20}); }, "count of clock runs is 4097"},
        {"too many key reads", [] { return HeaderThen({'F', 0, 0x81, 0x20}); }, "count of key reads is 4097"},
        {"key out of range", [] { return WithFrame([](zve_DemoFrame& f) { f.read[1] = 9; }); }, "names key 9"},
        {"press out of range", [] { return WithFrame([](zve_DemoFrame& f) { f.press[0] = 0x7f; }); },
         "names key 127"},
        {"focus neither 0 nor 1", [] { return WithFrame([](zve_DemoFrame& f) { f.focusLost[0] = 2; }); },
         "not 0 or 1"},
        {"number without end", [] { return HeaderThen(Bytes{'F', 0xff, 0xff, 0xff, 0xff}); }, "is not a number"},
        {"end miscounts frames",
         [] {
             Bytes b = HeaderThen({});
             AppendFrame(b, EmptyFrame());
             zve_DemoEnd end = {5, 0, {}};
             AppendEnd(b, end);
             return b;
         },
         "its end counts 5 frames, but it holds 1"},
        {"too many end values", [] { return HeaderThen({'E', 0, 9}); }, "count of numbers is 9"},
        {"bytes after the end", [] { Bytes b = ValidDemo(); b.push_back('F'); return b; }, "goes on after its end"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch("bad");
        WriteBytes(path, c.bytes());
        std::string refusal = Refusal(path, reader);
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << "refused with: \"" << refusal << "\"";
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
        unlink(path.c_str());
    }
}

// What is not a plain file of a sane size is refused before a byte of it is read.
TEST(DemoFormat, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const std::string big = Scratch("big"), fifo = Scratch("fifo"), folder = Scratch("folder");
    Bytes b = ValidDemo();
    WriteBytes(big, b);
    ASSERT_EQ(truncate(big.c_str(), 1L << 30), 0);  // a gigabyte, sparse
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);       // no writer: a blocking open would wait for ever
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {big, "1073741824 bytes long; a demo is at most 67108864"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder, "is a folder"},
        {Scratch("missing"), "cannot be opened (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string refusal = Refusal(c.path, reader);
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << "refused with: \"" << refusal << "\"";
    }
    unlink(big.c_str());
    unlink(fifo.c_str());
    rmdir(folder.c_str());
}

// A file just under the size limit, of millions of frames, is checked through
// without the memory in use growing: the reader keeps one buffer, whatever the file.
TEST(DemoFormat, ALongDemoIsCheckedInBoundedMemory)
{
    const std::string path = Scratch("long");
    Bytes b = HeaderThen({});
    const long frames = 4000000;  // 5 bytes each: some 20 MB
    const Uint8 empty[] = {'F', 0, 0, 0, 0};
    b.reserve(b.size() + frames * sizeof empty + 16);
    for (long i = 0; i < frames; i++)
        b.insert(b.end(), empty, empty + sizeof empty);
    zve_DemoEnd end = {frames, 0, {}};
    AppendEnd(b, end);
    WriteBytes(path, b);
    Bytes().swap(b);
    size_t before = mallinfo2().uordblks;
    ASSERT_EQ(Refusal(path, reader), "");
    EXPECT_EQ(reader.frames, frames);
    EXPECT_LT(mallinfo2().uordblks, before + (1u << 20));
    unlink(path.c_str());
}

}  // namespace
