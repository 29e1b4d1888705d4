/*
 * Turns a sprite sheet description into named SpriteFrame objects over one texture and hands them
 * out by name. Loading by file resolves the plist and its texture, then passes both to the
 * dictionary loader. That loader has SheetReader turn the entries into FrameEntry values first and
 * registers frames only once the whole sheet has been read, so a bad entry leaves the cached
 * frames as they were. Failures are logged and returned as false. Lookups share a set of names
 * already reported missing, which keeps a repeated miss from filling the log.
 */
#include "engine/asset/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

namespace engine {

namespace {

// "{a,b}" or "{{x,y},{w,h}}", spaces and signs allowed; false unless exactly `count` numbers.
bool parseNumbers(const std::string& text, float* out, int count) {
    int n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p;
        // Braces, commas and blanks only separate numbers, so "{{1,2},{3,4}}" and "1 2 3 4" read
        // alike; what counts is how many numbers there are.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') { ++p; continue; }
        // Stops before a surplus number could be written past the end of the caller's array.
        if (n == count) return false;
        // readNumber rejects a leading plus, so it is stepped over here.
        if (c == '+') ++p;
        auto [next, ec] = readNumber(p, end, out[n]);
        // from_chars also accepts "inf" and "nan", hence the finite test. The error code is tested
        // first because out[n] may still be unset after a failure.
        if (ec != std::errc() || next == p || !std::isfinite(out[n])) return false;
        p = next;
        ++n;
    }
    return n == count;
}

// One parsed entry, held until the whole sheet has proved readable. When rotated is set, the area
// covered in the texture is rect's height by its width.
struct FrameEntry {
    std::string name;
    Rect rect;  // texture pixels, upright size
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

class SheetReader {
public:
    // Keeps a reference to the caller's error string, which must outlive the reader; each failure
    // overwrites it.
    SheetReader(const Size& textureSize, std::string& error) : tex_(textureSize), error_(error) {}

