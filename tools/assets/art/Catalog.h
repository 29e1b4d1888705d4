// Catalog: every picture the game names, with where it goes (a sheet, or a file under the
// assets folder) and how to draw it. The builder, the contact sheets and the name list all
// come from this one table, so a name cannot be drawn without being shipped or vice versa.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

using DrawFn = std::function<Canvas()>;

struct FrameArt {
    std::string sheet;  // "datapic1", "data_shenwu", ...
    std::string name;   // frame name with ".png"
    DrawFn draw;
};

struct FileArt {
    std::string path;  // relative to the assets folder, e.g. "jiaoxue/jiaoxue_ren.png"
    DrawFn draw;
};

class Catalog {
public:
    void frame(const std::string& sheet, const std::string& name, DrawFn fn) {
        frames_.push_back({sheet, name, std::move(fn)});
    }
    void file(const std::string& path, DrawFn fn) { files_.push_back({path, std::move(fn)}); }
    const std::vector<FrameArt>& frames() const { return frames_; }
    const std::vector<FileArt>& files() const { return files_; }

private:
    std::vector<FrameArt> frames_;
    std::vector<FileArt> files_;
};

inline const std::vector<std::string>& sheetNames() {
    static const std::vector<std::string> names = {"datapic1", "data_shenwu", "data_kuangtu",
                                                   "data_wenzi", "data_menu"};
    return names;
}

// Each adds its part of the game's pictures.
void addPlayfieldArt(Catalog& c);   // gems, skills, stars and the playfield's small pieces
void addGroundArt(Catalog& c);      // ground, ore and edge strips
void addMenuArt(Catalog& c);        // buttons, panels, icons
void addTextArt(Catalog& c);        // text pictures and digit atlases
void addTreasureArt(Catalog& c);    // artifacts and their fragments
void addScreenArt(Catalog& c);      // whole-screen pictures, help, tutorial

Catalog buildCatalog();

// Draws the picture of that frame or file name (a transparent 1x1 canvas for an unknown one),
// so that composite pictures such as the help sheet show the game's own pieces.
Canvas drawPicture(const std::string& name);
// Paints `name` scaled to fit a size x size box centred on (cx, cy).
void paintPicture(cairo_t* cr, const std::string& name, double cx, double cy, double size);

// A treasure's whole picture, and fragment `index` of it cut around the backpack layout.
Canvas treasurePicture(int type);
// The program's icon for the desktop, size x size pixels, from the first place's scenery.
Canvas appIcon(int size);
Canvas treasureFragment(const Canvas& whole, int type, int index);

}  // namespace art
