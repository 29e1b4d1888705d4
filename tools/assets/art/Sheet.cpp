/*
 * Cuts pictures down to their visible pixels, places the pieces in one texture and records in a
 * plist how to restore each one. add() collects the frames; write() calls pack(), which fills the
 * texture, its size and each frame's place, and then saves both files from that state.
 * frameFromTexture() undoes the placement, so a sheet's contact sheet shows what was really packed
 * and has to come after packing. The free writeContactSheet() draws a plain list of pictures on a
 * grid and needs no sheet.
 */
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Packer.h"
#include "engine/asset/Plist.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace art {

namespace {
// Transparent gap around every frame so that filtering never bleeds a neighbour in.
constexpr int kPadding = 2;
// Height limit handed to Packer; it equals the widest texture that pack() tries.
constexpr int kMaxSide = 4096;

std::string fmtNum(double v) {
    char b[32];
    // %g drops trailing zeros, so 12.0 becomes "12" and 0.5 stays "0.5". It keeps six significant
    // digits, enough for whole sizes up to 4096.
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
std::string pt(double a, double b) { return "{" + fmtNum(a) + "," + fmtNum(b) + "}"; }
std::string rect(double x, double y, double w, double h) {
    return "{" + pt(x, y) + "," + pt(w, h) + "}";
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

void Sheet::add(const std::string& frameName, const Canvas& picture) {
    SheetFrame f;
    f.name = frameName;
    f.sourceW = picture.width();
    f.sourceH = picture.height();
    std::vector<uint8_t> px = picture.rgba();
    // The box starts inside out, so the first pixel with non-zero alpha sets all four edges. x1
    // still at -1 after the scan means that no such pixel was found.
    int x0 = f.sourceW, y0 = f.sourceH, x1 = -1, y1 = -1;
    for (int y = 0; y < f.sourceH; ++y)
        for (int x = 0; x < f.sourceW; ++x)
            if (px[(size_t(y) * f.sourceW + x) * 4 + 3]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {  // fully transparent: keep one pixel so the frame still exists
        x0 = y0 = x1 = y1 = 0;
    }
    f.trimX = x0;
    f.trimY = y0;
    // Both edges are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    f.trimW = x1 - x0 + 1;
    f.trimH = y1 - y0 + 1;
    f.pixels.resize(size_t(f.trimW) * f.trimH * 4);
    for (int y = 0; y < f.trimH; ++y)
        std::copy_n(&px[(size_t(y + y0) * f.sourceW + x0) * 4], size_t(f.trimW) * 4,
                    &f.pixels[size_t(y) * f.trimW * 4]);
    frames_.push_back(std::move(f));
}

// Tries each width with a fresh Packer and keeps the best layout, then copies the frames into a
// cleared texture. Returns false when no width can hold them all.
bool Sheet::pack(bool allowRotation) {
    long bestArea = -1;
    int bestW = 0;
    std::vector<PackItem> best;
    for (int w : {256, 512, 1024, 2048, 4096}) {
        std::vector<PackItem> items;
        for (const SheetFrame& f : frames_) {
            PackItem it;
            it.w = f.trimW + kPadding;
            it.h = f.trimH + kPadding;
            // Items are added in frames_ order because the placements are matched back to the
            // frames by index below.
            items.push_back(it);
        }
        Packer p(w, kMaxSide, allowRotation);
        if (!p.pack(items)) continue;
        long area = long(w) * p.usedHeight();
        // The shortest longest side first (textures have a size limit), then the least area.
        int side = std::max(w, p.usedHeight()), bestSide = std::max(bestW, texH_);
        // During the search texH_ holds the height of the best layout so far. For example,
        // 512x1000 beats 256x2000 because its longest side is 1000, and 1024x500 then loses with
        // 1024. On equal sides, 256x512 beats 512x300 by area.
        if (bestArea < 0 || side < bestSide || (side == bestSide && area < bestArea)) {
            bestArea = area;
            bestW = w;
            best = items;
            texH_ = p.usedHeight();
        }
    }
    if (bestArea < 0) return false;
    texW_ = bestW;
    // Keeps the texture at least one row high even if the used height is 0.
    texH_ = std::max(texH_, 1);
    texture_.assign(size_t(texW_) * texH_ * 4, 0);
    for (size_t i = 0; i < frames_.size(); ++i) {
        SheetFrame& f = frames_[i];
        // Half of the padding goes before the frame and half after it, which leaves one clear
        // pixel on each side and two between neighbours.
        f.x = best[i].x + kPadding / 2;
        f.y = best[i].y + kPadding / 2;
        f.rotated = best[i].rotated;
        for (int v = 0; v < f.trimH; ++v)
            for (int u = 0; u < f.trimW; ++u) {
                // Rotated frames are stored turned 90 degrees clockwise.
                int X = f.rotated ? f.x + (f.trimH - 1 - v) : f.x + u;
                // A turned frame takes trimH columns and trimW rows. With a 3x2 frame, pixel (0,0)
                // lands at (x+1, y) and pixel (2,1) at (x, y+2).
                int Y = f.rotated ? f.y + u : f.y + v;
                std::copy_n(&f.pixels[(size_t(v) * f.trimW + u) * 4], 4,
                            &texture_[(size_t(Y) * texW_ + X) * 4]);
            }
    }
    return true;
}

bool Sheet::write(const std::string& dir, bool allowRotation) {
    if (!pack(allowRotation)) {
        engine::log("asset_art: sheet %s: frames do not fit in %dx%d", name_.c_str(), kMaxSide,
                    kMaxSide);
        return false;
    }
    engine::ValueMap frames;
    for (const SheetFrame& f : frames_) {
        // Distance from the centre of the source to the centre of the trimmed part, with y turned
        // to point up. A 40x30 part at (10,20) in a 100x100 source gives (-20, 15).
        double offX = f.trimX + f.trimW / 2.0 - f.sourceW / 2.0;
        double offY = f.sourceH / 2.0 - (f.trimY + f.trimH / 2.0);
        engine::ValueMap m;
        m["aliases"] = engine::Value(engine::ValueVector{});
        m["spriteOffset"] = pt(offX, offY);
        m["spriteSize"] = pt(f.trimW, f.trimH);
        m["spriteSourceSize"] = pt(f.sourceW, f.sourceH);
        // The size stays that of the upright frame even when it is stored turned; textureRotated
        // tells the reader to swap the sides.
        m["textureRect"] = rect(f.x, f.y, f.trimW, f.trimH);
        m["textureRotated"] = f.rotated;
        m["sourceColorRect"] = rect(f.trimX, f.trimY, f.trimW, f.trimH);
        m["spriteTrimmed"] = f.trimW != f.sourceW || f.trimH != f.sourceH;
        frames[f.name] = engine::Value(std::move(m));
    }
    std::string textureName = name_ + ".pvr.ccz";
    engine::ValueMap meta;
    meta["format"] = 3;
    meta["pixelFormat"] = "RGBA8888";
    meta["premultiplyAlpha"] = false;
    meta["realTextureFileName"] = textureName;
    meta["size"] = pt(texW_, texH_);
    meta["textureFileName"] = textureName;
    engine::ValueMap root;
    root["frames"] = engine::Value(std::move(frames));
    root["metadata"] = engine::Value(std::move(meta));

    std::string error;
    std::string plistPath = dir + "/" + name_ + ".plist";
    if (!engine::writePlistFile(engine::Value(std::move(root)), plistPath, &error)) {
        engine::log("asset_art: %s: %s", plistPath.c_str(), error.c_str());
        return false;
    }
    std::vector<uint8_t> ccz = engine::encodePvrCcz(texW_, texH_, texture_.data());
    std::string texPath = dir + "/" + textureName;
    // An empty result counts as an encoding failure and must not reach the disk as an empty file.
    if (ccz.empty() || !writeFile(texPath, ccz)) {
        engine::log("asset_art: %s: cannot write the texture", texPath.c_str());
        return false;
    }
    return true;
}

// Starts from a fully transparent source-size picture, so the margins that add() trimmed come back
// as clear pixels. Needs a texture already filled by pack().
Canvas Sheet::frameFromTexture(const SheetFrame& f) const {
    std::vector<uint8_t> px(size_t(f.sourceW) * f.sourceH * 4, 0);
    for (int v = 0; v < f.trimH; ++v)
        for (int u = 0; u < f.trimW; ++u) {
            // Must stay the same mapping as in pack(), here used to read instead of write.
            int X = f.rotated ? f.x + (f.trimH - 1 - v) : f.x + u;
            int Y = f.rotated ? f.y + u : f.y + v;
            std::copy_n(&texture_[(size_t(Y) * texW_ + X) * 4], 4,
                        &px[(size_t(v + f.trimY) * f.sourceW + u + f.trimX) * 4]);
        }
    return Canvas::fromRgba(f.sourceW, f.sourceH, px);
}

bool Sheet::writeContactSheet(const std::string& path) const {
    if (texture_.empty()) return false;
    std::vector<Canvas> pics;
    std::vector<ContactItem> items;
    pics.reserve(frames_.size());
    for (const SheetFrame& f : frames_) pics.push_back(frameFromTexture(f));
    // Pointers into pics are taken only after it is complete, since growing the vector could move
    // its elements.
    for (size_t i = 0; i < frames_.size(); ++i) items.push_back({frames_[i].name, &pics[i]});
    return art::writeContactSheet(path,
                             name_ + "  (" + std::to_string(texW_) + "x" + std::to_string(texH_) + ", " +
                                 std::to_string(frames_.size()) + " frames)",
                             items, 150);
}

bool writeContactSheet(const std::string& path, const std::string& title, std::vector<ContactItem> items,
                       int cell) {
    const int label = 30, cols = std::max(1, 1200 / cell);
    std::sort(items.begin(), items.end(),
              [](const ContactItem& a, const ContactItem& b) { return a.name < b.name; });
    // Rounds up: 17 items in the 8 columns of a 150 pixel cell need 3 rows. The extra 40 pixels of
    // height hold the title.
    int rows = int((items.size() + cols - 1) / cols);
    Canvas out(cols * cell, rows * (cell + label) + 40);
    cairo_t* cr = out.cr();
    cairo_set_source_rgb(cr, 0.30, 0.32, 0.36);
    cairo_paint(cr);
    TextStyle titleStyle;
    titleStyle.size = 22;
    drawText(cr, title, out.width() / 2.0, 20, titleStyle);
    for (size_t i = 0; i < items.size(); ++i) {
        const Canvas& pic = *items[i].picture;
        double cx = (i % cols) * cell, cy = 40 + (i / cols) * (cell + label);
        // Checkerboard so that transparency shows.
        for (int yy = 0; yy < cell; yy += 10)
            for (int xx = 0; xx < cell; xx += 10) {
                bool dark = ((xx + yy) / 10) % 2;
                cairo_set_source_rgb(cr, dark ? 0.55 : 0.65, dark ? 0.55 : 0.65, dark ? 0.58 : 0.68);
                cairo_rectangle(cr, cx + xx, cy + yy, 10, 10);
                cairo_fill(cr);
            }
        // Leaves a 4 pixel margin at each end of the longer side and never enlarges. In a 150
        // pixel cell a picture 284 pixels wide is drawn at 142/284, or half size.
        double k = std::min(1.0, (cell - 8.0) / std::max(pic.width(), pic.height()));
        cairo_save(cr);
        cairo_translate(cr, cx + cell / 2.0 - pic.width() * k / 2, cy + cell / 2.0 - pic.height() * k / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, pic.surface(), 0, 0);
        cairo_paint(cr);
        // Drops the shift and scale so that the caption and the next cell are drawn in sheet
        // coordinates again.
        cairo_restore(cr);
        std::string caption = items[i].name;
        if (caption.size() > 4 && caption.compare(caption.size() - 4, 4, ".png") == 0)
            caption.resize(caption.size() - 4);
        char size[32];
        std::snprintf(size, sizeof size, " %dx%d", pic.width(), pic.height());
        TextStyle small;
        small.size = 11;
        small.outlineWidth = 0;
        small.gradient = false;
        small.bold = false;
        drawText(cr, caption + size, cx + cell / 2.0, cy + cell + label / 2.0, small, cell - 4);
    }
    return out.writePng(path);
}

}  // namespace art
