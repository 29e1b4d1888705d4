// FileUtils: where assets are found. Relative asset names ("sound/8.MP3") are looked up in
// the search paths in order; absolute paths are taken as they are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& shared();

    // Takes the names a restricted search path is looked in for.
    using NameFilter = std::function<bool(const std::string& name)>;

    void setSearchPaths(std::vector<std::string> dirs);
    // With `only`, the folder is looked in for the names it takes alone, and a file found there
    // must really lie inside it: one that a symbolic link leads out of is passed over (logged).
    void addSearchPath(const std::string& dir, NameFilter only = {});
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // A search path added with a name filter (its files follow no link out of it).
    bool isRestrictedSearchPath(const std::string& dir) const;

    // The full path of an asset: the first search path holding it; if none does, the name
    // joined to the first search path (so that messages show where it was expected).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;
    // The whole file, or nothing with a message in *error naming the file and the reason.
    std::optional<std::vector<unsigned char>> getData(const std::string& nameOrPath,
                                                      std::string* error = nullptr) const;
    std::optional<std::string> getString(const std::string& nameOrPath, std::string* error = nullptr) const;

    // The assets folder that holds `path` (the search path it lies in), else `fallback`.
    std::string assetsFolderOf(const std::string& path, const std::string& fallback) const;

private:
    std::vector<std::string> searchPaths_;
    std::vector<NameFilter> filters_;  // one per search path; empty: every name
};

// Writes `bytes` to `path` through a temporary file beside it that is then renamed over it,
// so that a reader never sees half a file and a failed write leaves what was there. False,
// with "path: reason" in *error, when anything fails (a full disk included) or when `path`
// is something other than a regular file (a device, a folder). Folders are not created.
bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A file named inside a data file (a tileset, an image, a texture): `dir`/`name`, made
// normal, when `name` is relative and the result stays inside `root` (for a restricted search
// path, with the symbolic links on its way followed: they may lead into another search path,
// never elsewhere); otherwise nothing and *error says why. Data files are outside input: their
// names must not reach other files.
std::optional<std::string> pathInside(const std::string& root, const std::string& dir, const std::string& name,
                                      std::string* error = nullptr);

}  // namespace engine
