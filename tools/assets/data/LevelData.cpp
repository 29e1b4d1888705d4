// The level table: parses the hand-kept text table, checks every value the game relies on and
// writes it as the property list the game data reads, then reads that back to be sure.
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataBuilder.h"
#include "engine/asset/Plist.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace assetdata {
namespace {

// Used both as the size of the parsed table and as the loop bounds when it is written, so changing
// it also means changing the "1 to 4" and "needs 20" texts in the messages below.
constexpr int kPlaces = 4;
constexpr int kLayers = 20;
constexpr int kMinTime = 90;
constexpr int kMaxTime = 220;  // with the treasures' 20 s, the most the round's clock holds
constexpr int kStarsPerLayer = 3;
// The order gives each colour its index in Layer::colours, and the same strings are the words
// accepted in the text table and the keys written to the plist.
const std::array<const char*, 5> kColours = {"red", "green", "blue", "yellow", "purple"};

struct Layer {
    int time = 0;
    std::array<bool, 5> colours{};
};

struct Place {
    // Negative means no place line has been read yet; readPlace relies on this to refuse a repeat
    // and checkTable to report a missing place.
    int needStars = -1;
    std::vector<Layer> layers;
};

int colourIndex(const std::string& name) {
    for (size_t i = 0; i < kColours.size(); ++i)
        if (name == kColours[i]) return static_cast<int>(i);
    return -1;
}

// The whole word has to be a number: "90s" fails because parsing stops before the end, and a value
// too large for int fails through ec. A leading minus is accepted, so range checks are left to the
// callers.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Reads the text table line by line into places and layers, checking each line as it goes;
// every fault is logged with the file and line, and reading carries on to report the rest.
class TableReader {
public:
    explicit TableReader(std::string path) : path_(std::move(path)) {}

    bool read(std::vector<Place>& places) {
        std::ifstream in(path_);
        if (!in) {
            engine::log("asset_data: level table %s cannot be opened", path_.c_str());
            return false;
        }
        places.assign(kPlaces, Place{});
        int current = -1;
        std::string line;
        bool ok = true;
        while (std::getline(in, line)) {
            // Counted before comments and blank lines are dropped, so logged numbers match the
            // file as an editor shows it.
            ++lineNo_;
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            if (w.empty()) continue;
            if (w[0] == "place") {
                // The &= still runs the call on the right after an earlier fault, which is what
                // lets one run report several bad lines.
                ok &= readPlace(w, places, current);
            } else if (current < 0) {
                ok &= fail("a layer line before any 'place' line");
            } else {
                ok &= readLayer(w, places[current]);
            }
        }
        return ok;
    }

private:
    // Returns false every time, so a caller can log and give up on the line in one statement.
    bool fail(const std::string& what) {
        engine::log("asset_data: %s:%d: %s", path_.c_str(), lineNo_, what.c_str());
        return false;
    }

    bool readPlace(const std::vector<std::string>& w, std::vector<Place>& places, int& current) {
        int n = 0, stars = 0;
        if (w.size() != 4 || w[2] != "need_stars" || !parseInt(w[1], n) || !parseInt(w[3], stars))
            return fail("expected 'place N need_stars S'");
        if (n < 1 || n > kPlaces) return fail("place " + w[1] + " is not 1 to 4");
        if (places[n - 1].needStars >= 0) return fail("place " + w[1] + " appears twice");
        // Reached only by an accepted line: "place 2 need_stars 45" makes current 1. A refused
        // place line leaves current alone, so the layer lines under it are still checked against
        // the place before.
        current = n - 1;
        places[current].needStars = stars;
        return true;
    }

    bool readLayer(const std::vector<std::string>& w, Place& place) {
        int number = 0;
        Layer layer;
        if (w.size() < 2 || !parseInt(w[0], number) || !parseInt(w[1], layer.time))
            return fail("expected 'LAYER TIME COLOURS...'");
        // The number in the file is only checked, not stored; position in the vector is what
        // counts. After a refused layer 5 the vector still holds four, so layer 6 is reported too,
        // with 5 expected.
        const int expected = static_cast<int>(place.layers.size()) + 1;
        if (number != expected)
            return fail("layer " + w[0] + " out of order (expected " + std::to_string(expected) + ")");
        if (layer.time < kMinTime || layer.time > kMaxTime)
            return fail("time " + w[1] + " is outside 90 to 220 seconds");
        int count = 0;
        for (size_t i = 2; i < w.size(); ++i) {
            const int c = colourIndex(w[i]);
            if (c < 0) return fail("unknown colour '" + w[i] + "'");
            // Refusing repeats keeps count equal to the number of different colours, which the
            // minimum of three below depends on.
            if (layer.colours[c]) return fail("colour '" + w[i] + "' named twice");
            layer.colours[c] = true;
            ++count;
        }
        if (count < 3) return fail("a layer needs at least 3 colours");
        // "7 120 red green blue" arrives here with time 120 and the first three flags set, and
        // becomes layers[6].
        place.layers.push_back(layer);
        return true;
    }

