// FileUtils: where assets are found. Relative asset names ("sound/8.MP3") are looked up in
// the search paths in order; absolute paths are taken as they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& shared();

    void setSearchPaths(std::vector<std::string> dirs);
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an asset: the first search path holding it; if none does, the name
    // joined to the first search path (so that messages show where it was expected).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;
    // The whole file, or nothing with a message in *error naming the file and the reason.
    std::optional<std::vector<unsigned char>> getData(const std::string& nameOrPath,
                                                      std::string* error = nullptr) const;
    std::optional<std::string> getString(const std::string& nameOrPath, std::string* error = nullptr) const;

private:
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
