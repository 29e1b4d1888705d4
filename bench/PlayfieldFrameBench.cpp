// Cost of drawing the busiest frame a round produces: the real game, headless, plays into a round
// of a real level; charged skills land on gems as the game drops them, and a finger taps the
// horizontal, vertical and cross lasers and then the triple bomb as soon as the board lets it.
// Of the frames that follow (lasers and blasts with their particles, the refill falling), the one
// with the most quads is drawn again and again by our renderer, against the same quads in the
// same batches sent by plain SDL_RenderGeometry to a software renderer of the same size.
// With --window, the same frame is then drawn into a real window too, as a person sees it: by
// SDL's accelerated renderer (under a virtual display, Mesa's software GL), ours against the
// upright quads sent as SDL_RenderCopyF; and by SDL's software renderer, ours against SDL's
// triangles. Those figures are frames a second, each frame presented.
//   bench_playfield [--window] [frames [P-L [PNG]]]   (default 120 frames, level 1-5; the frame
//                                                    drawn by ours is saved to PNG when given)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Diamond.h"
#include "HeadlessGame.h"
#include "Skill.h"
#include "SkillRules.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "engine/asset/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kW = 480, kH = 800;
constexpr float kDt = 1.0f / 60;
constexpr int kWatchFrames = 150;  // frames watched from the first tap

// What a frame drew, batched as the renderer batches it: consecutive quads of one texture and
// blend function.
class Recorder : public RenderQueue {
public:
    struct Batch {
        RefPtr<Texture> texture;
        BlendFunc blend;
        std::vector<Quad> quads;
    };
    std::vector<Batch> batches;
    std::size_t quads = 0;
    void drawQuads(Texture* texture, const BlendFunc& blend, const Quad* q, std::size_t count) override {
        if (count == 0) return;
        if (batches.empty() || batches.back().texture.get() != texture || !(batches.back().blend == blend))
            batches.push_back({RefPtr<Texture>(texture), blend, {}});
        batches.back().quads.insert(batches.back().quads.end(), q, q + count);
        quads += count;
    }
};

struct Tapped {
    int skillType;
    int row, col;  // where it is dropped (the nearest resting gem to it)
};
// Rows count from the top of the first view (the map starts with rows 0-9 on screen).
const Tapped kSkills[] = {
    {board::kLaserH, 4, 1}, {board::kLaserV, 2, 6}, {board::kCrossLaser, 7, 3}, {board::kTripleBomb, 5, 4}};

UIGaming* gamingScene() {
    Scene* scene = GameWorld::shared()->getGaming();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* g = dynamic_cast<UIGaming*>(child)) return g;
    return nullptr;
}

void frames(int n, RenderQueue* queue) {
    static Recorder discard;
    for (int i = 0; i < n; ++i) {
        discard.batches.clear();
        Director::shared()->frame(kDt, queue ? queue : &discard);
    }
}

// The resting gem nearest to the cell.
Diamond* gemNear(UIGaming2* field, int row, int col) {
    for (int d = 0; d < 4; ++d)
        for (int r = row - d; r <= row + d; ++r)
            for (int c = col - d; c <= col + d; ++c)
                if (Diamond* gem = field->getDiamondByRowCol(r, c, false)) return gem;
    return nullptr;
}

bool quiet(UIGaming2* field) {
    return field->getRemovingCount() == 0 && !field->isMapMoving() && !field->getIsUpdateTime() &&
           field->getTriBombCount() == 0 && GameData::shared()->getPassStatus() == 0;
}

