/*
 * Fills one table by letting each art part add its pictures, then draws from it by name, as a
 * fresh canvas or scaled into a caller's context.
 */
#include "Catalog.h"

#include <algorithm>

namespace art {

Catalog buildCatalog() {
    Catalog c;
    addPlayfieldArt(c);
    addGroundArt(c);
    addMenuArt(c);
    addTextArt(c);
    addTreasureArt(c);
    addScreenArt(c);
    return c;
}

Canvas drawPicture(const std::string& name) {
    // Built on first use and then kept. An add function must not call drawPicture while it runs,
    // as that would re-enter this initialisation.
    static const Catalog catalog = buildCatalog();
    for (const FrameArt& f : catalog.frames())
        if (f.name == name) return f.draw();
    for (const FileArt& f : catalog.files())
        if (f.path == name) return f.draw();
    return Canvas(1, 1);
}

void paintPicture(cairo_t* cr, const std::string& name, double cx, double cy, double size) {
    Canvas pic = drawPicture(name);
    double k = size / std::max(pic.width(), pic.height());
    cairo_save(cr);
    cairo_translate(cr, cx - pic.width() * k / 2, cy - pic.height() * k / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, pic.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace art
