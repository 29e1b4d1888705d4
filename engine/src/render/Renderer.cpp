#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SoftwareDrawing.h"
#include "engine/asset/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

// One texture's upload to one renderer. The texture holds it as its renderer handle; whoever
// lets go first (texture freed, pixels changed, renderer dropping everything) releases it.
struct Renderer::Upload {
    Renderer* owner;
    Texture* texture;  // not retained: the texture owns this upload
    SDL_Texture* sdlTexture;
    uint32_t generation;
    // Software uploads: SDL's own copy of the pixels, padded, which the renderer's own drawing reads.
    const uint8_t* pixels = nullptr;
    int pitch = 0;
};

// An upright quad, or a triangle, drawn by the renderer itself after the batch's triangles
// indexed before it.
struct Renderer::PendingCopy {
    std::size_t afterIndex;
    bool triangle = false;
    software::UprightQuad quad;    // unless a triangle
    software::Corner corners[3]{};  // of a triangle
    int indices[3]{};               // its vertices, should SDL have to draw it after all
};

namespace {

Renderer* g_current = nullptr;

// Textures are straight alpha, so the premultiplied function is drawn as a plain alpha blend;
// software renderers know only SDL's standard modes, so nothing custom is composed.
SDL_BlendMode blendModeFor(const BlendFunc& f) {
    if (f.src == BlendFunc::ONE && f.dst == BlendFunc::ZERO) return SDL_BLENDMODE_NONE;
    if (f.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    if ((f.src == BlendFunc::DST_COLOR && f.dst == BlendFunc::ZERO) ||
        (f.src == BlendFunc::ZERO && f.dst == BlendFunc::SRC_COLOR))
        return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

software::Blend copyBlendFor(SDL_BlendMode mode) {
    switch (mode) {
        case SDL_BLENDMODE_NONE: return software::Blend::None;
        case SDL_BLENDMODE_ADD: return software::Blend::Add;
        case SDL_BLENDMODE_MOD: return software::Blend::Mod;
        default: return software::Blend::Alpha;
    }
}

}  // namespace

void bleedIntoTransparentTexels(uint8_t* rgba, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return;
    // Neighbours are read from a copy so that colour spreads one texel, not along whole rows.
    const std::vector<uint8_t> src(rgba, rgba + size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rgba + (size_t(y) * w + x) * 4;
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* q = src.data() + (size_t(ny) * w + nx) * 4;
                    if (q[3] == 0) continue;
                    r += q[0], g += q[1], b += q[2], ++n;
                }
            if (n) p[0] = uint8_t(r / n), p[1] = uint8_t(g / n), p[2] = uint8_t(b / n);
        }
}

Renderer* Renderer::current() { return g_current; }
void Renderer::setCurrent(Renderer* renderer) { g_current = renderer; }

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface), window_(window) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    copyTarget_ = software_ && software::targetFor(softwareTarget()).valid();
    SDL_GetRendererOutputSize(renderer, &targetW_, &targetH_);
    vertices_.reserve(4 * 1024);
    indices_.reserve(6 * 1024);
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) {
        log("Renderer: no window to draw into");
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        log("Renderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("Renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) log("Renderer: the window is drawn by SDL's '%s' renderer", info.name);
    return std::unique_ptr<Renderer>(new Renderer(r, nullptr, window));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int w, int h) { return createOffscreen(w, h, SDL_PIXELFORMAT_RGBA32); }