// Plays from the start of the program to the frame `stopAt` after the first tap (or through every
// watched frame when stopAt < 0), counting each watched frame's quads. False (and a message) when
// the round cannot be set up.
bool playRound(int place, int layer, int stopAt, std::vector<std::size_t>* quadsPerFrame) {
    bench::startHeadlessGame(7);
    UIGaming2::switchTutorialOff();
    GameWorld::shared()->loadingData();
    frames(40, nullptr);
    GameData::shared()->setCurPlace(place);
    GameData::shared()->setCurLayer(layer);
    GameWorld::shared()->createGaming();
    GameWorld::shared()->replaceToScene(GameWorld::shared()->getGaming());
    frames(60, nullptr);
    UIGaming* gaming = gamingScene();
    if (!gaming) {
        std::fprintf(stderr, "bench_playfield: the game scene did not open\n");
        return false;
    }
    gaming->createUIGaming2();
    gaming->showUIGaming2();
    // The rise into the round, the map's scroll, the prompt and the first gems' fall.
    UIGaming2* field = gaming->getPlayfield();
    for (int f = 0; f < 600 && field && !(f > 60 && field->getMovingCount() == 0 && quiet(field)); ++f) frames(1, nullptr);
    if (!field || field->getMovingCount() != 0 || !quiet(field)) {
        std::fprintf(stderr, "bench_playfield: the round of %d-%d did not start and settle\n", place + 1, layer + 1);
        return false;
    }
    std::vector<Skill*> skills;
    for (const Tapped& t : kSkills) {
        Diamond* gem = gemNear(field, t.row - field->getMapLayerUpRow() - 3, t.col);
        if (!gem) {
            std::fprintf(stderr, "bench_playfield: no gem near (%d, %d) for a skill\n", t.row, t.col);
            return false;
        }
        Skill* skill = Skill::createWithType(-1, -1, 3, t.skillType);
        field->dropSkillOnto(skill, gem);
        skills.push_back(skill);
    }
    RefPtr<Skill> keep[4] = {skills[0], skills[1], skills[2], skills[3]};
    std::size_t next = 0;
    for (int f = 0; f < kWatchFrames; ++f) {
        if (next < skills.size() && quiet(field) && skills[next]->getRow() >= 0) {
            bench::tapAt(field->screenPointOfCell(skills[next]->getRow(), skills[next]->getCol()));
            ++next;
        }
        Recorder rec;
        Director::shared()->frame(kDt, &rec);
        if (quadsPerFrame) quadsPerFrame->push_back(rec.quads);
        if (f == stopAt) return true;
    }
    if (next < skills.size()) {
        std::fprintf(stderr, "bench_playfield: only %zu of the skills could be tapped\n", next);
        return false;
    }
    return true;
}

// The area of the quad inside the target, in pixels.
double pixelsInside(const Quad& q) {
    std::vector<std::pair<double, double>> poly;
    for (const Vertex* v : {&q.tl, &q.tr, &q.br, &q.bl}) poly.push_back({v->position.x, kH - v->position.y});
    auto clip = [&](auto inside, auto cross) {
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& n = poly[(i + 1) % poly.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(n)) out.push_back(cross(p, n));
        }
        poly.swap(out);
    };
    auto atX = [](double x) {
        return [x](auto p, auto n) { return std::pair<double, double>{x, p.second + (x - p.first) / (n.first - p.first) * (n.second - p.second)}; };
    };
    auto atY = [](double y) {
        return [y](auto p, auto n) { return std::pair<double, double>{p.first + (y - p.second) / (n.second - p.second) * (n.first - p.first), y}; };
    };
    clip([](auto p) { return p.first >= 0; }, atX(0));
    clip([](auto p) { return p.first <= kW; }, atX(kW));
    clip([](auto p) { return p.second >= 0; }, atY(0));
    clip([](auto p) { return p.second <= kH; }, atY(kH));
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& p = poly[i];
        const auto& n = poly[(i + 1) % poly.size()];
        twice += p.first * n.second - n.first * p.second;
    }
    return std::abs(twice) / 2;
}

SDL_BlendMode plainBlendMode(const BlendFunc& f) {
    if (f.src == BlendFunc::ONE && f.dst == BlendFunc::ZERO) return SDL_BLENDMODE_NONE;
    if (f.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    return SDL_BLENDMODE_BLEND;
}

// The floor: the frame's batches as SDL vertices in pixels, each one geometry call.
class PlainFrame {
public:
    explicit PlainFrame(const Recorder& rec) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        for (const Recorder::Batch& b : rec.batches) {
            Call call;
            call.blend = plainBlendMode(b.blend);
            if (Texture* t = b.texture.get()) {
                SDL_Texture*& up = uploads_[t];
                if (!up) {
                    up = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getPixelsWide(),
                                           t->getPixelsHigh());
                    SDL_UpdateTexture(up, nullptr, t->getPixels().data(), t->getPixelsWide() * 4);
                }
                call.texture = up;
            }
            for (const Quad& q : b.quads) {
                const int base = int(call.vertices.size());
                for (const Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br})
                    call.vertices.push_back({{v->position.x, kH - v->position.y},
                                             {v->color.r, v->color.g, v->color.b, v->color.a},
                                             {v->u, v->v}});
                for (int k : {0, 1, 2, 2, 1, 3}) call.indices.push_back(base + k);
            }
            calls_.push_back(std::move(call));
        }
    }
    ~PlainFrame() {
        for (auto& [t, up] : uploads_) SDL_DestroyTexture(up);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Call& c : calls_) {
            if (c.texture) SDL_SetTextureBlendMode(c.texture, c.blend);
            else SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            SDL_RenderGeometry(renderer_, c.texture, c.vertices.data(), int(c.vertices.size()), c.indices.data(),
                               int(c.indices.size()));
        }
        SDL_RenderFlush(renderer_);
    }
    std::size_t calls() const { return calls_.size(); }

