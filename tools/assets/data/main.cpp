// asset_data: writes the game's sounds, particle lists, level data, tilesets and font into the
// build's assets folder. Run by the build; everything it writes depends only on its sources.
#include <cstdio>
#include <cstring>
#include <string>

#include "DataBuilder.h"
#include "engine/base/Log.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: asset_data --out DIR --data DIR [--fonts DIR] [--preview DIR]\n"
                 "  --out DIR      assets folder to write\n"
                 "  --data DIR     hand-kept sources (the repository's data/)\n"
                 "  --fonts DIR    folder holding LiberationSans-Regular.ttf and -Bold.ttf\n"
                 "  --preview DIR  also draw review pictures of the particle effects\n");
}

}  // namespace

int main(int argc, char** argv) {
    assetdata::BuildPaths paths;
    paths.fontDir = "/usr/share/fonts/truetype/liberation2";
    std::string previewDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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

    // Run every writer even after a failure so that one build shows all the problems.
    bool ok = true;
    ok &= assetdata::writeLevelData(paths);
    ok &= assetdata::writeParticles(paths);
    ok &= assetdata::writeTilesets(paths);
    ok &= assetdata::copyFonts(paths);
    ok &= assetdata::writeSounds(paths);
    if (!previewDir.empty()) {
        ok &= assetdata::writeParticlePreview(paths, previewDir);
        ok &= assetdata::writeTilesetPreview(paths, previewDir);
    }
    if (!ok) {
        engine::log("asset_data: some assets could not be written (see above)");
        return 1;
    }
    return 0;
}
