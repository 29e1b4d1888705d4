// Packer: places rectangles into a sheet of fixed width with the max-rects method (best short
// side fit), turning a rectangle by 90 degrees when that fits better. Deterministic: the same
// sizes in the same order give the same places.
#pragma once

#include <vector>

namespace art {

struct PackItem {
    int w = 0, h = 0;       // upright size including padding
    int x = 0, y = 0;       // top-left in the sheet
    bool rotated = false;   // stored turned: occupies h wide, w high
    bool placed = false;
};

class Packer {
public:
    Packer(int width, int maxHeight, bool allowRotation);
    // Places every item (order kept in the vector; placement goes largest first). Returns false
    // when something did not fit.
    bool pack(std::vector<PackItem>& items);
    // Lowest used row after pack().
    int usedHeight() const { return usedHeight_; }

private:
    struct R { int x, y, w, h; };
    bool place(PackItem& it);
    void split(const R& used);
    void prune();

    int width_, maxHeight_;
    bool rotation_;
    int usedHeight_ = 0;
    std::vector<R> free_;
};

}  // namespace art