    std::string path_;
    int lineNo_ = 0;
};

// Whole-table rules: every place complete, thresholds rising and reachable.
bool checkTable(const std::vector<Place>& places, const std::string& path) {
    bool ok = true;
    for (int p = 0; p < kPlaces; ++p) {
        const Place& pl = places[p];
        if (pl.needStars < 0) {
            engine::log("asset_data: %s: place %d is missing", path.c_str(), p + 1);
            ok = false;
            // The remaining checks would only repeat the fault for a place that was never read.
            continue;
        }
        // toPlist indexes exactly this many layers without checking, so a short place must not get
        // past here.
        if (pl.layers.size() != kLayers) {
            engine::log("asset_data: %s: place %d has %zu layers, needs 20", path.c_str(), p + 1,
                        pl.layers.size());
            ok = false;
        }
        // Stars from the earlier places only, since p counts from 0: 0 for place 1, then 60, 120
        // and 180. Place 1 can therefore only ask for 0.
        const int reachable = p * kLayers * kStarsPerLayer;
        if (pl.needStars > reachable) {
            engine::log("asset_data: %s: place %d needs %d stars but only %d can be earned before it",
                        path.c_str(), p + 1, pl.needStars, reachable);
            ok = false;
        }
        // Skipped when the place before is missing, as its -1 is no threshold to compare with.
        // Equal thresholds are refused as well.
        if (p > 0 && places[p - 1].needStars >= 0 && pl.needStars <= places[p - 1].needStars) {
            engine::log("asset_data: %s: place %d needs %d stars, not more than place %d",
                        path.c_str(), p + 1, pl.needStars, p);
            ok = false;
        }
    }
    return ok;
}

// Numbers are written as integer text, the way the game's readers take them.
engine::Value toPlist(const std::vector<Place>& places) {
    engine::ValueMap root;
    for (int p = 0; p < kPlaces; ++p) {
        engine::ValueMap place;
        place["need_star_number"] = std::to_string(places[p].needStars);
        for (int l = 0; l < kLayers; ++l) {
            const Layer& layer = places[p].layers[l];
            engine::ValueMap m;
            m["time"] = std::to_string(layer.time);
            // Every colour gets a key, with false for those the layer does not use.
            for (size_t c = 0; c < kColours.size(); ++c) m[kColours[c]] = layer.colours[c];
            place["SmallLevel" + std::to_string(l + 1)] = std::move(m);
        }
        root["BigLevel" + std::to_string(p + 1)] = std::move(place);
    }
    return root;
}

}  // namespace

bool writeLevelData(const BuildPaths& paths) {
    const std::string source = paths.dataDir + "/leveldata.txt";
    std::vector<Place> places;
    TableReader reader(source);
    const bool parsed = reader.read(places);
    if (!checkTable(places, source) || !parsed) return false;

    // Only a table without faults gets this far, so a bad one leaves an existing plist untouched.
    const std::string dir = paths.outDir + "/layer";
    if (!makeDirs(dir)) return false;
    const std::string out = dir + "/leveldata.plist";
    const engine::Value root = toPlist(places);
    std::string error;
    if (!engine::writePlistFile(root, out, &error)) {
        engine::log("asset_data: cannot write %s: %s", out.c_str(), error.c_str());
        return false;
    }
    auto back = engine::readPlistFile(out, &error);
    // Compares the whole tree, so a value that changes type or text on the way through the file
    // fails the build. The file just written stays on disk in that case.
    if (!back || !(*back == root)) {
        engine::log("asset_data: %s does not read back as written%s%s", out.c_str(),
                    error.empty() ? "" : ": ", error.c_str());
        return false;
    }
    return true;
}

}  // namespace assetdata