std::unique_ptr<Renderer> Renderer::createOffscreen(int w, int h, uint32_t format) {
    if (w <= 0 || h <= 0) {
        log("Renderer: bad offscreen size %d x %d", w, h);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, int(SDL_BITSPERPIXEL(format)), format);
    if (!s) {
        log("Renderer: cannot create a %d x %d offscreen surface (%s): %s", w, h, SDL_GetPixelFormatName(format), SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log("Renderer: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(r, s, nullptr));
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    batchTexture_.reset();
    dropAllUploads();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::setDesignSize(Size designPoints) {
    if (designPoints.width > 0 && designPoints.height > 0) designSize_ = designPoints;
}

int Renderer::getOutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::getOutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

SDL_Surface* Renderer::softwareTarget() const {
    if (!software_) return nullptr;
    // A window's surface is replaced when the window is resized.
    return surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

void Renderer::beginFrame() {
    vertices_.clear();
    indices_.clear();
    copies_.clear();
    batchTexture_.reset();
    drawCalls_ = 0;
    copiedQuads_ = 0;
    ownTriangles_ = 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    targetW_ = w, targetH_ = h;
    if (window_ && software_) copyTarget_ = software::targetFor(softwareTarget()).valid();
    scaleX_ = float(w) / designSize_.width;
    scaleY_ = float(h) / designSize_.height;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::releaseUpload(void* p) {
    auto* up = static_cast<Upload*>(p);
    up->owner->entries_.erase(up);
    SDL_DestroyTexture(up->sdlTexture);
    delete up;
}

SDL_Texture* Renderer::textureFor(Texture* texture) {
    auto* up = static_cast<Upload*>(texture->getRendererHandle());
    if (up && up->owner == this && up->generation == texture->getGeneration()) return up->sdlTexture;

    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const int pad = software_ ? 1 : 0;  // see appendSoftwareQuads
    // Software uploads stream, so that their pixels can be read where SDL keeps them (a software
    // texture's lock hands out its own memory, which stays put while the texture lives).
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w + pad, h + pad);
    if (!t) {
        // Said once per texture: the same draw comes back every frame.
        if (failedUploads_.insert(texture->getId()).second)
            log("Renderer: cannot upload texture '%s' (%d x %d); it is not drawn: %s", texture->getPath().c_str(), w,
                h, SDL_GetError());
        return nullptr;
    }
    if (pad) {
        // The picture goes in straight from the texture's pixels (a padded copy of a whole sheet
        // was most of a start's first frame), then the copies of its last column and row.
        const uint8_t* src = texture->getPixels().data();
        const SDL_Rect picture{0, 0, w, h}, lastRow{0, h, w, 1}, lastColumn{w, 0, 1, h + 1};
        SDL_UpdateTexture(t, &picture, src, w * 4);
        SDL_UpdateTexture(t, &lastRow, src + size_t(h - 1) * size_t(w) * 4, w * 4);
        std::vector<uint8_t> column(size_t(h + 1) * 4);
        for (int y = 0; y <= h; ++y)
            std::memcpy(&column[size_t(y) * 4], src + (size_t(std::min(y, h - 1)) * size_t(w) + size_t(w - 1)) * 4, 4);
        SDL_UpdateTexture(t, &lastColumn, column.data(), 4);
    } else {
        // Hardware renderers filter linearly when stretching the design area over the window.
        std::vector<uint8_t> bled = texture->getPixels();
        bleedIntoTransparentTexels(bled.data(), w, h);
        SDL_UpdateTexture(t, nullptr, bled.data(), w * 4);
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    up = new Upload{this, texture, t, texture->getGeneration()};
    void* pixels = nullptr;
    if (software_ && SDL_LockTexture(t, nullptr, &pixels, &up->pitch) == 0) {
        up->pixels = static_cast<const uint8_t*>(pixels);
        SDL_UnlockTexture(t);
    }
    entries_.insert(up);
    // Replaces (and releases) an upload to another renderer or a stale one.
    texture->setRendererHandle(up, &Renderer::releaseUpload);
    ++uploads_;
    return t;
}

// A quad entirely off the target, or clear in a blend that then adds nothing (the fading end of
// a particle's life, a glow between pulses), leaves every pixel as it was.
bool Renderer::changesNothing(const Quad& q, int sdlBlendMode) const {
    const Vertex* c[4] = {&q.tl, &q.bl, &q.tr, &q.br};
    if ((sdlBlendMode == SDL_BLENDMODE_BLEND || sdlBlendMode == SDL_BLENDMODE_ADD) && q.tl.color.a == 0 &&
        q.bl.color.a == 0 && q.tr.color.a == 0 && q.br.color.a == 0)
        return true;
    float x0 = c[0]->position.x, x1 = x0, y0 = c[0]->position.y, y1 = y0;
    for (const Vertex* v : c) {
        x0 = std::min(x0, v->position.x), x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y), y1 = std::max(y1, v->position.y);
    }
    // In target pixels: SDL covers a pixel only when its centre lies inside.
    const float top = designSize_.height;
    return x1 * scaleX_ <= 0 || x0 * scaleX_ >= float(targetW_) || (top - y0) * scaleY_ <= 0 ||
           (top - y1) * scaleY_ >= float(targetH_);
}

void Renderer::drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count) {
    if (count == 0 || !quads) return;
    const int mode = blendModeFor(blend);
    // Runs of quads that change nothing are skipped, without splitting the batch around them.
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i;
        while (end < count && !changesNothing(quads[end], mode)) ++end;
        if (end > i) appendQuads(texture, blend, quads + i, end - i);
        i = end + 1;
    }
}

void Renderer::appendQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count) {
    if ((!vertices_.empty() || !copies_.empty()) && (batchTexture_.get() != texture || !(batchBlend_ == blend))) flush();
    if (vertices_.empty() && copies_.empty()) {
        batchTexture_.reset(texture);
        batchBlend_ = blend;
    }
    const float sx = scaleX_, sy = scaleY_, top = designSize_.height;
    auto put = [&](const Vertex& v) {
        vertices_.push_back({v.position.x * sx, (top - v.position.y) * sy, v.color.r, v.color.g, v.color.b,
                             v.color.a, v.u, v.v});
    };
    if (software_) {
        appendSoftwareQuads(texture, quads, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int base = int(vertices_.size());
        const Quad& q = quads[i];
        put(q.tl);
        put(q.bl);
        put(q.tr);
        put(q.br);
        const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
}

// SDL's software triangle rasteriser spreads the texels between two texture coordinates over
// one texel less than it should, squeezing every picture by a texel. Software uploads carry a
// copy of the last column and row, so the far edge of every quad can move out by one texel
// and the picture comes out exact. (Quads are kept as two triangles that do not form a fan:
// the software renderer turns fans into blits and gets turned frames wrong.)
void Renderer::appendSoftwareQuads(Texture* texture, const Quad* quads, std::size_t count) {
    const float sx = scaleX_, sy = scaleY_, top = designSize_.height;
    const float w = texture ? float(texture->getPixelsWide()) : 1, h = texture ? float(texture->getPixelsHigh()) : 1;
    texelStepU_ = texture ? 1 / (w + 1) : 0;
    texelStepV_ = texture ? 1 / (h + 1) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int base = int(vertices_.size());
        const Quad& q = quads[i];
        const Vertex* corners[4] = {&q.tl, &q.bl, &q.tr, &q.br};
        for (const Vertex* v : corners) {
            // Coordinates in the padded upload; the far edges move out once the quad is in its
            // final pieces (reachLastTexel), since cutting and splitting make new far edges.
            const float u = texture ? v->u * w / (w + 1) : v->u, tv = texture ? v->v * h / (h + 1) : v->v;
            vertices_.push_back({v->position.x * sx, (top - v->position.y) * sy, v->color.r, v->color.g,
                                 v->color.b, v->color.a, u, tv});
        }
        if (clipLastSoftwareQuad(float(designSize_.width * sx), float(designSize_.height * sy))) {
            indexLastSoftwareQuad(w + 1, h + 1);
            continue;
        }
        // The cut left separate triangles, or nothing.
        const int end = int(vertices_.size());
        for (int first = base; first + 3 <= end; first += 3) appendSoftwareTriangle(first, w + 1, h + 1);
    }
}

namespace {

// SDL's software triangle blitter multiplies texel coordinates by a triangle's doubled area in
// half pixels with 32-bit ints; past 2^31 it draws garbage or reads outside the texture (the
// help picture at full height). Pieces are kept at half that.
constexpr double kBlitLimit = double(1u << 30);

template <class V>
double blitLoad(const V& a, const V& b, const V& c, float texelsWide, float texelsHigh) {
    const double cross = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
    double texel = 0;
    for (const V* v : {&a, &b, &c})
        texel = std::max({texel, double(std::fabs(v->u * texelsWide)), double(std::fabs(v->v * texelsHigh))});
    return 4.0 * std::fabs(cross) * texel;
}

// Moves the far edges of one final piece (a quad's four corners or a triangle's three) out by
// a texel of the padded upload, where SDL's rasteriser stops one short.
template <class V>
void reachLastTexel(V* v, int n, float stepU, float stepV) {
    if (stepU == 0 && stepV == 0) return;
    // Cut corners may land a rounding error outside 0..1, which SDL refuses for the whole batch.
    for (int i = 0; i < n; ++i) v[i].u = std::clamp(v[i].u, 0.0f, 1.0f), v[i].v = std::clamp(v[i].v, 0.0f, 1.0f);
    float minU = v[0].u, maxU = v[0].u, minV = v[0].v, maxV = v[0].v;
    for (int i = 1; i < n; ++i) {
        minU = std::min(minU, v[i].u), maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v), maxV = std::max(maxV, v[i].v);
    }
    for (int i = 0; i < n; ++i) {
        if (maxU > minU && v[i].u == maxU) v[i].u = std::min(1.0f, v[i].u + stepU);
        if (maxV > minV && v[i].v == maxV) v[i].v = std::min(1.0f, v[i].v + stepV);
    }
}

template <class V>
V lerpVertex(const V& p, const V& q, float t) {
    auto byte = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(float(a) + t * (float(b) - float(a)))); };
    return V{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), byte(p.r, q.r), byte(p.g, q.g), byte(p.b, q.b),
             byte(p.a, q.a), p.u + t * (q.u - p.u), p.v + t * (q.v - p.v)};
}

}  // namespace

