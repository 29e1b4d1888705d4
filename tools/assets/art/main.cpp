// asset_art: draws every picture of the game and writes the sprite sheets, the separate
// pictures and the digit atlases into the assets folder.
//   asset_art --out DIR [--contact-sheets DIR] [--preview DIR] [--jobs N]
//   asset_art --list          prints "sheet<TAB>frame" and "file<TAB>path" lines
//   asset_art --icons DIR --icon-name NAME   the desktop icons, DIR/hicolor/<n>x<n>/apps/NAME.png
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Catalog.h"
#include "Preview.h"
#include "Sheet.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using namespace art;

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: asset_art --out DIR [--contact-sheets DIR] [--preview DIR] [--jobs N]\n"
                 "       asset_art --list\n"
                 "       asset_art --icons DIR --icon-name NAME\n");
}

// Runs fn(i) for i in [0, n) on a few threads; each index is done exactly once.
template <class Fn>
void parallelFor(size_t n, unsigned jobs, Fn fn) {
    // Shared by all threads: next++ hands out the old value atomically, so no two threads get the
    // same index. With n = 3 the indices 0, 1 and 2 are worked on, and a thread that draws 3 or
    // more stops.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t)
        pool.emplace_back([&] {
            // fn runs on several threads at once, so calls for different indices must not write to
            // the same data without synchronisation. An exception that leaves fn would end the
            // process through std::terminate.
            for (size_t i; (i = next++) < n;) fn(i);
        });
    // The threads hold references to next, n and fn, so all must finish before this function
    // returns.
    for (auto& th : pool) th.join();
}

