// The settings file: what each kind of file gives as keys and on stderr, and the save that keeps the player's own lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "fixtures.h"
#include "player/settings.h"

namespace {

Settings settings;
Settings asRead;   // the settings as the last Read gave them: what a save compares with

// Every input's keys as the file writes them, in the order of the file's names.
std::string KeysOf(const Settings& s)
{
    std::string all;
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++) {
        char keys[500];
        KeysText(s, i, keys, sizeof keys);
        all += std::string(i > 0 ? ", " : "") + settingsInputNames[i] + " " + keys;
    }
    return all;
}

const std::string DEFAULT_KEYS =
    "walk_right right, walk_left left, jump up, end_jump down, pause p, music m, harmless c, start return";

// The keys with one input's keys changed: ChangedKeys({{"jump", "space"}}).
std::string ChangedKeys(std::vector<std::pair<std::string, std::string>> changes)
{
    std::string keys = DEFAULT_KEYS;
    for (auto& [name, value] : changes) {
        size_t at = keys.find(name + " ");
        size_t end = keys.find(", ", at);
        keys.replace(at, (end == std::string::npos ? keys.size() : end) - at, name + " " + value);
    }
    return keys;
}

struct FileCase
{
    const char* what;
    std::string text;        // the file's bytes
    std::string keys;        // the keys in effect after reading it
    std::string errors;      // what stderr says, with FILE for the file's name
};

class SettingsFiles : public ::testing::Test
{
protected:
    ScratchFolder folder;
    std::string path() const { return folder.Path() + "/settings.conf"; }

    // Reads `file` as the game does; returns what it said on stderr, with its name as FILE.
    std::string Read(const std::string& file, int& result)
    {
        ::testing::internal::CaptureStderr();
        result = ReadSettingsFile(file.c_str(), settings);
        asRead = settings;
        std::string said = ::testing::internal::GetCapturedStderr();
        for (size_t at; (at = said.find(file)) != std::string::npos;)
            said.replace(at, file.size(), "FILE");
        return said;
    }
};

