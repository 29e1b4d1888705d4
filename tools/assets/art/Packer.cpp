/*
 * Places rectangles one at a time, longest side first, while free_ holds the open area as
 * overlapping rectangles. pack resets that list, so each call starts on a blank sheet; place
 * chooses a spot, split cuts it out of every free rectangle it touches, and prune drops the
 * redundant ones. No free rectangle overlaps a placed item, which is what keeps items apart.
 */
#include "Packer.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace art {

Packer::Packer(int width, int maxHeight, bool allowRotation)
    : width_(width), maxHeight_(maxHeight), rotation_(allowRotation) {}

bool Packer::pack(std::vector<PackItem>& items) {
    free_.assign(1, R{0, 0, width_, maxHeight_});
    usedHeight_ = 0;
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Big and awkward first; ties keep the caller's order so the result is stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int ma = std::max(items[a].w, items[a].h), mb = std::max(items[b].w, items[b].h);
        if (ma != mb) return ma > mb;
        return items[a].w * items[a].h > items[b].w * items[b].h;
    });
    bool all = true;
    // place stands before the && so that one item that does not fit does not stop the others from
    // being tried.
    for (size_t i : order) all = place(items[i]) && all;
    return all;
}

bool Packer::place(PackItem& it) {
    int bestShort = INT_MAX, bestLong = INT_MAX, bestY = INT_MAX;
    R best{};
    bool bestRot = false, found = false;
    for (const R& f : free_) {
        for (int rot = 0; rot < (rotation_ ? 2 : 1); ++rot) {
            int w = rot ? it.h : it.w, h = rot ? it.w : it.h;
            if (w > f.w || h > f.h) continue;
            int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
            // Prefer low placements first so the sheet stays short, then the tightest fit.
            int bottom = f.y + h;
            // A 10x30 item on a blank sheet 100 wide ends at row 30 upright but at row 10 turned,
            // so with rotation allowed it is turned.
            if (bottom < bestY || (bottom == bestY && (shortSide < bestShort ||
                                                       (shortSide == bestShort && longSide < bestLong)))) {
                bestY = bottom;
                bestShort = shortSide;
                bestLong = longSide;
                best = R{f.x, f.y, w, h};
                bestRot = rot != 0;
                found = true;
            }
        }
    }
    if (!found) return false;
    it.x = best.x;
    it.y = best.y;
    it.rotated = bestRot;
    it.placed = true;
    usedHeight_ = std::max(usedHeight_, best.y + best.h);
    split(best);
    prune();
    return true;
}

void Packer::split(const R& u) {
    std::vector<R> next;
    for (const R& f : free_) {
        if (u.x >= f.x + f.w || u.x + u.w <= f.x || u.y >= f.y + f.h || u.y + u.h <= f.y) {
            next.push_back(f);
            continue;
        }
        // Up to four leftovers, each keeping the full height or width of f, so they overlap: 40x20
        // taken from the top-left corner of 100x100 leaves 60x100 on the right and 100x80 below.
        if (u.x > f.x) next.push_back(R{f.x, f.y, u.x - f.x, f.h});
        if (u.x + u.w < f.x + f.w) next.push_back(R{u.x + u.w, f.y, f.x + f.w - u.x - u.w, f.h});
        if (u.y > f.y) next.push_back(R{f.x, f.y, f.w, u.y - f.y});
        if (u.y + u.h < f.y + f.h) next.push_back(R{f.x, u.y + u.h, f.w, f.y + f.h - u.y - u.h});
    }
    free_.swap(next);
}

// A rectangle inside another offers no extra room, so dropping it loses nothing and keeps the list
// from growing with split's overlapping pieces.
void Packer::prune() {
    auto inside = [](const R& a, const R& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    std::vector<R> kept;
    for (size_t i = 0; i < free_.size(); ++i) {
        bool drop = false;
        for (size_t j = 0; j < free_.size() && !drop; ++j) {
            if (i == j) continue;
            // Of two equal rectangles keep the first.
            if (inside(free_[i], free_[j]) &&
                !(inside(free_[j], free_[i]) && i < j))
                drop = true;
        }
        if (!drop) kept.push_back(free_[i]);
    }
    free_.swap(kept);
}

}  // namespace art