// Indexes the last four vertices (tl, bl, tr, br) as a quad, cut into strips across its longer
// side when SDL could not blit it whole.
void Renderer::indexLastSoftwareQuad(float texelsWide, float texelsHigh) {
    const std::size_t base = vertices_.size() - 4;
    const PixelVertex tl = vertices_[base], bl = vertices_[base + 1];
    const PixelVertex tr = vertices_[base + 2], br = vertices_[base + 3];
    const double load =
        std::max(blitLoad(tl, bl, tr, texelsWide, texelsHigh), blitLoad(tr, bl, br, texelsWide, texelsHigh));
    const int pieces = int(std::min(64.0, std::ceil(load / kBlitLimit)));
    if (pieces <= 1) {
        reachLastTexel(&vertices_[base], 4, texelStepU_, texelStepV_);
        if (copyLastSoftwareQuad(texelsWide, texelsHigh)) return;
        if (std::fabs(tr.x - tl.x) < std::fabs(tr.y - tl.y)) {
            // Turned a quarter on screen (its top edge stands upright), a quad given to SDL as
            // two triangles came out mirrored; four triangles meeting at its centre come out turned.
            const PixelVertex c[4] = {vertices_[base], vertices_[base + 2], vertices_[base + 3], vertices_[base + 1]};
            const PixelVertex mid = lerpVertex(c[0], c[2], 0.5f);
            vertices_.resize(base);
            for (int i = 0; i < 4; ++i) {
                const int b = int(vertices_.size());
                vertices_.insert(vertices_.end(), {c[i], c[(i + 1) % 4], mid});
                const int idx[3] = {b, b + 1, b + 2};
                indexSoftwareTriangles(idx, 3, texelsWide, texelsHigh);
            }
            return;
        }
        indexLastSoftwareQuadAsTriangles(texelsWide, texelsHigh);
        return;
    }
    vertices_.resize(base);
    const bool tallerThanWide = std::hypot(bl.x - tl.x, bl.y - tl.y) >= std::hypot(tr.x - tl.x, tr.y - tl.y);
    for (int i = 0; i < pieces; ++i) {
        const float t0 = float(i) / float(pieces), t1 = float(i + 1) / float(pieces);
        const int b = int(vertices_.size());
        if (tallerThanWide) {
            vertices_.push_back(lerpVertex(tl, bl, t0));
            vertices_.push_back(lerpVertex(tl, bl, t1));
            vertices_.push_back(lerpVertex(tr, br, t0));
            vertices_.push_back(lerpVertex(tr, br, t1));
        } else {
            vertices_.push_back(lerpVertex(tl, tr, t0));
            vertices_.push_back(lerpVertex(bl, br, t0));
            vertices_.push_back(lerpVertex(tl, tr, t1));
            vertices_.push_back(lerpVertex(bl, br, t1));
        }
        reachLastTexel(&vertices_[size_t(b)], 4, texelStepU_, texelStepV_);
        if (copyLastSoftwareQuad(texelsWide, texelsHigh)) continue;
        indexLastSoftwareQuadAsTriangles(texelsWide, texelsHigh);
    }
}