TEST_F(SettingsFiles, EachKindOfLineGivesTheKeysAndTheLinesOnStderr)
{
    const std::string tenMegabytes(10 << 20, 'x');
    const FileCase cases[] = {
        {"a good file", "# my keys\njump = space or up\nwalk_right = d\n\ndisplay = window\nscale = 2\npad_jump = 1\n",
         ChangedKeys({{"jump", "space or up"}, {"walk_right", "d"}}), ""},
        {"two inputs swapping their keys", "jump = right\nwalk_right = up\n",
         ChangedKeys({{"jump", "right"}, {"walk_right", "up"}}), ""},
        {"CRLF line ends", "jump = space\r\nwalk_right = d\r\n",
         ChangedKeys({{"jump", "space"}, {"walk_right", "d"}}), ""},
        {"a byte-order mark", "\xef\xbb\xbfjump = space\n", ChangedKeys({{"jump", "space"}}), ""},
        {"a byte-order mark inside the file", "jump = space\n\xef\xbb\xbfwalk_right = d\n",
         ChangedKeys({{"jump", "space"}}),
         "zarvell2: settings FILE:2: it starts with a byte-order mark, which only the file's start may have; the line "
         "is left out\n"},
        {"the last byte of a mark, but not the mark", "ju\xbfjump = space\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: 'ju\xbfjump' is not a setting this game knows; the line is left alone, and kept in "
         "the file\n"},
        {"no end to the last line", "jump = world 73", ChangedKeys({{"jump", "world 73"}}), ""},
        {"an unknown name", "jumpp = space\njump = space\n", ChangedKeys({{"jump", "space"}}),
         "zarvell2: settings FILE:1: 'jumpp' is not a setting this game knows; the line is left alone, and kept in "
         "the file\n"},
        {"an unknown key name", "jump = spacebar\nwalk_right = d\n", ChangedKeys({{"walk_right", "d"}}),
         "zarvell2: settings FILE:1: 'spacebar' is not a key's name (did you mean 'space'?); the line is left out\n"},
        {"key names slightly wrong, and one like none",
         "jump = uparrow\nwalk_left = Left\nwalk_right = d or rigth\npause = zzzz\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: 'uparrow' is not a key's name (did you mean 'up'?); the line is left out\n"
         "zarvell2: settings FILE:2: 'Left' is not a key's name (did you mean 'left'?); the line is left out\n"
         "zarvell2: settings FILE:3: 'rigth' is not a key's name (did you mean 'right'?); the line is left out\n"
         "zarvell2: settings FILE:4: 'zzzz' is not a key's name; the line is left out\n"},
        {"a key given to two inputs", "walk_right = d\nwalk_left = d\n", ChangedKeys({{"walk_right", "d"}}),
         "zarvell2: settings FILE:2: 'd' is already the key of walk_right; the line is left out\n"},
        {"the default key of an input the file leaves out", "pause = up\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: 'up' is the key of jump, which the file gives no other; the line is left out\n"},
        {"escape", "pause = escape\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: escape cannot be given to pause: it always quits the game; the line is left out\n"},
        {"three keys", "jump = a or b or x\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: jump takes at most 2 keys; the line is left out\n"},
        {"no key", "jump =\n", DEFAULT_KEYS, "zarvell2: settings FILE:1: jump is given no key; the line is left out\n"},
        {"one setting twice", "jump = space\njump = x\n", ChangedKeys({{"jump", "space"}}),
         "zarvell2: settings FILE:2: jump was given already on line 1; the line is left out\n"},
        {"values out of range", "scale = 9\npad_jump = 32\npad_start = -1\ndisplay = big\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: scale takes a whole number from 0 to 8, not '9'; the line is left out\n"
         "zarvell2: settings FILE:2: pad_jump takes a button number from 0 to 31, not '32'; the line is left out\n"
         "zarvell2: settings FILE:3: pad_start takes a button number from 0 to 31, not '-1'; the line is left out\n"
         "zarvell2: settings FILE:4: display is \"full screen\" or \"window\", not 'big'; the line is left out\n"},
        {"speeds and timers out of range", "speed = 49\nspeed = 101\nspeed = 7o\ntimer = yes\ntimer = On\n",
         DEFAULT_KEYS,
         "zarvell2: settings FILE:1: speed takes a whole number from 50 to 100 (percent), not '49'; the line is left "
         "out\n"
         "zarvell2: settings FILE:2: speed takes a whole number from 50 to 100 (percent), not '101'; the line is left "
         "out\n"
         "zarvell2: settings FILE:3: speed takes a whole number from 50 to 100 (percent), not '7o'; the line is left "
         "out\n"
         "zarvell2: settings FILE:4: timer is \"on\" or \"off\", not 'yes'; the line is left out\n"
         "zarvell2: settings FILE:5: timer is \"on\" or \"off\", not 'On'; the line is left out\n"},
        {"the same pad button twice", "pad_jump = 3\npad_start = 3\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:2: button 3 is already pad_jump; the line is left out\n"},
        {"not a name = value line", "jump space\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: it is not a \"name = value\" line; the line is left out\n"},
        {"a line of 10 MB", "jump = space\n" + tenMegabytes + "\nwalk_right = d\n",
         ChangedKeys({{"jump", "space"}, {"walk_right", "d"}}),
         "zarvell2: settings FILE:2: it is 10485760 bytes long, more than 200; the line is left out\n"},
        {"binary junk", std::string("jump = space\n\x00\xff\x01junk\nwalk_right = d\n", 36),
         ChangedKeys({{"jump", "space"}, {"walk_right", "d"}}),
         "zarvell2: settings FILE:2: it is not text (byte 0x00 in column 1); the line is left out\n"},
        {"comments after values", "jump = space   # the long bar\nwalk_right = d\t# as in WASD\nspeed = 90 # slow\n",
         ChangedKeys({{"jump", "space"}, {"walk_right", "d"}}), ""},
        {"the key named '#', alone, as a second key, with a comment",
         "jump = #\nwalk_right = d or #  # two\nwalk_left = # # hash\n", ChangedKeys({{"jump", "#"}}),
         "zarvell2: settings FILE:2: '#' is already the key of jump; the line is left out\n"
         "zarvell2: settings FILE:3: '#' is already the key of jump; the line is left out\n"},
        {"a '#' with no blank before it is the value's",
         "jump = up#arrow\nwalk_right = d #ok\nspeed = 90#slow\n", ChangedKeys({{"walk_right", "d"}}),
         "zarvell2: settings FILE:1: 'up#arrow' is not a key's name (did you mean 'up'?); the line is left out\n"
         "zarvell2: settings FILE:3: speed takes a whole number from 50 to 100 (percent), not '90#slow'; the line is "
         "left out\n"},
        {"a CR inside a line", "jump = sp\race\n", DEFAULT_KEYS,
         "zarvell2: settings FILE:1: it is not text (byte 0x0d in column 10); the line is left out\n"},
    };
    for (const FileCase& c : cases) {
        WriteBytes(path(), std::vector<Uint8>(c.text.begin(), c.text.end()));
        int result;
        std::string said = Read(path(), result);
        EXPECT_EQ(result, SETTINGS_READ) << c.what;
        EXPECT_EQ(KeysOf(settings), c.keys) << c.what;
        EXPECT_EQ(said, c.errors) << c.what;
    }
}

