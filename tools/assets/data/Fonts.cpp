// The font that stands in for "Arial" (metric-compatible, freely redistributable) and its
// licence, copied unchanged into the assets.
#include <filesystem>
#include <system_error>

#include "DataBuilder.h"
#include "engine/base/Log.h"

namespace assetdata {

namespace fs = std::filesystem;

bool makeDirs(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        engine::log("asset_data: cannot create folder %s: %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

namespace {

bool copyOne(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        engine::log("asset_data: font file %s is missing (install the Debian package fonts-liberation2)",
                    from.c_str());
        return false;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::log("asset_data: cannot copy %s to %s: %s", from.c_str(), to.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool copyFonts(const BuildPaths& paths) {
    const fs::path out = fs::path(paths.outDir) / "fonts";
    if (!makeDirs(out.string())) return false;
    const fs::path src = paths.fontDir;
    bool ok = copyOne(src / "LiberationSans-Regular.ttf", out / "LiberationSans-Regular.ttf");
    ok &= copyOne(src / "LiberationSans-Bold.ttf", out / "LiberationSans-Bold.ttf");
    // The package keeps the licence with its documentation, not beside the fonts.
    fs::path licence = "/usr/share/doc/fonts-liberation2/copyright";
    if (!fs::exists(licence)) licence = src / "LICENSE";
    ok &= copyOne(licence, out / "LiberationSans-LICENSE.txt");
    return ok;
}

}  // namespace assetdata