    // Each format reads its own keys, then all meet in checkBounds. A helper that returns false
    // has already filled the error text, so it is simply passed on; f may then be half filled and
    // must be dropped.
    bool readFrame(int format, const std::string& name, const Value& d, FrameEntry& f) {
        f.name = name;
        if (d.getType() != Value::Type::Map) return fail(name, "is not a dictionary");
        float v[4];
        switch (format) {
        case 0:
            for (const char* key : {"x", "y", "width", "height"})
                if (!d.has(key)) return fail(name, std::string("has no \"") + key + "\"");
            f.rect = Rect(d["x"].asFloat(), d["y"].asFloat(), d["width"].asFloat(), d["height"].asFloat());
            f.offset = Vec2(d["offsetX"].asFloat(), d["offsetY"].asFloat());
            // Some old writers stored the original size negated.
            f.original = Size(std::fabs(d["originalWidth"].asFloat()), std::fabs(d["originalHeight"].asFloat()));
            break;
        case 1:
        case 2:
            if (!rect(d, name, "frame", f.rect)) return false;
            if (d.has("offset") && !point(d, name, "offset", f.offset)) return false;
            if (d.has("sourceSize") && !size(d, name, "sourceSize", f.original)) return false;
            // Only format 2 honours the key; a format 1 frame is taken as upright even if it
            // carries one.
            f.rotated = format == 2 && d["rotated"].asBool();
            break;
        case 3: {
            if (!d.has("textureRect")) return fail(name, "has no \"textureRect\"");
            std::string tr = d["textureRect"].asString();
            if (!parseNumbers(tr, v, 4)) return fail(name, "has a bad \"textureRect\" \"" + tr + "\"");
            // The origin stays as read here, while a spriteSize replaces width and height:
            // {{2,2},{40,30}} with spriteSize {38,30} gives 38 by 30 at (2,2).
            f.rect = Rect(v[0], v[1], v[2], v[3]);
            // The trimmed size is spriteSize; textureRect repeats it.
            if (d.has("spriteSize") && !size(d, name, "spriteSize", f.rect.size)) return false;
            if (d.has("spriteOffset") && !point(d, name, "spriteOffset", f.offset)) return false;
            if (d.has("spriteSourceSize") && !size(d, name, "spriteSourceSize", f.original)) return false;
            f.rotated = d["textureRotated"].asBool();
            for (const auto& a : d["aliases"].asValueVector()) {
                if (a.getType() != Value::Type::String) return fail(name, "has an alias that is not a string");
                f.aliases.push_back(a.asString());
            }
            break;
        }
        default: return fail(name, "unknown format");
        }
        return checkBounds(f);
    }

private:
    bool checkBounds(const FrameEntry& f) {
        const Rect& r = f.rect;
        // Size as it lies in the texture: an upright 40 by 20 frame that is rotated covers 20
        // across and 40 up.
        float usedW = f.rotated ? r.size.height : r.size.width;
        float usedH = f.rotated ? r.size.width : r.size.height;
        auto finite = [](float x) { return std::isfinite(x); };
        // Must come before the range tests: comparisons with NaN are false, so such a frame would
        // pass them. Format 0 needs this most, as its numbers do not go through parseNumbers.
        if (!finite(r.origin.x) || !finite(r.origin.y) || !finite(usedW) || !finite(usedH) ||
            !finite(f.offset.x) || !finite(f.offset.y) || !finite(f.original.width) || !finite(f.original.height))
            return fail(f.name, "has a number that is not finite");
        if (r.size.width < 0 || r.size.height < 0) return fail(f.name, "has a negative size");
        // Half a pixel of slack for packers that round.
        const float slack = 0.5f;
        // The slack applies to the far edges only. In a texture 256 wide, a frame at x 200 may be
        // 56.5 wide but not 57, and an origin below zero is refused outright.
        if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + usedW > tex_.width + slack ||
            r.origin.y + usedH > tex_.height + slack) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "covers %gx%g at (%g,%g)%s, outside the %gx%g texture", usedW, usedH,
                          r.origin.x, r.origin.y, f.rotated ? " rotated" : "", tex_.width, tex_.height);
            return fail(f.name, buf);
        }
        return true;
    }

    // Requires the key itself, unlike point and size, whose callers test for optional keys
    // beforehand.
    bool rect(const Value& d, const std::string& name, const char* key, Rect& out) {
        float v[4];
        if (!d.has(key)) return fail(name, std::string("has no \"") + key + "\"");
        std::string s = d[key].asString();
        if (!parseNumbers(s, v, 4)) return fail(name, std::string("has a bad \"") + key + "\" \"" + s + "\"");
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    }
    bool point(const Value& d, const std::string& name, const char* key, Vec2& out) {
        float v[2];
        std::string s = d[key].asString();
        if (!parseNumbers(s, v, 2)) return fail(name, std::string("has a bad \"") + key + "\" \"" + s + "\"");
        out = Vec2(v[0], v[1]);
        return true;
    }
    // Reads the pair as a point, x for width and y for height. The sign is not tested here;
    // checkBounds catches a negative spriteSize.
    bool size(const Value& d, const std::string& name, const char* key, Size& out) {
        Vec2 p;
        if (!point(d, name, key, p)) return false;
        out = Size(p.x, p.y);
        return true;
    }
    bool fail(const std::string& frame, const std::string& what) {
        // The result is always false, so callers can report and leave in one return statement.
        error_ = "frame \"" + frame + "\" " + what;
        // Names quoted from the file must not break the message into several lines.
        for (char& c : error_)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        return false;
    }

    Size tex_;
    std::string& error_;
};

// Keeps the trailing slash so that a file name can be appended directly: "ui/a.plist" gives "ui/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache instance;
    return instance;
}

