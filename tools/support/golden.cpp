// Recorded runs: one "name value" line per field, and the keys as a key script.
#include "golden.h"

#include <fstream>
#include <map>

#include "keyscript.h"

std::string GoldenPath(const std::string& folder, int number)
{
    return folder + "/level" + std::to_string(number) + ".txt";
}

bool ReadGolden(const std::string& path, Golden& g)
{
    std::ifstream in(path);
    std::map<std::string, std::string> fields;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t space = line.find(' ');
        fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    for (const char* name : {"seed", "frames", "location", "playerY", "shellersDead", "shellerXSum", "script"})
        if (fields.count(name) == 0)
            return false;
    try {
        g.seed = std::stoul(fields["seed"]);
        g.frames = std::stoi(fields["frames"]);
        g.location = std::stoi(fields["location"]);
        g.playerY = std::stoi(fields["playerY"]);
        g.shellersDead = std::stoi(fields["shellersDead"]);
        g.shellerXSum = std::stoll(fields["shellerXSum"]);
    } catch (const std::exception&) {
        return false;
    }
    return DecodeScript(fields["script"], g.keys) && (int)g.keys.size() == g.frames;
}

void WriteGolden(const std::string& path, int number, const Golden& g)
{
    std::ofstream out(path);
    out << "# Level " << number << " as the scripted player finished it, and where the run left the game.\n"
        << "# Rewritten by running the playthrough tests with ZARVELL2_WRITE_GOLDEN=1.\n"
        << "seed " << g.seed << "\nframes " << g.frames << "\nlocation " << g.location
        << "\nplayerY " << g.playerY << "\nshellersDead " << g.shellersDead
        << "\nshellerXSum " << g.shellerXSum << "\nscript " << EncodeScript(g.keys) << "\n";
}