namespace {

software::Corner cornerOf(const float* xy, const uint8_t* rgba, const float* uv) {
    return {xy[0], xy[1], rgba[0], rgba[1], rgba[2], rgba[3], uv[0], uv[1]};
}

}  // namespace

// The last four vertices as two triangles (not a fan: tl bl tr, tr bl br), unless SDL would take
// those for a rectangle and copy them, which only SDL can match.
void Renderer::indexLastSoftwareQuadAsTriangles(float texelsWide, float texelsHigh) {
    const int b = int(vertices_.size()) - 4;
    const int idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    software::Corner c[4];
    for (int i = 0; i < 4; ++i) c[i] = cornerOfVertex(b + i);
    if (software::sdlTakesForRectangle(c)) indices_.insert(indices_.end(), idx, idx + 6);
    else indexSoftwareTriangles(idx, 6, texelsWide, texelsHigh);
}

software::Corner Renderer::cornerOfVertex(int i) const {
    const PixelVertex& v = vertices_[size_t(i)];
    const uint8_t rgba[4] = {v.r, v.g, v.b, v.a};
    const float xy[2] = {v.x, v.y}, uv[2] = {v.u, v.v};
    return cornerOf(xy, rgba, uv);
}

// Final triangles: the renderer draws those it can draw as SDL would, the rest go to SDL.
void Renderer::indexSoftwareTriangles(const int* idx, int count, float texelsWide, float texelsHigh) {
    const bool ours = softwareCopies_ && copyTarget_ && batchTexture_;
    for (int t = 0; t + 3 <= count; t += 3) {
        PendingCopy p{indices_.size(), true, {}, {}, {idx[t], idx[t + 1], idx[t + 2]}};
        for (int k = 0; k < 3; ++k) p.corners[k] = cornerOfVertex(idx[t + k]);
        if (ours && software::canDrawTriangle(p.corners, int(texelsWide), int(texelsHigh))) copies_.push_back(p);
        else indices_.insert(indices_.end(), idx + t, idx + t + 3);
    }
}

