// Reading pictures: what is read, and what is refused before it could block or take all memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../hardening/broken_files.h"
#include "engine/picture.h"
#include "engine/zve_object.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

// A readable PNG of w x h pixels in grey, small however large it is.
void WriteGreyPng(const std::string& file, int w, int h)
{
    ASSERT_TRUE(WritePngAs(file, w, h, {PNG_COLOR_TYPE_GRAY, 1, false},
                           [w](int, Uint8* p) { memset(p, 0xAA, (w + 7) / 8); }));
}

// A FIFO with a whole PNG already waiting in it, and a writer that stays: a
// reader that opened it would get the picture and never an end of file, so a
// loader that reads FIFOs returns a picture here instead of hanging the test.
class FifoWithPicture
{
public:
    explicit FifoWithPicture(const std::string& file)
    {
        WriteGreyPng(file + ".tmp", 8, 8);
        std::vector<Uint8> bytes = ReadBytes(file + ".tmp");
        fs::remove(file + ".tmp");
        EXPECT_EQ(mkfifo(file.c_str(), 0644), 0);
        writer = open(file.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_EQ(write(writer, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    ~FifoWithPicture() { close(writer); }

private:
    int writer = -1;
};

struct ReadCase
{
    const char* what;
    const char* path;
    std::function<void()> make;
    int w, h;  // the picture read; 0 x 0: refused
};

TEST(ReadPicture, ReadsRegularFilesUpTo8192PixelsASideAnd4096x4096InAllAndRefusesTheRestAtOnce)
{
    ScratchFolder folder;
    std::unique_ptr<FifoWithPicture> fifo;
    const ReadCase cases[] = {
        {"a picture", "small.png", [] { WriteGreyPng("small.png", 30, 20); }, 30, 20},
        {"the widest picture read", "wide.png", [] { WriteGreyPng("wide.png", 8192, 1); }, 8192, 1},
        {"the tallest picture read", "tall.png", [] { WriteGreyPng("tall.png", 1, 8192); }, 1, 8192},
        {"the most pixels read", "most.png", [] { WriteGreyPng("most.png", 4096, 4096); }, 4096, 4096},
        {"a link to a picture", "link.png", [] { fs::create_symlink("small.png", "link.png"); }, 30, 20},
        {"a picture one pixel too wide", "wider.png", [] { WriteGreyPng("wider.png", 8193, 1); }, 0, 0},
        {"a picture one pixel too tall", "taller.png", [] { WriteGreyPng("taller.png", 1, 8193); }, 0, 0},
        {"a picture a row of pixels too many", "more.png", [] { WriteGreyPng("more.png", 4096, 4097); }, 0, 0},
        {"30 KB that declare 16000x16000", "bomb.png", [] { WriteDeclaredHugePicture("bomb.png", 16000, 16000); }, 0, 0},
        {"no file", "missing.png", [] {}, 0, 0},
        // Only PNG is decoded: any other format would be decoded at whatever
        // size it declares.
        {"a 1 KB BMP that declares 16000x16000", "bmp.png",
         [] { WriteBytes("bmp.png", DeclaredHugeOtherFormat(BMP_RLE8, 16000, 16000)); }, 0, 0},
        {"a GIF that declares 16000x16000", "gif.png",
         [] { WriteBytes("gif.png", DeclaredHugeOtherFormat(GIF, 16000, 16000)); }, 0, 0},
        {"a PNM that declares 16000x16000", "pnm.png",
         [] { WriteBytes("pnm.png", DeclaredHugeOtherFormat(PNM, 16000, 16000)); }, 0, 0},
        {"a TGA that declares 16000x16000", "tga.png",
         [] { WriteBytes("tga.png", DeclaredHugeOtherFormat(TGA, 16000, 16000)); }, 0, 0},
        {"a small BMP of 30x20", "small-bmp.png",
         [] { WriteBytes("small-bmp.png", DeclaredHugeOtherFormat(BMP_RLE8, 30, 20)); }, 0, 0},
        {"a folder", "folder.png", [] { fs::create_directory("folder.png"); }, 0, 0},
        {"a device", "zero.png", [] { fs::create_symlink("/dev/zero", "zero.png"); }, 0, 0},
        {"a FIFO", "fifo.png", [&fifo] { fifo.reset(new FifoWithPicture("fifo.png")); }, 0, 0},
    };
    for (const ReadCase& c : cases) {
        c.make();
        SDL_Surface* picture = zve_ReadPicture(c.path);
        if (c.w == 0) {
            EXPECT_EQ(picture, nullptr) << c.what;
        } else if (picture == nullptr) {
            ADD_FAILURE() << c.what << ": not read";
        } else {
            EXPECT_EQ(picture->w, c.w) << c.what;
            EXPECT_EQ(picture->h, c.h) << c.what;
        }
        SDL_FreeSurface(picture);
    }
}

// A refused picture is one the game cannot read: its message, and the slot
// counted but left empty.
TEST(ReadPicture, ARefusedPictureIsReportedAsUnreadable)
{
    ScratchFolder folder;
    WriteDeclaredHugePicture("bomb.png", 16000, 16000);
    FifoWithPicture fifo("fifo.png");
    TestObject o;
    o.SetExists(true);
    for (const char* path : {"bomb.png", "fifo.png"}) {
        int before = o.GetLastFrame(0);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(o.LoadFrame(0, path), 0) << path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("Image not found, it's going to crash! ( fix ") + path + ")\n");
        EXPECT_EQ(o.GetLastFrame(0), before + 1) << path;
        EXPECT_EQ(o.GetFrame(0, before + 1), nullptr) << path;
    }
}

}  // namespace