TEST_F(SettingsFiles, TheWindowChoiceAndThePadButtonsAreRead)
{
    WriteText(path(), "display = window\nscale = 3\npad_jump = 2\npad_start = 9\n");
    int result;
    EXPECT_EQ(Read(path(), result), "");
    EXPECT_EQ(settings.display, 0);
    EXPECT_EQ(settings.scale, 3);
    EXPECT_EQ(settings.padJump, 2);
    EXPECT_EQ(settings.padStart, 9);
    WriteText(path(), "display = full screen\n");
    Read(path(), result);
    EXPECT_EQ(settings.display, 1);
    EXPECT_EQ(settings.scale, SETTINGS_UNSET);
    EXPECT_EQ(settings.padJump, SETTINGS_UNSET);
    EXPECT_EQ(settings.speed, SETTINGS_UNSET);
    EXPECT_EQ(settings.timer, SETTINGS_UNSET);
}

// The speed and the timer: read at both ends of their range, and written back as read.
TEST_F(SettingsFiles, TheSpeedAndTheTimerAreReadAndSavedBack)
{
    const struct { const char* text; int speed, timer; } cases[] = {
        {"speed = 50\ntimer = on\n", 50, 1}, {"speed = 100\ntimer = off\n", 100, 0}, {"speed = 65\n", 65, SETTINGS_UNSET},
        {"speed = 100   # full speed\ntimer = on\t# shown\n", 100, 1},
    };
    for (const auto& c : cases) {
        WriteText(path(), c.text);
        int result;
        EXPECT_EQ(Read(path(), result), "") << c.text;
        EXPECT_EQ(settings.speed, c.speed) << c.text;
        EXPECT_EQ(settings.timer, c.timer) << c.text;
        ASSERT_TRUE(SaveSettingsFile(path().c_str(), settings, NULL));
        Settings again;
        ::testing::internal::CaptureStderr();
        ReadSettingsFile(path().c_str(), again);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(again.speed, c.speed) << c.text;
        EXPECT_EQ(again.timer, c.timer) << c.text;
    }
}