// A texture named by the caller takes precedence over the metadata and skips the folder check,
// which applies to names read from the sheet.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::string plistPath = FileUtils::shared().fullPathForFilename(plist);
    std::string why;
    auto sheet = readPlistFile(plistPath, &why);
    if (!sheet) {
        log("%s", why.c_str());
        return false;
    }
    std::string texName = textureFile;
    if (texName.empty()) {
        const Value& meta = (*sheet)["metadata"];
        texName = meta["realTextureFileName"].asString();
        if (texName.empty()) texName = meta["textureFileName"].asString();
        if (texName.empty()) {
            log("%s: no texture named in its metadata and none given", plistPath.c_str());
            return false;
        }
        // A name from the sheet itself is outside input: it may not leave the assets folder.
        const std::string dir = folderOf(plistPath);
        const std::string root = FileUtils::shared().assetsFolderOf(dir, dir);
        std::string why;
        // The name is tried below both beside the sheet and on its own, so it is tested from the
        // sheet's folder and from the root.
        if (!pathInside(root, dir, texName, &why) || !pathInside(root, root, texName, &why)) {
            log("%s: texture refused: %s", plistPath.c_str(), why.c_str());
            return false;
        }
    }
    std::string texPath = texName;
    // An absolute path is used as it stands. Otherwise a file beside the sheet wins over one found
    // by the general search.
    if (!texName.empty() && texName[0] != '/') {
        std::string beside = folderOf(plistPath) + texName;
        texPath = FileUtils::shared().isFileExist(beside) ? beside : FileUtils::shared().fullPathForFilename(texName);
    }
    Texture* texture = TextureCache::shared().addImage(texPath);  // logs its own failure
    if (!texture) return false;
    return addSpriteFramesWithDictionary(*sheet, texture, plistPath);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const Value& sheet, Texture* texture,
                                                     const std::string& nameForMessages) {
    const char* name = nameForMessages.c_str();
    if (!texture) {
        log("%s: no texture for the sheet", name);
        return false;
    }
    if (sheet.getType() != Value::Type::Map || sheet["frames"].getType() != Value::Type::Map) {
        log("%s: not a sprite sheet (no \"frames\" dictionary)", name);
        return false;
    }
    // Sheets without metadata are the oldest layout.
    const Value& meta = sheet["metadata"];
    // A missing format counts as 0. The -1 handed to asInt lies outside the accepted range, so
    // falling back to it ends in refusal.
    int format = meta.has("format") ? meta["format"].asInt(-1) : 0;
    if (format < 0 || format > 3) {
        log("%s: sheet format \"%s\" is not 0 to 3", name, meta["format"].asString().c_str());
        return false;
    }

    std::string why;
    SheetReader reader(texture->getContentSize(), why);
    // Collected before anything is registered, so that returning early from the loop adds no
    // frames at all.
    std::vector<FrameEntry> entries;
    for (const auto& [frameName, d] : sheet["frames"].asValueMap()) {
        FrameEntry f;
        if (!reader.readFrame(format, frameName, d, f)) {
            log("%s: %s", name, why.c_str());
            return false;
        }
        entries.push_back(std::move(f));
    }

    const auto& names = sheet["frames"].asValueMap();
    for (auto& f : entries) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.original);
        // Named before registration, so the frame keeps its own name when it is registered again
        // under its aliases.
        frame->setName(f.name);
        addSpriteFrame(frame, f.name);
        for (const auto& alias : f.aliases) {
            // A real frame of the same name wins over another frame's alias.
            if (!names.count(alias)) addSpriteFrame(frame, alias);
        }
    }
    return true;
}

// Replaces any frame already held under the name, including one from another sheet; a null frame
// is ignored. Forgetting the missing report lets a later loss of the name be logged again.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
    reportedMissing_.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // insert reports true only for a name not yet in the set, so code that asks every frame logs
    // once.
    if (reportedMissing_.insert(name).second) log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
