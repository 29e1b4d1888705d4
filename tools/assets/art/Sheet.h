// Sheet: trims the frames of one sprite sheet, packs them, and writes the sheet-packer plist
// (format 3) with its ".pvr.ccz" texture; it can also draw a contact sheet of every frame with
// its name for review.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

struct SheetFrame {
    std::string name;
    int sourceW = 0, sourceH = 0;
    int trimX = 0, trimY = 0, trimW = 0, trimH = 0;  // colour rect inside the source, y down
    std::vector<uint8_t> pixels;                     // trimmed, straight RGBA
    int x = 0, y = 0;                                // place in the texture
    bool rotated = false;
};

struct ContactItem {
    std::string name;
    const Canvas* picture;
};
// One PNG showing every picture with its name and size, sorted by name, for review.
bool writeContactSheet(const std::string& path, const std::string& title, std::vector<ContactItem> items,
                       int cellSize);

class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void add(const std::string& frameName, const Canvas& picture);
    // Packs and writes "<dir>/<name>.plist" and "<dir>/<name>.pvr.ccz". Logs and returns false
    // on any failure.
    bool write(const std::string& dir, bool allowRotation = true);
    bool writeContactSheet(const std::string& path) const;
    const std::vector<SheetFrame>& frames() const { return frames_; }
    int textureWidth() const { return texW_; }
    int textureHeight() const { return texH_; }

    // The upright source-size picture of a frame, read back from the packed texture.
    Canvas frameFromTexture(const SheetFrame& f) const;

private:
    bool pack(bool allowRotation);

    std::string name_;
    std::vector<SheetFrame> frames_;
    std::vector<uint8_t> texture_;
    int texW_ = 0, texH_ = 0;
};

}  // namespace art