TEST_F(SettingsFiles, ALineTooManyIsReportedOnceAndTheRestLeftOut)
{
    std::string text;
    for (int i = 0; i < SETTINGS_MAX_LINES + 20; i++)
        text += "# line\n";
    WriteText(path(), text + "jump = space\n");
    int result;
    EXPECT_EQ(Read(path(), result),
              "zarvell2: settings FILE:501: the file has more than 500 lines: this one and the rest; the line is left "
              "out\n");
    EXPECT_EQ(KeysOf(settings), DEFAULT_KEYS);
    EXPECT_EQ(settings.lines, SETTINGS_MAX_LINES);

    // Saved, the setting goes where a read reaches it, and every comment
    // stays: the 520 of them, the jump line past them gone.
    settings.key[2][0] = SDLK_SPACE;
    ASSERT_TRUE(SaveSettingsFile(path().c_str(), settings, &asRead));
    std::string saved = ReadFile(path());
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), SETTINGS_MAX_LINES + 21);
    size_t comments = 0;
    for (size_t at = 0; (at = saved.find("# line\n", at)) != std::string::npos; at++)
        comments++;
    EXPECT_EQ(comments, (size_t)SETTINGS_MAX_LINES + 20);
    EXPECT_EQ(Read(path(), result),
              "zarvell2: settings FILE:501: the file has more than 500 lines: this one and the rest; the line is left "
              "out\n");
    EXPECT_EQ(KeysOf(settings), ChangedKeys({{"jump", "space"}}));
}

// What is not a regular file, or is too large, is left aside unread: the
// defaults, one line, and (with a FIFO) no wait for a writer that never comes.
TEST_F(SettingsFiles, AFileThatIsNotARegularOneOrTooLargeIsLeftAside)
{
    const std::string fifo = folder.Path() + "/fifo", dir = folder.Path() + "/folder",
                      huge = folder.Path() + "/huge", missing = folder.Path() + "/missing";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // Gigabytes that take no room: a sparse file.
    int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4LL << 30), 0);
    close(fd);
    const struct { std::string file; int result; std::string said; } cases[] = {
        {fifo, SETTINGS_LEFT_ASIDE, "zarvell2: settings FILE: it is a FIFO, not a regular file; the default settings "
                                    "are used and it is left as it is\n"},
        {dir, SETTINGS_LEFT_ASIDE, "zarvell2: settings FILE: it is a folder, not a regular file; the default settings "
                                   "are used and it is left as it is\n"},
        {huge, SETTINGS_LEFT_ASIDE, "zarvell2: settings FILE: it is 4294967296 bytes long; a settings file is at most "
                                    "16777216; the default settings are used and it is left as it is\n"},
        {missing, SETTINGS_MISSING, ""},
    };
    for (const auto& c : cases) {
        settings.key[2][0] = SDLK_SPACE;
        int result;
        EXPECT_EQ(Read(c.file, result), c.said) << c.file;
        EXPECT_EQ(result, c.result) << c.file;
        EXPECT_EQ(KeysOf(settings), DEFAULT_KEYS) << c.file;
    }
}

// The save rewrites the lines of the settings the game changed, where the
// file had them, and keeps every other line byte for byte: comments, unknown
// names, a line the game could not use, the ends of lines.
TEST_F(SettingsFiles, ASaveRewritesTheChangedSettingsAndKeepsEveryOtherLine)
{
    std::string old = "\xef\xbb\xbf# my settings\r\n  jump = space\nvolume = 11\njump = x\nwalk_right = bogus\n# end\n";
    WriteText(path(), old);
    int result;
    Read(path(), result);
    settings.key[2][0] = SDLK_w;
    settings.key[2][1] = SDLK_SPACE;
    settings.display = 0;
    ASSERT_TRUE(SaveSettingsFile(path().c_str(), settings, &asRead));
    EXPECT_EQ(ReadFile(path()),
              "\xef\xbb\xbf# my settings\r\njump = w or space\nvolume = 11\nwalk_right = bogus\n# end\n"
              "display = window\n");
    // What was saved reads back to the same.
    Settings again;
    ::testing::internal::CaptureStderr();
    ReadSettingsFile(path().c_str(), again);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path() + ":3: 'volume' is not a setting this game knows"), std::string::npos) << said;
    EXPECT_NE(said.find(path() + ":4: "), std::string::npos) << said;
    EXPECT_EQ(KeysOf(again), KeysOf(settings));
    EXPECT_EQ(again.display, 0);
}