// Takes the last four vertices (a final piece) for the copy path when SDL would draw them as an
// upright rectangle of one colour, and drops them from the triangles.
bool Renderer::copyLastSoftwareQuad(float texelsWide, float texelsHigh) {
    if (!softwareCopies_ || !copyTarget_) return false;
    const bool textured = batchTexture_ != nullptr;
    if (!textured && blendModeFor(batchBlend_) != SDL_BLENDMODE_NONE) return false;
    const std::size_t base = vertices_.size() - 4;
    software::Corner c[4];
    for (int i = 0; i < 4; ++i) c[i] = cornerOfVertex(int(base) + i);
    software::UprightQuad quad;
    if (software::sdlTakesForRectangle(c) ||
        !software::uprightQuadFor(c, textured ? int(texelsWide) : 0, textured ? int(texelsHigh) : 0, &quad))
        return false;
    copies_.push_back({indices_.size(), false, quad, {}, {}});
    vertices_.resize(base);
    return true;
}

// Indexes the triangle at vertices first..first+2, halving it across its longest edge while
// SDL could not blit it whole.
void Renderer::appendSoftwareTriangle(int first, float texelsWide, float texelsHigh, int depth) {
    const PixelVertex a = vertices_[first], b = vertices_[first + 1], c = vertices_[first + 2];
    if (depth >= 12 || blitLoad(a, b, c, texelsWide, texelsHigh) <= kBlitLimit) {
        reachLastTexel(&vertices_[size_t(first)], 3, texelStepU_, texelStepV_);
        const int idx[3] = {first, first + 1, first + 2};
        indexSoftwareTriangles(idx, 3, texelsWide, texelsHigh);
        return;
    }
    auto len = [](const PixelVertex& p, const PixelVertex& q) { return std::hypot(q.x - p.x, q.y - p.y); };
    // Rotate so that the longest edge runs from p to q, opposite r.
    PixelVertex p = a, q = b, r = c;
    if (len(b, c) >= len(a, b) && len(b, c) >= len(c, a)) p = b, q = c, r = a;
    else if (len(c, a) >= len(a, b)) p = c, q = a, r = b;
    const PixelVertex m = lerpVertex(p, q, 0.5f);
    const int one = int(vertices_.size());
    vertices_.insert(vertices_.end(), {p, m, r});
    const int two = int(vertices_.size());
    vertices_.insert(vertices_.end(), {m, q, r});
    appendSoftwareTriangle(one, texelsWide, texelsHigh, depth + 1);
    appendSoftwareTriangle(two, texelsWide, texelsHigh, depth + 1);
}

