// The font that stands in for "Arial" (metric-compatible, freely redistributable), copied
// unchanged from the system's fonts into the assets with its licence.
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
    // The licence is kept in the sources: package documentation is often left out of images.
    ok &= copyOne(fs::path(paths.dataDir) / "fonts/LiberationSans-LICENSE.txt", out / "LiberationSans-LICENSE.txt");
    return ok;
}

}  // namespace assetdata