// A setting given a new value keeps the comment after its old one, both in
// the file on disk and in the lines kept from the last read; a comment too
// long for the new line is shortened to what a read takes whole, never in
// the middle of a character.
TEST_F(SettingsFiles, ARewrittenLineKeepsTheCommentAfterItsValue)
{
    std::string accents;
    for (int i = 0; i < 94; i++)
        accents += "\xc3\xa9";
    std::string cut;
    for (int i = 0; i < 82; i++)
        cut += "\xc3\xa9";
    const struct
    {
        const char* what;
        std::string file;
        std::function<void(Settings& s)> change;
        std::string after;
    } cases[] = {
        {"a number", "speed = 100   # full speed\n", [](Settings& s) { s.speed = 80; }, "speed = 80   # full speed\n"},
        {"keys, the line ended CR LF", "jump = space\t# the bar\r\n", [](Settings& s) { s.key[2][0] = SDLK_w; },
         "jump = w\t# the bar\n"},
        {"the key named '#'", "jump = # # hash\n", [](Settings& s) { s.key[2][0] = SDLK_w; }, "jump = w # hash\n"},
        {"'#' as a second key", "jump = up or #  # two\n",
         [](Settings& s) {
             s.key[2][0] = SDLK_SPACE;
             s.key[2][1] = 0;
         },
         "jump = space  # two\n"},
        {"a repeat after it", "timer = off # mine\ntimer = off # again\n", [](Settings& s) { s.timer = 1; },
         "timer = on # mine\n"},
        {"a comment that no longer fits", "jump = x # " + accents + "\n",
         [](Settings& s) {
             s.key[2][0] = SDLK_LSHIFT;
             s.key[2][1] = SDLK_RSHIFT;
         },
         "jump = left shift or right shift # " + cut + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(path(), c.file);
        int result;
        Read(path(), result);
        c.change(settings);
        Settings changed = settings;
        // The lines kept from the read, as a save writes them when the file has gone meanwhile.
        static char formatted[SETTINGS_MAX_LINES * (SETTINGS_MAX_LINE + 1) + 8192];
        long n = FormatSettings(changed, formatted, sizeof formatted);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(formatted, n).substr(0, c.after.size()), c.after);
        // The file on disk.
        ASSERT_TRUE(SaveSettingsFile(path().c_str(), changed, &asRead));
        EXPECT_EQ(ReadFile(path()), c.after);
        EXPECT_EQ(Read(path(), result), "");
        EXPECT_EQ(KeysOf(settings), KeysOf(changed));
        EXPECT_EQ(settings.speed, changed.speed);
        EXPECT_EQ(settings.timer, changed.timer);
    }
}