// SDL's software rasteriser misdraws, and with very large quads crashes on, triangles that
// reach far outside the target (a tall scrolling picture). Such a quad is cut to the target
// here; its colours and texture coordinates are affine across it, so the cut corners take
// exact values. Returns true when the last four vertices are still to be indexed as a quad;
// false when the quad was dropped or replaced by separate triangles, still to be indexed.
bool Renderer::clipLastSoftwareQuad(float targetW, float targetH) {
    constexpr float kSlack = 64;  // pixels outside the target that SDL handles well
    const std::size_t base = vertices_.size() - 4;
    PixelVertex* q = &vertices_[base];  // tl, bl, tr, br
    bool inside = true;
    for (int i = 0; i < 4; ++i)
        if (q[i].x < -kSlack || q[i].y < -kSlack || q[i].x > targetW + kSlack || q[i].y > targetH + kSlack) inside = false;
    if (inside) return true;

    const PixelVertex tl = q[0], bl = q[1], tr = q[2], br = q[3];
    vertices_.resize(base);
    const float ax = tr.x - tl.x, ay = tr.y - tl.y, bx = bl.x - tl.x, by = bl.y - tl.y;
    const float det = ax * by - ay * bx;
    if (std::fabs(det) < 1e-6f) return false;
    auto at = [&](float x, float y) {
        const float dx = x - tl.x, dy = y - tl.y;
        const float a = (dx * by - dy * bx) / det, b = (ax * dy - ay * dx) / det;
        auto mix = [&](float o, float r, float d) { return o + a * (r - o) + b * (d - o); };
        auto mixByte = [&](uint8_t o, uint8_t r, uint8_t d) {
            return uint8_t(std::clamp(std::lround(mix(o, r, d)), 0L, 255L));
        };
        return PixelVertex{x, y, mixByte(tl.r, tr.r, bl.r), mixByte(tl.g, tr.g, bl.g), mixByte(tl.b, tr.b, bl.b),
                           mixByte(tl.a, tr.a, bl.a), mix(tl.u, tr.u, bl.u), mix(tl.v, tr.v, bl.v)};
    };

    // Sutherland-Hodgman against the four edges of the target, on positions only.
    std::vector<std::pair<float, float>> poly = {{tl.x, tl.y}, {tr.x, tr.y}, {br.x, br.y}, {bl.x, bl.y}};
    auto clipEdge = [&](auto insideFn, auto crossFn) {
        std::vector<std::pair<float, float>> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& n = poly[(i + 1) % poly.size()];
            const bool pin = insideFn(p), nin = insideFn(n);
            if (pin) out.push_back(p);
            if (pin != nin) out.push_back(crossFn(p, n));
        }
        poly.swap(out);
    };
    auto crossX = [](float edge) {
        return [edge](std::pair<float, float> p, std::pair<float, float> n) {
            const float t = (edge - p.first) / (n.first - p.first);
            return std::pair<float, float>{edge, p.second + t * (n.second - p.second)};
        };
    };
    auto crossY = [](float edge) {
        return [edge](std::pair<float, float> p, std::pair<float, float> n) {
            const float t = (edge - p.second) / (n.second - p.second);
            return std::pair<float, float>{p.first + t * (n.first - p.first), edge};
        };
    };
    clipEdge([](auto p) { return p.first >= 0; }, crossX(0));
    clipEdge([&](auto p) { return p.first <= targetW; }, crossX(targetW));
    clipEdge([](auto p) { return p.second >= 0; }, crossY(0));
    clipEdge([&](auto p) { return p.second <= targetH; }, crossY(targetH));
    if (poly.size() < 3) return false;

    const bool axisAligned = tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y;
    if (axisAligned) {
        // Still a rectangle: keep the quad layout the rest of the batch uses.
        float x0 = poly[0].first, x1 = x0, y0 = poly[0].second, y1 = y0;
        for (const auto& p : poly) {
            x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
            y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
        }
        const float left = tl.x < tr.x ? x0 : x1, right = tl.x < tr.x ? x1 : x0;
        const float upper = tl.y < bl.y ? y0 : y1, lower = tl.y < bl.y ? y1 : y0;
        vertices_.push_back(at(left, upper));
        vertices_.push_back(at(left, lower));
        vertices_.push_back(at(right, upper));
        vertices_.push_back(at(right, lower));
        return true;
    }
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        vertices_.push_back(at(poly[0].first, poly[0].second));
        vertices_.push_back(at(poly[i].first, poly[i].second));
        vertices_.push_back(at(poly[i + 1].first, poly[i + 1].second));
    }
    return false;
}