private:
    struct Call {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<Texture*, SDL_Texture*> uploads_;
    std::vector<Call> calls_;
};

// Upright quads of one colour, the rest of the quads as geometry, to a window's renderer: how
// SDL's copy path does there.
class CopiedFrame {
public:
    CopiedFrame(SDL_Renderer* renderer, const Recorder& rec) : renderer_(renderer), rec_(rec) {
        for (const Recorder::Batch& b : rec.batches)
            if (Texture* t = b.texture.get()) {
                SDL_Texture*& up = uploads_[t];
                if (up) continue;
                up = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getPixelsWide(),
                                       t->getPixelsHigh());
                SDL_UpdateTexture(up, nullptr, t->getPixels().data(), t->getPixelsWide() * 4);
                SDL_SetTextureScaleMode(up, SDL_ScaleModeLinear);
            }
    }
    ~CopiedFrame() {
        for (auto& [t, up] : uploads_) SDL_DestroyTexture(up);
    }
    void draw() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const float sx = float(w) / kW, sy = float(h) / kH;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (const Recorder::Batch& b : rec_.batches) {
            SDL_Texture* t = b.texture ? uploads_[b.texture.get()] : nullptr;
            const SDL_BlendMode mode = plainBlendMode(b.blend);
            if (t) SDL_SetTextureBlendMode(t, mode);
            else SDL_SetRenderDrawBlendMode(renderer_, mode);
            auto sendGeometry = [&] {
                if (!indices.empty())
                    SDL_RenderGeometry(renderer_, t, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
                vertices.clear(), indices.clear();
            };
            for (const Quad& q : b.quads) {
                const bool upright = t && q.tl.position.x == q.bl.position.x && q.tr.position.x == q.br.position.x &&
                                     q.tl.position.y == q.tr.position.y && q.bl.position.y == q.br.position.y &&
                                     q.tl.position.x < q.tr.position.x && q.tl.position.y > q.bl.position.y &&
                                     q.tl.u == q.bl.u && q.tl.v == q.tr.v && q.tl.color == q.bl.color &&
                                     q.tl.color == q.tr.color && q.tl.color == q.br.color;
                if (upright) {
                    sendGeometry();
                    const float tw = float(b.texture->getPixelsWide()), th = float(b.texture->getPixelsHigh());
                    const SDL_Rect src{int(q.tl.u * tw), int(q.tl.v * th), int((q.tr.u - q.tl.u) * tw), int((q.bl.v - q.tl.v) * th)};
                    const SDL_FRect dst{q.tl.position.x * sx, (kH - q.tl.position.y) * sy,
                                        (q.tr.position.x - q.tl.position.x) * sx, (q.tl.position.y - q.bl.position.y) * sy};
                    SDL_SetTextureColorMod(t, q.tl.color.r, q.tl.color.g, q.tl.color.b);
                    SDL_SetTextureAlphaMod(t, q.tl.color.a);
                    SDL_RenderCopyF(renderer_, t, &src, &dst);
                    continue;
                }
                const int base = int(vertices.size());
                for (const Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br})
                    vertices.push_back({{v->position.x * sx, (kH - v->position.y) * sy},
                                        {v->color.r, v->color.g, v->color.b, v->color.a},
                                        {v->u, v->v}});
                for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
            }
            sendGeometry();
            if (t) SDL_SetTextureColorMod(t, 255, 255, 255), SDL_SetTextureAlphaMod(t, 255);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    const Recorder& rec_;
    std::map<Texture*, SDL_Texture*> uploads_;
};

void replay(Renderer& r, const Recorder& rec) {
    r.beginFrame();
    for (const Recorder::Batch& b : rec.batches) r.drawQuads(b.texture.get(), b.blend, b.quads.data(), b.quads.size());
    r.endFrame();
}

