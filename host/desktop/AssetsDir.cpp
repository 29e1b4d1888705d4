/*
 * Picks the assets folder by testing candidates built from the program's own folder: first the one
 * a marker file names, then the installed layout. runningProgramDir finds that folder, and its
 * empty string on failure makes findAssetsDir give up before it looks for a marker.
 */
#include "AssetsDir.h"

#include <filesystem>
#include <fstream>

namespace cairnfolds::host {

namespace fs = std::filesystem;

const char* assetsMarkerName() { return CAIRNFOLDS_ASSETS_MARKER; }
const char* installedAssetsFromProgram() { return CAIRNFOLDS_INSTALLED_ASSETS; }

namespace {

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The marker's one line: a folder, relative to the marker's own folder.
std::optional<fs::path> readMarker(const fs::path& marker) {
    std::ifstream in(marker);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) return std::nullopt;
    return marker.parent_path() / line;
}

}  // namespace

std::optional<std::string> findAssetsDir(const std::string& programDir, std::vector<std::string>* tried) {
    if (programDir.empty()) return std::nullopt;
    const fs::path dir = programDir;
    std::vector<fs::path> candidates;
    // A marker only adds a candidate: when its folder is gone, the installed one is still tried.
    if (std::optional<fs::path> fromMarker = readMarker(dir / assetsMarkerName())) candidates.push_back(*fromMarker);
    candidates.push_back(dir / installedAssetsFromProgram());
    for (const fs::path& c : candidates) {
        // Collapses ".." by text alone, without asking the disk: /opt/g/bin/../share becomes
        // /opt/g/share.
        const fs::path clean = c.lexically_normal();
        if (tried) tried->push_back(clean.string());
        if (isDirectory(clean)) return clean.string();
    }
    return std::nullopt;
}

std::string runningProgramDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace cairnfolds::host