void Renderer::flush() {
    if (vertices_.empty() && copies_.empty()) return;
    const SDL_BlendMode mode = blendModeFor(batchBlend_);
    SDL_Texture* t = nullptr;
    if (batchTexture_) {
        t = textureFor(batchTexture_.get());
        if (t) SDL_SetTextureBlendMode(t, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    // A texture that failed to upload is skipped rather than drawn as a solid block.
    if (t || !batchTexture_) {
        std::size_t sent = 0;
        auto sendTriangles = [&](std::size_t upTo) {
            if (upTo <= sent) return;
            if (SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                                   int(vertices_.size()), indices_.data() + sent, int(upTo - sent)) == 0)
                ++drawCalls_;
            else
                log("Renderer: drawing %zu triangles failed: %s", (upTo - sent) / 3, SDL_GetError());
            sent = upTo;
        };
        software::Target target;
        software::Picture picture;
        int uploadWide = 0, uploadHigh = 0;
        if (Texture* tex = batchTexture_.get()) {
            // Software uploads carry a copy of the last column and row.
            uploadWide = tex->getPixelsWide() + 1, uploadHigh = tex->getPixelsHigh() + 1;
            const auto* up = static_cast<const Upload*>(tex->getRendererHandle());
            picture = up && up->pixels ? software::Picture{up->pixels, uploadWide, uploadHigh, up->pitch}
                                       : software::Picture{tex->getPixels().data(), tex->getPixelsWide(),
                                                           tex->getPixelsHigh(), tex->getPixelsWide() * 4};
        }
        const software::Blend copyBlend = copyBlendFor(mode);
        for (std::size_t i = 0; i < copies_.size(); ++i) {
            const PendingCopy& c = copies_[i];
            if (i == 0 || c.afterIndex > sent) {
                // The triangles before a run of copies land first, and SDL is done with the pixels.
                sendTriangles(c.afterIndex);
                SDL_RenderFlush(renderer_);
                target = software::targetFor(softwareTarget());
                ++drawCalls_;
            }
            if (c.triangle) {
                if (picture.width == uploadWide) {
                    software::drawTriangle(target, picture, copyBlend, c.corners, uploadWide, uploadHigh);
                    ++ownTriangles_;
                } else {
                    // The upload's pixels could not be read: SDL draws it.
                    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                                       int(vertices_.size()), c.indices, 3);
                    SDL_RenderFlush(renderer_);
                }
            } else {
                software::drawUpright(target, picture, copyBlend, c.quad);
                ++copiedQuads_;
            }
        }
        sendTriangles(indices_.size());
    }
    vertices_.clear();
    indices_.clear();
    copies_.clear();
    batchTexture_.reset();
}

void Renderer::endFrame() {
    flush();
    if (window_) SDL_RenderPresent(renderer_);
}

std::vector<uint8_t> Renderer::readPixels(int* widthPixels, int* heightPixels) {
    flush();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        log("Renderer: cannot read the pixels of the target: %s", SDL_GetError());
        pixels.clear();
        w = h = 0;
    }
    if (widthPixels) *widthPixels = w;
    if (heightPixels) *heightPixels = h;
    return pixels;
}

bool Renderer::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(&w, &h);
    if (pixels.empty()) {
        log("Renderer: no screenshot written to '%s'", path.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("Renderer: cannot write screenshot '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Encoded in memory first, so that a failed write is seen as such and leaves no half
    // picture. A PNG of raw rows never needs much more room than the rows themselves.
    std::vector<uint8_t> png(std::size_t(w) * std::size_t(h) * 4 + std::size_t(h) * 2 + 65536);
    SDL_RWops* out = SDL_RWFromMem(png.data(), int(png.size()));
    const bool encoded = out && IMG_SavePNG_RW(s, out, 0) == 0;
    const Sint64 length = out ? SDL_RWtell(out) : -1;
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(s);
    if (!encoded || length <= 0) {
        log("Renderer: cannot encode screenshot '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!writeFileReplacing(path, std::string_view(reinterpret_cast<const char*>(png.data()), std::size_t(length)), &why)) {
        log("Renderer: cannot write the screenshot %s", why.c_str());
        return false;
    }
    return true;
}

void Renderer::dropAllUploads() {
    // Releasing erases from entries_, so walk a copy.
    std::vector<Upload*> all(entries_.begin(), entries_.end());
    for (Upload* up : all) up->texture->dropRendererHandle();
}

}  // namespace engine
