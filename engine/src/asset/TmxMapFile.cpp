// File access for tile maps, kept apart from the parser so that the parser (and its fuzz
// target) needs no file system.
#include "engine/asset/FileUtils.h"
#include "engine/asset/TileMapInfo.h"

namespace engine {

TmxFileReader defaultTmxFileReader() {
    return [](const std::string& path, std::string* error) { return FileUtils::shared().getString(path, error); };
}

std::optional<TileMapInfo> loadTmxFile(const std::string& nameOrPath, std::string* error) {
    const std::string path = FileUtils::shared().fullPathForFilename(nameOrPath);
    std::string why;
    std::optional<std::string> text = FileUtils::shared().getString(path, &why);
    if (!text) {
        if (error) *error = why.empty() ? path + ": cannot read the file" : why;
        return std::nullopt;
    }
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return parseTmx(*text, path, dir, defaultTmxFileReader(), error);
}

}  // namespace engine