// The sizes of the hicolor theme that desktops look for first.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Returns an exit code for main: 2 for an unusable name, 1 if at least one icon failed, 0
// otherwise. An --icons call without --icon-name arrives here with an empty name and gets 2.
int writeIcons(const std::string& dir, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        engine::log("asset_art: --icon-name '%s' must be a plain file name", name.c_str());
        return 2;
    }
    bool ok = true;
    for (int size : kIconSizes) {
        const fs::path folder = fs::path(dir) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder / (name + ".png");
        // A folder that already exists is no error. If the folder could not be made, the icon is
        // not drawn at all; the loop still goes on to the other sizes.
        if (ec || !appIcon(size).writePng(file.string())) {
            engine::log("asset_art: cannot write %s", file.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace

// fontconfig substitutes another font silently when one is missing; say so, since the pictures
// then change with the machine. Returns false when a font had to be substituted.
bool checkFont(const char* family, const char* style) {
    std::string want = std::string(family) + ":style=" + style;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(want.c_str()));
    if (!pat) return false;
    // The configured rules and then the defaults have to be applied to the pattern before
    // FcFontMatch can choose properly.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* got = nullptr;
    // FcFontMatch returns the nearest font rather than failing on a missing one, so the family
    // name of the result is compared. The style is part of the request but is not compared.
    bool same = match && FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
                std::string(reinterpret_cast<char*>(got)) == family;
    if (!same)
        engine::log("asset_art: font '%s' is not installed; captions fall back to '%s' (see deps/debian-packages.txt)",
                    family, got ? reinterpret_cast<char*>(got) : "?");
    // got points into match, so the pattern may be destroyed only after the message has been
    // logged.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return same;
}

// fontconfig keeps pattern caches for the whole process and never frees them; that is not a
// leak of ours, and a sanitizer build must still be able to run the builder.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Runs one of three modes: icons, listing or the full build, in that order of precedence. Exit
// code 2 means bad arguments, 1 a failure while producing output, 0 success.
int main(int argc, char** argv) {
    std::string outDir, contactDir, previewDir, iconDir, iconName;
    bool list = false;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used.
    // The upper limit is 4 unless --jobs says otherwise: 16 cores still give 4.
    unsigned jobs = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails its i + 1 < argc test and falls
        // through to the error branch at the end.
        if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--contact-sheets" && i + 1 < argc) {
            contactDir = argv[++i];
        } else if (a == "--preview" && i + 1 < argc) {
            previewDir = argv[++i];
        } else if (a == "--jobs" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // *end catches trailing text such as "8x". Numbers too large for long are clamped by
            // strtol and so fail the upper bound.
            if (*argv[i] == '\0' || *end != '\0' || n < 1 || n > 64) {
                engine::log("asset_art: --jobs %s: expected a number from 1 to 64", argv[i]);
                return 2;
            }
            jobs = unsigned(n);
        } else if (a == "--icons" && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (a == "--icon-name" && i + 1 < argc) {
            iconName = argv[++i];
        } else if (a == "--list") {
            list = true;
        } else {
            engine::log("asset_art: unknown or incomplete argument '%s'", a.c_str());
            usage();
            return 2;
        }
    }
    // Icons need no catalog, so this mode leaves before one is built.
    if (!iconDir.empty()) return writeIcons(iconDir, iconName);
    Catalog catalog = buildCatalog();
    if (list) {
        for (const FrameArt& f : catalog.frames()) std::printf("%s\t%s\n", f.sheet.c_str(), f.name.c_str());
        for (const FileArt& f : catalog.files()) std::printf("file\t%s\n", f.path.c_str());
        return 0;
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    // The results are not used: a substituted font is logged but does not stop the build.
    checkFont("Comfortaa", "Bold");
    checkFont("DejaVu Serif", "Bold");
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        engine::log("asset_art: cannot create %s: %s", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    // Draw every sheet frame in parallel, then pack in catalog order (deterministic).
    const auto& frames = catalog.frames();
    // Sized in advance so that each thread fills only its own slot and the vector never moves.
    // optional lets the slots exist before their pictures are drawn.
    std::vector<std::optional<Canvas>> drawn(frames.size());
    parallelFor(frames.size(), jobs, [&](size_t i) { drawn[i].emplace(frames[i].draw()); });

    std::map<std::string, Sheet> sheets;
    for (const std::string& s : sheetNames()) sheets.emplace(s, Sheet(s));
    bool ok = true;
    for (size_t i = 0; i < frames.size(); ++i) {
        auto it = sheets.find(frames[i].sheet);
        if (it == sheets.end()) {
            engine::log("asset_art: frame %s names an unknown sheet %s", frames[i].name.c_str(),
                        frames[i].sheet.c_str());
            // Makes the final exit code 1, while the remaining frames and sheets are still
            // processed.
            ok = false;
            continue;
        }
        it->second.add(frames[i].name, *drawn[i]);
    }
    // Each Sheet has its own copy of the trimmed pixels, so the full-size pictures can be freed
    // before packing starts.
    drawn.clear();

    std::vector<Sheet*> sheetList;
    // Pointers to map elements stay valid while the map is unchanged. They come out sorted by
    // sheet name.
    for (auto& [name, sheet] : sheets) sheetList.push_back(&sheet);
    // Written from several threads, hence atomic. It takes over failures found while the frames
    // were handed out.
    std::atomic<bool> allOk{ok};
    parallelFor(sheetList.size(), jobs, [&](size_t i) {
        if (!sheetList[i]->write(outDir)) allOk = false;
    });

    const auto& files = catalog.files();
    std::vector<std::optional<Canvas>> filePictures(files.size());
    parallelFor(files.size(), jobs, [&](size_t i) {
        fs::path p = fs::path(outDir) / files[i].path;
        std::error_code e;
        fs::create_directories(p.parent_path(), e);
        // The picture is stored before it is written, so the slot is filled even when writing
        // fails; the contact sheet and the preview read these slots later.
        filePictures[i].emplace(files[i].draw());
        if (!filePictures[i]->writePng(p.string())) {
            engine::log("asset_art: cannot write %s", p.string().c_str());
            allOk = false;
        }
        // Frees the picture at once when no later step will look at it.
        if (contactDir.empty() && previewDir.empty()) filePictures[i].reset();
    });

    if (!contactDir.empty()) {
        fs::create_directories(contactDir, ec);
        for (Sheet* s : sheetList) {
            std::string p = (fs::path(contactDir) / (s->name() + ".png")).string();
            if (!s->writeContactSheet(p)) {
                engine::log("asset_art: cannot write contact sheet %s", p.c_str());
                allOk = false;
            }
        }
        std::vector<ContactItem> items;
        for (size_t i = 0; i < files.size(); ++i) items.push_back({files[i].path, &*filePictures[i]});
        std::string p = (fs::path(contactDir) / "files.png").string();
        if (!writeContactSheet(p, "separate pictures", items, 240)) {
            engine::log("asset_art: cannot write contact sheet %s", p.c_str());
            allOk = false;
        }
    }
    if (!previewDir.empty()) {
        std::map<std::string, Canvas> frameCanvases;
        for (Sheet* s : sheetList)
            for (const SheetFrame& f : s->frames()) frameCanvases.emplace(f.name, s->frameFromTexture(f));
        // Frames are searched before separate files, so a frame wins over a file whose path is the
        // same. The returned pointers refer to frameCanvases and filePictures and are valid only
        // while those live.
        PictureLookup lookup = [&](const std::string& name) -> const Canvas* {
            auto it = frameCanvases.find(name);
            if (it != frameCanvases.end()) return &it->second;
            for (size_t i = 0; i < files.size(); ++i)
                if (files[i].path == name) return &*filePictures[i];
            return nullptr;
        };
        if (!writePreviews(previewDir, lookup)) allOk = false;
    }
    return allOk ? 0 : 1;
}
