// Demo files: the format, its strict reader in bounded memory, and its encoder.
#include "demo/demo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/readfile.h"

namespace {

// Reads and writes demo files: eight magic bytes, a two-byte little-endian format, the game
// version, seed, first tick and start, then by format a speed and a level pack, followed by 'F'
// frame records and at most one 'E' end record. The reader pulls every byte through Byte's fixed
// buffer and builds LEB128 numbers, key lists and fixed fields on it, stopping at the first bad
// value with r.error set. zve_OpenDemoFd checks the file and reads the header; zve_ReadDemoFrame
// is then called until it returns 0 or -1, with r.frames counting frames for messages and for the
// end record's check. The encoders write the same layout into the caller's buffer and return the
// bytes written.
const char MAGIC[8] = {'Z', 'A', 'R', 'V', 'D', 'E', 'M', 'O'};
const Uint8 TAG_FRAME = 'F';
const Uint8 TAG_END = 'E';
const Uint8 HELD = ZVE_DEMO_HELD;

// ---- Reading ----

void Fail(zve_DemoReader& r, const char* what)
{
    // Copied through "%s" and cut to fit r.error; messages that carry numbers call snprintf
    // themselves.
    snprintf(r.error, sizeof r.error, "%s", what);
}

// The next byte, or false at the end of the file (as the file was when
// opened: a file that grows meanwhile is read no further).
bool Byte(zve_DemoReader& r, Uint8& b)
{
    // Refills only when the buffer is used up, asking for the smaller of the bytes left by the
    // size at opening and the buffer's size: with a 70000-byte file, after 65536 bytes the next
    // read asks for 4464.
    if (r.at == r.have) {
        if (r.offset >= r.size)
            return false;
        long want = r.size - r.offset < (long)sizeof r.buffer ? r.size - r.offset : (long)sizeof r.buffer;
        ssize_t got;
        do {
            // Retried on EINTR; a read error or an early end (0 bytes) counts as the end of the
            // file, which callers report as cut short.
            got = read(r.fd, r.buffer, want);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return false;
        r.have = (int)got;
        r.at = 0;
    }
    b = r.buffer[r.at++];
    r.offset++;
    return true;
}

bool Peek(zve_DemoReader& r, Uint8& b)
{
    if (!Byte(r, b))
        return false;
    // Stepping back is valid because Byte always leaves the byte it just gave in the buffer, even
    // right after a refill (at is 1 then).
    r.at--;
    r.offset--;
    return true;
}

// An unsigned LEB128 number of at most `maxBytes` bytes and at most `limit`.
bool Number(zve_DemoReader& r, unsigned long long limit, int maxBytes, unsigned long long& value, const char* what)
{
    // Each byte gives 7 bits, low bits first, and its high bit says more follow: 0xE8 0x07 gives
    // 104 + (7 << 7) = 1000. The limit is checked only when the number ends; maxBytes bytes that
    // all carry the high bit fail as not a number.
    value = 0;
    for (int i = 0; i < maxBytes; i++) {
        Uint8 b;
        if (!Byte(r, b)) {
            snprintf(r.error, sizeof r.error, "it is cut short (in %s, frame %ld)", what, r.frames);
            return false;
        }
        value |= (unsigned long long)(b & 0x7f) << (7 * i);
        if ((b & 0x80) == 0) {
            if (value > limit) {
                snprintf(r.error, sizeof r.error, "%s is %llu, more than %llu (frame %ld)", what, value, limit,
                         r.frames);
                return false;
            }
            return true;
        }
    }
    snprintf(r.error, sizeof r.error, "%s is not a number (frame %ld)", what, r.frames);
    return false;
}

bool Fixed(zve_DemoReader& r, Uint8* bytes, int n)
{
    for (int i = 0; i < n; i++)
        if (!Byte(r, bytes[i])) {
            // Only header fields are read this way, so every shortfall here is reported as in the
            // header.
            Fail(r, "it is cut short (in its header)");
            return false;
        }
    return true;
}

Uint32 Little32(const Uint8* b)
{
    // Assembles from little-endian bytes, whatever the machine's own order.
    return (Uint32)b[0] | (Uint32)b[1] << 8 | (Uint32)b[2] << 16 | (Uint32)b[3] << 24;
}

// A list of key reads (or presses): `count` bytes, each a key index with the held bit.
bool KeyList(zve_DemoReader& r, Uint8* list, int count, const char* what)
{
    for (int i = 0; i < count; i++) {
        if (!Byte(r, list[i])) {
            snprintf(r.error, sizeof r.error, "it is cut short (in %s, frame %ld)", what, r.frames);
            return false;
        }
        // The held bit is masked off before the index is checked, so 0x83 passes wherever 3 is
        // below ZVE_DEMO_KEYS.
        if ((list[i] & ~HELD) >= ZVE_DEMO_KEYS) {
            snprintf(r.error, sizeof r.error, "%s of frame %ld names key %d, which no demo holds", what, r.frames,
                     list[i] & ~HELD);
            return false;
        }
    }
    return true;
}

int ReadFrameBody(zve_DemoReader& r, zve_DemoFrame& f)
{
    unsigned long long n, v;
    // Fields come in the encoder's order: the runs as step and count pairs, then the key reads,
    // presses and focus reads each as a count and its bytes, then in format 4 one check byte. Each
    // count is held to its array's size before a loop fills the array.
    if (!Number(r, ZVE_DEMO_MAX_RUNS, 3, n, "the count of clock runs"))
        return -1;
    f.runs = (int)n;
    for (int i = 0; i < f.runs; i++) {
        if (!Number(r, ZVE_DEMO_MAX_STEP, 3, v, "a clock step"))
            return -1;
        f.step[i] = (Uint32)v;
        if (!Number(r, ZVE_DEMO_MAX_RUN, 3, v, "a clock run"))
            return -1;
        // A run of no readings is refused: each count is 1 to ZVE_DEMO_MAX_RUN.
        if (v == 0) {
            snprintf(r.error, sizeof r.error, "a clock run of frame %ld is empty", r.frames);
            return -1;
        }
        f.count[i] = (int)v;
    }
    if (!Number(r, ZVE_DEMO_MAX_READS, 3, n, "the count of key reads"))
        return -1;
    f.reads = (int)n;
    if (!KeyList(r, f.read, f.reads, "a key read"))
        return -1;
    if (!Number(r, ZVE_DEMO_MAX_EVENTS, 2, n, "the count of presses"))
        return -1;
    f.presses = (int)n;
    if (!KeyList(r, f.press, f.presses, "a press"))
        return -1;
    if (!Number(r, ZVE_DEMO_MAX_EVENTS, 2, n, "the count of focus reads"))
        return -1;
    f.focusReads = (int)n;
    for (int i = 0; i < f.focusReads; i++) {
        if (!Byte(r, f.focusLost[i])) {
            snprintf(r.error, sizeof r.error, "it is cut short (in a focus read, frame %ld)", r.frames);
            return -1;
        }
        if (f.focusLost[i] > 1) {
            snprintf(r.error, sizeof r.error, "a focus read of frame %ld is %d, not 0 or 1", r.frames, f.focusLost[i]);
            return -1;
        }
    }
    // Frames before format 4 carry no check; -1 says none is known.
    f.check = -1;
    if (r.header.format >= ZVE_DEMO_FORMAT_CHECKED) {
        Uint8 check;
        if (!Byte(r, check)) {
            snprintf(r.error, sizeof r.error, "it is cut short (in the check of frame %ld)", r.frames);
            return -1;
        }
        f.check = check;
    }
    return 1;
}

int ReadEnd(zve_DemoReader& r)
{
    unsigned long long n, v;
    // The end record must name exactly the frames read, and r.frames counts only whole frames.
    if (!Number(r, ZVE_DEMO_MAX_FRAMES, 4, n, "the end's count of frames"))
        return -1;
    if ((long)n != r.frames) {
        snprintf(r.error, sizeof r.error, "its end counts %llu frames, but it holds %ld", n, r.frames);
        return -1;
    }
    r.end.frames = (long)n;
    if (!Number(r, ZVE_DEMO_STATE_VALUES, 1, n, "the end's count of numbers"))
        return -1;
    r.end.values = (int)n;
    for (int i = 0; i < r.end.values; i++) {
        if (!Number(r, ~0ull, 10, v, "a number of the end"))
            return -1;
        // Zigzag: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
        r.end.value[i] = (long long)(v >> 1) ^ -(long long)(v & 1);
    }
    Uint8 extra;
    // A byte after the end record, within the size at opening, makes the file damaged.
    if (Byte(r, extra)) {
        Fail(r, "it goes on after its end");
        return -1;
    }
    // Later calls of zve_ReadDemoFrame then return 0 without reading.
    r.ended = true;
    return 0;
}

// Format 3's addition to the header: the level pack's name and the hash of its
// files. In format 4 a name of length 0, with no hash, says the game's own levels.
bool ReadPack(zve_DemoReader& r, bool noneAllowed)
{
    Uint8 length;
    if (!Fixed(r, &length, 1))
        return false;
    // In format 4 a length of 0 ends the header, leaving the empty name and hash 0 that ReadHeader
    // set; in format 3 a pack must be named.
    if (length == 0 && noneAllowed)
        return true;
    if (length == 0 || length > ZVE_DEMO_PACK_ROOM) {
        snprintf(r.error, sizeof r.error, "its level pack's name is %d bytes long, not 1 to %d", length,
                 ZVE_DEMO_PACK_ROOM);
        return false;
    }
    if (!Fixed(r, (Uint8*)r.header.pack, length))
        return false;
    r.header.pack[length] = '\0';
    for (int i = 0; i < length; i++)
        if (r.header.pack[i] < ' ' || r.header.pack[i] > '~') {
            // Cleared so that no unchecked name stays in the header.
            r.header.pack[0] = '\0';
            Fail(r, "its level pack's name holds a byte that is not a printable character");
            return false;
        }
    Uint8 hash[8];
    if (!Fixed(r, hash, sizeof hash))
        return false;
    // The hash is two little-endian halves, the low one first.
    r.header.packHash = (Uint64)Little32(hash + 4) << 32 | Little32(hash);
    return true;
}

bool ReadHeader(zve_DemoReader& r)
{
    Uint8 magic[8];
    // A file shorter than the magic is refused before anything is read.
    if (r.size < (long)sizeof magic || !Fixed(r, magic, sizeof magic) || memcmp(magic, MAGIC, sizeof magic) != 0) {
        Fail(r, "it is not a Zarvell 2 demo (no ZARVDEMO at its start)");
        return false;
    }
    Uint8 format[2];
    if (!Fixed(r, format, 2))
        return false;
    r.header.format = format[0] | format[1] << 8;
    if (r.header.format < ZVE_DEMO_OLDEST_FORMAT || r.header.format > ZVE_DEMO_NEWEST_FORMAT) {
        snprintf(r.error, sizeof r.error, "it is in demo format %d; this game reads formats %d to %d",
                 r.header.format, ZVE_DEMO_OLDEST_FORMAT, ZVE_DEMO_NEWEST_FORMAT);
        return false;
    }
    Uint8 length;
    if (!Fixed(r, &length, 1))
        return false;
    if (length == 0 || length > ZVE_DEMO_VERSION_ROOM) {
        snprintf(r.error, sizeof r.error, "its game version is %d bytes long, not 1 to %d", length,
                 ZVE_DEMO_VERSION_ROOM);
        return false;
    }
    if (!Fixed(r, (Uint8*)r.header.gameVersion, length))
        return false;
    r.header.gameVersion[length] = '\0';
    for (int i = 0; i < length; i++)
        if (r.header.gameVersion[i] <= ' ' || r.header.gameVersion[i] > '~') {
            Fail(r, "its game version holds a byte that is not a printable character");
            return false;
        }
    Uint8 fixed[9];
    if (!Fixed(r, fixed, sizeof fixed))
        return false;
    r.header.seed = Little32(fixed);
    r.header.firstTick = Little32(fixed + 4);
    // A single byte, so only the upper bound needs checking.
    r.header.start = fixed[8];
    if (r.header.start > ZVE_DEMO_MAX_START) {
        snprintf(r.error, sizeof r.error, "it starts at level %d; the game has levels 1 to %d", r.header.start,
                 ZVE_DEMO_MAX_START);
        return false;
    }
    // The values for formats that lack these fields: no pack, hash 0, speed 100.
    r.header.pack[0] = '\0';
    r.header.packHash = 0;
    r.header.speed = ZVE_DEMO_MAX_SPEED;
    // Format 3 has a pack and no speed; format 4 has the speed, then a pack or none; formats 1 and
    // 2 end after the start byte.
    if (r.header.format == ZVE_DEMO_FORMAT_PACK)
        return ReadPack(r, false);
    if (r.header.format >= ZVE_DEMO_FORMAT_CHECKED) {
        Uint8 speed;
        if (!Fixed(r, &speed, 1))
            return false;
        if (speed < ZVE_DEMO_MIN_SPEED || speed > ZVE_DEMO_MAX_SPEED) {
            snprintf(r.error, sizeof r.error, "it was played at speed %d%%; the game's speeds are %d%% to %d%%", speed,
                     ZVE_DEMO_MIN_SPEED, ZVE_DEMO_MAX_SPEED);
            return false;
        }
        r.header.speed = speed;
        return ReadPack(r, true);
    }
    return true;
}

}  // namespace

bool zve_OpenDemoFd(int fd, zve_DemoReader& r)
{
    // Every field is reset first, so a reader can be reused; r.fd keeps the descriptor even when
    // this fails, and zve_CloseDemo closes it.
    r.fd = fd;
    r.size = r.offset = 0;
    r.have = r.at = 0;
    r.frames = 0;
    r.ended = false;
    r.end.frames = 0;
    r.end.values = 0;
    r.error[0] = '\0';
    struct stat st;
    if (fstat(fd, &st) != 0) {
        snprintf(r.error, sizeof r.error, "it cannot be examined (%s)", strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(r, "it is a folder, not a demo file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(r, "it is not a regular file (a pipe, a device or a socket)");
        return false;
    }
    if (st.st_size > ZVE_DEMO_MAX_BYTES) {
        snprintf(r.error, sizeof r.error, "it is %lld bytes long; a demo is at most %ld", (long long)st.st_size,
                 ZVE_DEMO_MAX_BYTES);
        return false;
    }
    // The reader never reads past this size, even if the file grows.
    r.size = (long)st.st_size;
    return ReadHeader(r);
}

bool zve_OpenDemo(const char* path, zve_DemoReader& r)
{
    int fd;
    long size;
    if (OpenBounded(path, ZVE_DEMO_MAX_BYTES, "a demo", fd, size, r.error, sizeof r.error) != FILE_OPENED) {
        // So that a later zve_CloseDemo closes nothing.
        r.fd = -1;
        return false;
    }
    return zve_OpenDemoFd(fd, r);
}

void zve_CloseDemo(zve_DemoReader& r)
{
    // -1 marks a closed reader, so a second call does nothing.
    if (r.fd >= 0)
        close(r.fd);
    r.fd = -1;
}

int zve_ReadDemoFrame(zve_DemoReader& r, zve_DemoFrame& frame)
{
    if (r.ended)
        return 0;
    Uint8 tag;
    // Running out where a record would start is an end, not damage; running out inside a record
    // gives -1.
    if (!Byte(r, tag))
        return 0;  // a recording cut short: it plays up to here
    if (tag == TAG_END)
        return ReadEnd(r);
    if (tag != TAG_FRAME) {
        snprintf(r.error, sizeof r.error, "record %ld is of an unknown kind (byte %d)", r.frames, tag);
        return -1;
    }
    // Checked before the body is read, so the count never passes ZVE_DEMO_MAX_FRAMES.
    if (r.frames >= ZVE_DEMO_MAX_FRAMES) {
        snprintf(r.error, sizeof r.error, "it holds more than %ld frames", ZVE_DEMO_MAX_FRAMES);
        return -1;
    }
    int got = ReadFrameBody(r, frame);
    // A frame that failed is not counted.
    if (got == 1)
        r.frames++;
    return got;
}

bool zve_DemoAtEnd(zve_DemoReader& r)
{
    Uint8 next;
    // Peek consumes nothing, so the next zve_ReadDemoFrame still reads the tag seen here.
    return r.ended || !Peek(r, next) || next == TAG_END;
}

bool zve_CheckDemo(zve_DemoReader& r)
{
    // Static, as a frame's arrays take tens of kilobytes; every call shares it, and the frames
    // read are not kept.
    static zve_DemoFrame scratch;
    int got;
    while ((got = zve_ReadDemoFrame(r, scratch)) == 1) {
    }
    // 0 means a clean end, by end record or a cut-short recording; -1 means damage, in r.error.
    return got == 0;
}


namespace {

// Stores `value` in LEB128 at `out`; returns the bytes written.
int PutNumber(Uint8* out, unsigned long long value)
{
    // Low 7 bits first, the high bit set while more remain: 1000 writes 0xE8 0x07, and 0 writes a
    // single 0x00.
    int n = 0;
    do {
        Uint8 b = value & 0x7f;
        value >>= 7;
        out[n++] = b | (value != 0 ? 0x80 : 0);
    } while (value != 0);
    return n;
}

int PutBytes(Uint8* out, const Uint8* bytes, int count)
{
    // The count-then-bytes layout that the reader's counts and KeyList expect: three reads write
    // 0x03 and three bytes.
    int n = PutNumber(out, count);
    memcpy(out + n, bytes, count);
    return n + count;
}

}  // namespace

int zve_EncodeDemoHeader(const zve_DemoHeader& h, Uint8* out)
{
    int n = 0;
    memcpy(out, MAGIC, sizeof MAGIC);
    n += sizeof MAGIC;
    // Little-endian, as ReadHeader decodes it.
    out[n++] = h.format & 0xff;
    out[n++] = (h.format >> 8) & 0xff;
    int length = (int)strlen(h.gameVersion);
    if (length > ZVE_DEMO_VERSION_ROOM)
        length = ZVE_DEMO_VERSION_ROOM;
    out[n++] = (Uint8)length;
    memcpy(out + n, h.gameVersion, length);
    n += length;
    for (int i = 0; i < 4; i++)
        out[n++] = (Uint8)(h.seed >> (8 * i));
    for (int i = 0; i < 4; i++)
        out[n++] = (Uint8)(h.firstTick >> (8 * i));
    out[n++] = (Uint8)h.start;
    if (h.format >= ZVE_DEMO_FORMAT_CHECKED)
        out[n++] = (Uint8)h.speed;
    if (h.format >= ZVE_DEMO_FORMAT_PACK) {
        // strnlen bounds the name to ZVE_DEMO_PACK_ROOM even without a terminator; in format 4 an
        // empty name writes no hash, as ReadPack expects.
        int packLength = (int)strnlen(h.pack, ZVE_DEMO_PACK_ROOM);
        out[n++] = (Uint8)packLength;
        memcpy(out + n, h.pack, packLength);
        n += packLength;
        // Format 4 without a pack: the empty name alone.
        if (packLength > 0 || h.format == ZVE_DEMO_FORMAT_PACK)
            for (int i = 0; i < 8; i++)
                out[n++] = (Uint8)(h.packHash >> (8 * i));
    }
    return n;
}

int zve_EncodeDemoFrame(const zve_DemoFrame& f, Uint8* out, int format)
{
    int n = 0;
    out[n++] = TAG_FRAME;
    n += PutNumber(out + n, f.runs);
    for (int i = 0; i < f.runs; i++) {
        n += PutNumber(out + n, f.step[i]);
        n += PutNumber(out + n, f.count[i]);
    }
    n += PutBytes(out + n, f.read, f.reads);
    n += PutBytes(out + n, f.press, f.presses);
    n += PutBytes(out + n, f.focusLost, f.focusReads);
    if (format >= ZVE_DEMO_FORMAT_CHECKED)
        out[n++] = (Uint8)(f.check & 0xff);
    return n;
}

int zve_EncodeDemoEnd(const zve_DemoEnd& e, Uint8* out)
{
    int n = 0;
    out[n++] = TAG_END;
    n += PutNumber(out + n, e.frames);
    // One plain byte; for 0 to 8 values it is the same byte the reader's one-byte LEB128 expects.
    out[n++] = (Uint8)e.values;
    for (int i = 0; i < e.values; i++)
        n += PutNumber(out + n, ((unsigned long long)e.value[i] << 1) ^ (unsigned long long)(e.value[i] >> 63));
    return n;
}
