/*
 * Finds asset files through an ordered list of folders and reads or writes whole files.
 * searchPaths_ and filters_ run in parallel: entry i of one belongs to entry i of the other.
 * fullPathForFilename does the lookup; isFileExist and getData build on it, and getString on
 * getData. A folder with a filter is restricted: it is searched only for names the filter accepts,
 * and a file found there may not lead out of it through a symbolic link. pathInside applies a
 * similar check to names that asset files mention.
 */
#include "engine/asset/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Search paths are kept absolute: a full path made from a relative folder would otherwise be
// taken for an asset name and joined to the folder again.
std::string absoluteDir(const std::string& dir) {
    if (dir.empty() || isAbsolute(dir)) return dir;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(dir, ec);
    return ec ? dir : abs.lexically_normal().string();
}

// `path` with its symbolic links followed lies inside `dir` (followed too); a path that does
// not exist yet is judged by the part that does.
bool resolvesInside(const std::string& path, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    const fs::path real = fs::weakly_canonical(path, ec1), base = fs::weakly_canonical(dir, ec2);
    if (ec1 || ec2) return false;
    // The comparison goes by path component: /a/b/c against /a/b gives c and is inside, while
    // /a/bc/f gives ../bc/f and is not, although the text begins the same way. The folder itself
    // gives a single dot and passes.
    const fs::path rel = real.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// Files larger than this are not assets but mistakes (or a fuzzer's device node).
constexpr long long kMaxFileBytes = 512ll * 1024 * 1024;
}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    // Both lists are cleared together to keep their indices matched.
    searchPaths_.clear();
    filters_.clear();
    for (const auto& d : dirs) addSearchPath(d);
}

void FileUtils::addSearchPath(const std::string& dir, NameFilter only) {
    const std::string abs = absoluteDir(dir);
    // The first registration wins: adding a folder that is already listed changes neither its
    // place in the order nor its filter.
    for (const auto& d : searchPaths_)
        if (d == abs) return;
    searchPaths_.push_back(abs);
    filters_.push_back(std::move(only));
}

bool FileUtils::isRestrictedSearchPath(const std::string& dir) const {
    const std::string abs = absoluteDir(dir);
    for (std::size_t i = 0; i < searchPaths_.size(); ++i)
        if (filters_[i] && std::filesystem::path(searchPaths_[i]).lexically_normal() == std::filesystem::path(abs).lexically_normal())
            return true;
    return false;
}

// Absolute paths come back unchanged and no filter is applied to them. For other names the first
// folder in list order that holds a regular file of that name wins.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolute(name)) return name;
    for (std::size_t i = 0; i < searchPaths_.size(); ++i) {
        const std::string& dir = searchPaths_[i];
        if (filters_[i] && !filters_[i](name)) continue;
        std::string candidate = joinPath(dir, name);
        if (!isRegularFile(candidate)) continue;
        if (filters_[i] && !resolvesInside(candidate, dir)) {
            log("FileUtils: %s leads out of %s through a symbolic link; not read", candidate.c_str(), dir.c_str());
            continue;
        }
        return candidate;
    }
    // Nothing was found, so the result is where the file would be in the first folder. Callers
    // must not take a returned path as proof that the file exists; getData's error message names
    // this path.
    return searchPaths_.empty() ? name : joinPath(searchPaths_.front(), name);
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return false;
    return isRegularFile(fullPathForFilename(nameOrPath));
}

// Compares path text only and does not touch the disk. The first matching folder in list order is
// returned, not the deepest: with /a listed before /a/b, the path /a/b/x yields /a.
std::string FileUtils::assetsFolderOf(const std::string& path, const std::string& fallback) const {
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    for (const auto& dir : searchPaths_) {
        const std::filesystem::path rel = p.lexically_relative(std::filesystem::path(dir).lexically_normal());
        if (!rel.empty() && *rel.begin() != "..") return dir;
    }
    return fallback;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = (path.empty() ? std::string("(empty file name)") : path) + ": " + why;
        return false;
    };
    if (path.empty()) return fail("no file name given");
    struct stat st;
    // A failed stat is let through, since the file usually does not exist yet. Existing folders
    // and devices are refused here because the rename below is meant to replace regular files
    // only.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
    // The temporary file sits beside the target because rename cannot cross file systems, and the
    // process id keeps two processes from writing the same one.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail(std::string("cannot write: ") + std::strerror(errno));
    // The bytes are flushed to the disk before the rename, so the target's name is not handed to a
    // file whose contents are still on their way.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    // Saved at once, because fclose and remove may overwrite errno.
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        return fail(std::string("write failed: ") + std::strerror(err));
    }
    // The rename swaps the whole file in one step. Until it succeeds the old file keeps its
    // contents, and a failure removes only the temporary one.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        std::remove(tmp.c_str());
        return fail(std::string("cannot replace the file: ") + std::strerror(err));
    }
    return true;
}

std::optional<std::string> pathInside(const std::string& root, const std::string& dir, const std::string& name,
                                      std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = "the name \"" + name + "\" " + why;
        return std::nullopt;
    };
    if (name.empty()) return refuse("is empty");
    if (isAbsolute(name)) return refuse("is absolute; names in asset files must be relative to them");
    namespace fs = std::filesystem;
    // Trailing slashes are cut because they would add an empty last component to the path; an
    // empty folder stands for the current one.
    auto folder = [](std::string d) {
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        return fs::path(d.empty() ? "." : d);
    };
    // With root assets and dir assets/maps, the name ../img/a.png becomes assets/img/a.png, which
    // is img/a.png relative to the root and is accepted. The name ../../x becomes x, which is ../x
    // relative to the root and is refused.
    const fs::path joined = (folder(dir) / name).lexically_normal();
    const fs::path base = folder(root).lexically_normal();
    const fs::path rel = joined.lexically_relative(base);
    if (rel.empty() || *rel.begin() == ".." || rel == ".")
        return refuse(("leaves the assets folder " + (root.empty() ? std::string(".") : root)).c_str());
    const FileUtils& files = FileUtils::shared();
    // Links are followed only when the root is a restricted search folder. The target then has to
    // lie in that root or in one of the registered search folders.
    bool reached = !files.isRestrictedSearchPath(base.string()) || resolvesInside(joined.string(), base.string());
    for (const std::string& other : files.getSearchPaths()) reached = reached || resolvesInside(joined.string(), other);
    if (!reached)
        return refuse(("leads out of the assets folder " + (root.empty() ? std::string(".") : root) +
                       " through a symbolic link")
                          .c_str());
    return joined.string();
}

std::optional<std::vector<unsigned char>> FileUtils::getData(const std::string& nameOrPath,
                                                             std::string* error) const {
    auto fail = [&](const std::string& path, const std::string& why) {
        if (error) *error = (path.empty() ? std::string("(empty file name)") : path) + ": " + why;
        return std::nullopt;
    };
    if (nameOrPath.empty()) return fail("", "no file name given");
    std::string path = fullPathForFilename(nameOrPath);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(path, "not a regular file");
    // Checked before the buffer is allocated, since its size comes straight from the file's.
    if (st.st_size > kMaxFileBytes) return fail(path, "file too large");

    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(path, std::strerror(errno));
    std::vector<unsigned char> bytes(size_t(st.st_size));
    // An empty file is a success with no bytes; fread is skipped because an empty vector may have
    // no buffer.
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    bool readError = std::ferror(f);
    std::fclose(f);
    if (readError) return fail(path, "read error");
    // The file may have shrunk between stat and read; keep what was there.
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> FileUtils::getString(const std::string& nameOrPath, std::string* error) const {
    auto bytes = getData(nameOrPath, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