// The frame in a window of the design size, by SDL's accelerated renderer and by its software one.
void windowFigures(const Recorder& frame, int count) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // frames as fast as they are drawn
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("in a window: no display (%s); run under xvfb-run -s '-screen 0 1000x900x24'\n", SDL_GetError());
        return;
    }
    for (const char* driver : {"", "software"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        SDL_Window* window = SDL_CreateWindow("bench_playfield", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        std::unique_ptr<Renderer> r = window ? Renderer::createForWindow(window) : nullptr;
        if (!r) {
            std::printf("in a window: cannot open one (%s)\n", SDL_GetError());
            if (window) SDL_DestroyWindow(window);
            break;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r->getSDLRenderer(), &info);
        const char* glRenderer = "";
        if (std::string(info.name).rfind("opengl", 0) == 0) {
            using GetString = const unsigned char* (*)(unsigned);
            if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
                glRenderer = reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
        }
        const bool software = r->isSoftware();
        CopiedFrame copied(r->getSDLRenderer(), frame);
        auto ours = [&](int) { replay(*r, frame); };
        auto other = [&](int) {
            if (software) {
                r->setSoftwareCopies(false);
                replay(*r, frame);
                r->setSoftwareCopies(true);
            } else {
                copied.draw();
            }
        };
        for (int i = 0; i < 5; ++i) ours(i), other(i);
        const bench::Paired p = bench::runPaired(count, 4, ours, other);
        std::printf("in a window, SDL's '%s' renderer%s%s: ours %.1f frames/s (%s); %s %.1f frames/s; ratio %.2f "
                    "(median of %d paired slices; quartiles %.2f..%.2f)\n",
                    info.name, *glRenderer ? " on " : "", glRenderer, 1000 / p.oursMs,
                    software ? "our copies and triangles" : "SDL_RenderGeometry", software ? "SDL's triangles" : "upright quads as SDL_RenderCopyF",
                    1000 / p.floorMs, p.ratio, p.slices, p.lowRatio, p.highRatio);
        r.reset();
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    if (argc > 1 && std::string(argv[1]) == "--window") window = true, --argc, ++argv;
    const int count = argc > 1 ? std::atoi(argv[1]) : 120;
    int place = 1, layer = 5;
    if (count <= 0 || (argc > 2 && (std::sscanf(argv[2], "%d-%d", &place, &layer) != 2 || place < 1 || place > 4 ||
                                    layer < 1 || layer > 20))) {
        std::fprintf(stderr,
                     "bench_playfield: usage: bench_playfield [--window] [frames [P-L [PNG]]] (frames > 0, P 1..4, L 1..20)\n");
        return 2;
    }
    --place, --layer;

    // First the whole scene is watched to find its busiest frame, then the same round (same seed,
    // same clock, same taps) is played again up to it.
    std::vector<std::size_t> perFrame;
    const bool watched = playRound(place, layer, -1, &perFrame);
    bench::stopHeadlessGame();
    if (!watched || perFrame.empty()) return 1;
    const int busiest = int(std::max_element(perFrame.begin(), perFrame.end()) - perFrame.begin());
    std::vector<std::size_t> again;
    if (!playRound(place, layer, busiest, &again)) return 1;
    Recorder frame;
    Director::shared()->drawScene(frame);
    if (frame.quads != perFrame[std::size_t(busiest)])
        std::fprintf(stderr, "bench_playfield: warning: the replayed frame has %zu quads, the watched one %zu\n",
                     frame.quads, perFrame[std::size_t(busiest)]);
    double pixels = 0;
    for (const Recorder::Batch& b : frame.batches)
        for (const Quad& q : b.quads) pixels += pixelsInside(q);

    auto renderer = Renderer::createOffscreen(kW, kH);
    PlainFrame plain(frame);
    auto ours = [&](int) {
        renderer->beginFrame();
        Director::shared()->drawScene(*renderer);
        renderer->endFrame();
    };
    auto floor = [&](int) { plain.draw(); };
    for (int i = 0; i < 5; ++i) ours(i), floor(i);  // uploads and caches
    const bench::Paired r = bench::runPaired(count, 4, ours, floor);
    std::printf("busiest frame of level %d-%d (frame %d after the first tap): %zu quads, %.0f pixels drawn (%.1f screens)\n",
                place + 1, layer + 1, busiest, frame.quads, pixels, pixels / (kW * kH));
    std::printf("ours %.3f ms/frame in %d draw calls (%d quads copied, %d triangles of our own, the rest SDL's); plain "
                "SDL_RenderGeometry %.3f ms/frame in %zu calls\n",
                r.oursMs, renderer->getDrawCallsThisFrame(), renderer->getCopiedQuadsThisFrame(),
                renderer->getOwnTrianglesThisFrame(), r.floorMs, plain.calls());
    std::printf("ratio %.2f (median of %d paired slices; quartiles %.2f..%.2f); goal <= 0.25\n", r.ratio, r.slices,
                r.lowRatio, r.highRatio);
    // The frame as SDL's triangles draw it must be the same, byte for byte.
    const std::vector<uint8_t> ourPixels = renderer->readPixels(nullptr, nullptr);
    renderer->setSoftwareCopies(false);
    ours(0);
    const bool same = renderer->readPixels(nullptr, nullptr) == ourPixels;
    renderer->setSoftwareCopies(true);
    ours(0);
    std::printf("the frame drawn by SDL's triangles alone: %s\n", same ? "the same pixels" : "OTHER PIXELS");
    if (argc > 3 && !renderer->saveScreenshot(argv[3])) return 1;
    renderer.reset();
    if (window) windowFigures(frame, count);
    frame.batches.clear();
    bench::stopHeadlessGame();
    return 0;
}