// What stands at the path, and what happens to the file while the game
// runs, as a save finds them: the game's change goes in, and nothing else
// of the player's (or of another game's) is lost or replaced.
TEST_F(SettingsFiles, ASaveKeepsWhatHappenedToTheFileMeanwhileAndWhatStandsAtItsPath)
{
    const std::string longComment = "# " + std::string(300, 'c');
    struct Case
    {
        const char* what;
        std::string atStart;                                 // the file when the game read it
        std::function<void(const std::string& path)> meanwhile;   // done to it while the game ran
        std::function<void(Settings& s)> change;             // the game's own change
        bool saved;
        std::string after;                                   // the file's text after the save
        mode_t mode;                                         // its permissions after
        std::string said;                                    // stderr, FILE for the path
    };
    const Case cases[] = {
        {"a line and a comment added by hand", "jump = space\n",
         [](const std::string& p) { WriteText(p, "jump = space\n# my pad\npad_jump = 3\n"); },
         [](Settings& s) { s.display = 0; }, true, "jump = space\n# my pad\npad_jump = 3\ndisplay = window\n", 0644, ""},
        {"the timer turned on by another game", "jump = space\n",
         [](const std::string& p) { WriteText(p, "jump = space\ntimer = on\n"); },
         [](Settings& s) { s.key[0][0] = SDLK_d; }, true, "jump = space\ntimer = on\nwalk_right = d\n", 0644, ""},
        {"a comment longer than a setting's line", longComment + "\njump = space\n", [](const std::string&) {},
         [](Settings& s) { s.key[2][0] = SDLK_w; }, true, longComment + "\njump = w\n", 0644, ""},
        {"a file the player keeps private", "jump = space\n", [](const std::string& p) { chmod(p.c_str(), 0600); },
         [](Settings& s) { s.timer = 1; }, true, "jump = space\ntimer = on\n", 0600, ""},
        {"a file the player made read-only", "jump = space\n", [](const std::string& p) { chmod(p.c_str(), 0444); },
         [](Settings& s) { s.timer = 1; }, false, "jump = space\n", 0444,
         "zarvell2: settings FILE: not saved: it is read-only, so it is left as it is; the game goes on as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path());
        WriteText(path(), c.atStart);
        chmod(path().c_str(), 0644);
        int result;
        Read(path(), result);
        c.meanwhile(path());
        c.change(settings);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SaveSettingsFile(path().c_str(), settings, &asRead), c.saved);
        std::string said = ::testing::internal::GetCapturedStderr();
        for (size_t at; (at = said.find(path())) != std::string::npos;)
            said.replace(at, path().size(), "FILE");
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(ReadFile(path()), c.after);
        struct stat st;
        ASSERT_EQ(stat(path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

// A settings file that is a symbolic link into a dotfiles repository stays a
// link, and the file it names, there, gets the change (through a link of a
// link, and a relative one, too).
TEST_F(SettingsFiles, ASaveWritesThroughASymbolicLinkToItsFile)
{
    const std::string dotfiles = folder.Path() + "/dotfiles";
    std::filesystem::create_directories(dotfiles);
    WriteText(dotfiles + "/zarvell2.conf", "# mine\njump = space\n");
    chmod((dotfiles + "/zarvell2.conf").c_str(), 0640);
    std::filesystem::create_symlink("zarvell2.conf", dotfiles + "/current.conf");   // relative, in the repository
    std::filesystem::create_symlink(dotfiles + "/current.conf", path());
    int result;
    Read(path(), result);
    settings.timer = 1;
    ASSERT_TRUE(SaveSettingsFile(path().c_str(), settings, &asRead));
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_TRUE(std::filesystem::is_symlink(dotfiles + "/current.conf"));
    EXPECT_EQ(ReadFile(dotfiles + "/zarvell2.conf"), "# mine\njump = space\ntimer = on\n");
    struct stat st;
    ASSERT_EQ(stat((dotfiles + "/zarvell2.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A link that names a file not made yet: the file is made where it points.
    std::filesystem::remove(path());
    std::filesystem::create_symlink(dotfiles + "/new.conf", path());
    ASSERT_TRUE(SaveSettingsFile(path().c_str(), settings, NULL));
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_NE(ReadFile(dotfiles + "/new.conf").find("timer = on\n"), std::string::npos);
}

TEST_F(SettingsFiles, ASaveMakesTheFoldersItNeedsAndLeavesNoOtherFile)
{
    const std::string deep = folder.Path() + "/config/zarvell2/settings.conf";
    DefaultSettings(settings);
    settings.key[0][0] = SDLK_d;
    ASSERT_TRUE(SaveSettingsFile(deep.c_str(), settings, NULL));
    int result;
    Read(deep, result);
    EXPECT_EQ(KeysOf(settings), ChangedKeys({{"walk_right", "d"}}));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/config/zarvell2"))
        files += entry.path().filename() == "settings.conf" ? 1 : entry.path().filename() == "settings.conf.lock" ? 0 : 100;
    EXPECT_EQ(files, 1) << "only the settings file and its lock, no temporary one";
}

TEST_F(SettingsFiles, ASaveThatCannotBeMadeSaysSoInOneLineAndLeavesTheOldFile)
{
    // The folder the file should go in is a file.
    const std::string blocked = folder.Path() + "/blocked";
    WriteText(blocked, "jump = space\n");
    DefaultSettings(settings);
    ::testing::internal::CaptureStderr();
    bool saved = SaveSettingsFile((blocked + "/settings.conf").c_str(), settings, NULL);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(said.rfind("zarvell2: settings " + blocked + "/settings.conf: not saved: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(ReadFile(blocked), "jump = space\n");
}

// A save broken at each of its steps in turn, by SIGKILL, then by a full disk:
// the file is always the old one or the new one, whole.
class BrokenSaves : public ::testing::Test
{
protected:
    ScratchFolder folder;
    const std::string OLD = "# kept\njump = w\n";
    const std::string NEW = "# kept\njump = space\n";

    ChildEnd Save(const std::string& fault)
    {
        WriteText(folder.Path() + "/settings.conf", OLD);
        Child probe(SAVE_PROBE, {folder.Path() + "/settings.conf"},
                    EnvironmentWith({"LD_PRELOAD=" + std::string(SAVE_FAULTS), fault}), folder.Path(),
                    folder.Path() + "/out", folder.Path() + "/err");
        return probe.Wait(60);
    }
};

TEST_F(BrokenSaves, KilledAtEveryStepTheFileIsTheOldOrTheNewOne)
{
    int killed = 0, leftOld = 0, madeNew = 0;
    bool finished = false;
    for (int step = 1; step <= 60 && !finished; step++) {
        ChildEnd end = Save("ZARVELL2_KILL_AT=" + std::to_string(step));
        ASSERT_TRUE(end.ended) << "step " << step;
        std::string now = ReadFile(folder.Path() + "/settings.conf");
        EXPECT_TRUE(now == OLD || now == NEW) << "killed at step " << step << ", the file holds:\n" << now;
        if (end.signal == SIGKILL) {
            killed++;
            leftOld += now == OLD;
            madeNew += now == NEW;
        } else {
            EXPECT_EQ(end.status, 0) << ReadFile(folder.Path() + "/err");
            EXPECT_EQ(now, NEW);
            finished = true;
        }
    }
    EXPECT_TRUE(finished) << "the save never ran to its end";
    // The steps of a save (the folder, the temporary file, its writing, its
    // flush, its close, the rename) each had their kill.
    EXPECT_GE(killed, 6);
    EXPECT_GE(leftOld, 5) << "kills before the rename leave the old file";
    EXPECT_GE(madeNew, 1) << "a kill after the rename leaves the new one";
}

TEST_F(BrokenSaves, OnAFullDiskTheOldFileStaysAndOneLineSaysSo)
{
    ChildEnd end = Save("ZARVELL2_DISK_FULL=1");
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(ReadFile(folder.Path() + "/settings.conf"), OLD);
    std::string said = ReadFile(folder.Path() + "/err");
    EXPECT_EQ(said, "zarvell2: settings " + folder.Path() + "/settings.conf: not saved: it cannot be written (No space "
                    "left on device); the game goes on as it is\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.path().filename().string().rfind("settings.conf.", 0) == 0 &&
                 entry.path().filename() != "settings.conf.lock";
    EXPECT_EQ(files, 0) << "the temporary file is gone";
}

}  // namespace
