// asset_data: writes the game's sounds, particle lists, level data, tilesets and font into the
// build's assets folder, and copies the level maps. Run by the build; everything it writes
// depends only on its sources.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "DataBuilder.h"
#include "engine/base/Log.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: asset_data --out DIR --data DIR [--fonts DIR] [--only LIST] [--preview DIR]\n"
                 "  --out DIR      assets folder to write\n"
                 "  --data DIR     hand-kept sources (the repository's data/)\n"
                 "  --fonts DIR    folder holding LiberationSans-Regular.ttf and -Bold.ttf\n"
                 "  --only LIST    comma-separated subset of: levels,particles,tilesets,maps,fonts,sounds\n"
                 "  --preview DIR  also draw review pictures of the particles, tilesets and sounds\n");
}

}  // namespace

// Returns 0 on success or after --help, 2 for a bad command line and 1 when a folder or an asset
// could not be written.
int main(int argc, char** argv) {
    assetdata::BuildPaths paths;
    // A default that --fonts overwrites; --out and --data have none and are checked after the
    // loop.
    paths.fontDir = "/usr/share/fonts/truetype/liberation2";
    std::string previewDir, only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference and moves it on to the value, so the loop's own step then lands
        // on the next option: --out at 1 takes 2 and parsing resumes at 3.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                engine::log("asset_data: %s needs a folder", arg.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--out") ok = value(paths.outDir);
        else if (arg == "--data") ok = value(paths.dataDir);
        else if (arg == "--fonts") ok = value(paths.fontDir);
        else if (arg == "--preview") ok = value(previewDir);
        else if (arg == "--only") ok = value(only);
        else if (arg == "--help" || arg == "-h") { usage(); return 0; }
        else {
            engine::log("asset_data: unknown argument '%s'", arg.c_str());
            ok = false;
        }
        if (!ok) { usage(); return 2; }
    }
    if (paths.outDir.empty() || paths.dataDir.empty()) {
        engine::log("asset_data: both --out and --data are required");
        usage();
        return 2;
    }
    if (!assetdata::makeDirs(paths.outDir)) return 1;

    struct Writer {
        const char* name;
        bool (*write)(const assetdata::BuildPaths&);
    };
    const Writer writers[] = {
        {"levels", assetdata::writeLevelData}, {"particles", assetdata::writeParticles},
        {"tilesets", assetdata::writeTilesets}, {"maps", assetdata::copyLevelMaps},
        {"fonts", assetdata::copyFonts},
        {"sounds", assetdata::writeSounds},
    };
    // Without --only every entry starts as true; with it all start as false and the list switches
    // on the ones it names.
    std::vector<bool> chosen(std::size(writers), only.empty());
    if (!only.empty()) {
        size_t start = 0;
        // The <= lets an empty last item through to the check: "levels," ends with an empty name,
        // which is reported as unknown. For "levels" start becomes 7, past the size of 6, and the
        // loop ends.
        while (start <= only.size()) {
            size_t comma = only.find(',', start);
            if (comma == std::string::npos) comma = only.size();
            const std::string name = only.substr(start, comma - start);
            size_t k = 0;
            while (k < std::size(writers) && name != writers[k].name) ++k;
            // The whole list is checked before any writer runs, so a misspelt name stops the
            // program with no asset written.
            if (k == std::size(writers)) {
                engine::log("asset_data: --only: unknown writer '%s'", name.c_str());
                usage();
                return 2;
            }
            // Naming a writer twice has no further effect.
            chosen[k] = true;
            start = comma + 1;
        }
    }
    // Run every writer even after a failure so that one build shows all the problems.
    bool ok = true;
    // Writers run in table order, whatever the order in --only.
    for (size_t k = 0; k < std::size(writers); ++k)
        if (chosen[k]) ok &= writers[k].write(paths);
    // Previews come after the writers because the tileset preview reads their output. They ignore
    // --only, so all three are drawn even when just one writer was chosen.
    if (!previewDir.empty()) {
        ok &= assetdata::writeParticlePreview(paths, previewDir);
        ok &= assetdata::writeTilesetPreview(paths, previewDir);
        ok &= assetdata::writeSoundPreview(paths, previewDir);
    }
    if (!ok) {
        engine::log("asset_data: some assets could not be written (see above)");
        return 1;
    }
    return 0;
}
