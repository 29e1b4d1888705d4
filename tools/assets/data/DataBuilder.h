// The data half of the asset builder: each writer fills its share of the assets folder and
// returns false (after logging what went wrong) when it could not.
#pragma once

#include <string>

namespace assetdata {

struct BuildPaths {
    std::string outDir;    // the assets folder being written
    std::string dataDir;   // hand-kept sources (data/ of the repository)
    std::string fontDir;   // where the stand-in font files are taken from
};

bool writeSounds(const BuildPaths& paths);
bool writeParticles(const BuildPaths& paths);
bool writeLevelData(const BuildPaths& paths);
bool writeTilesets(const BuildPaths& paths);
// Copies the designed maps of data/layer/ as they are; needs the tilesets written first.
bool copyLevelMaps(const BuildPaths& paths);
bool copyFonts(const BuildPaths& paths);
// Review pictures: particle effects simulated the way the game runs them, tiles repeated,
// sounds as waveform and spectrogram.
bool writeParticlePreview(const BuildPaths& paths, const std::string& previewDir);
bool writeTilesetPreview(const BuildPaths& paths, const std::string& previewDir);
bool writeSoundPreview(const BuildPaths& paths, const std::string& previewDir);

// Creates the folder and its parents; logs and returns false when that fails.
bool makeDirs(const std::string& dir);

}  // namespace assetdata
