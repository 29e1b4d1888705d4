// Renderer: draws the quads of a RenderQueue through SDL_Renderer into a window or into an
// offscreen software surface, with the same code for both. It maps the design area onto the
// whole target (x and y scaled separately), uploads textures on first use and sends
// consecutive quads of one texture and blend mode as one indexed geometry call. Drawing in
// software, it draws most quads itself, straight into the target and pixel for pixel as SDL's
// triangles would, far faster: upright ones as copies, turned ones as triangles. Quads that
// change nothing (off the target, or clear in a blend that adds nothing) are not sent at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/asset/Texture.h"
#include "engine/render/RenderQueue.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

namespace software {
struct Corner;
}

// Gives every fully transparent texel the colour of an opaque neighbour (alpha stays 0), so
// that filtering straight-alpha pictures does not pull dark fringes into their edges.
void bleedIntoTransparentTexels(uint8_t* rgba, int widthPixels, int heightPixels);

class Renderer : public RenderQueue {
public:
    // A renderer for a window, accelerated if the platform has one, else software.
    // nullptr and a log line when SDL refuses.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    // Renders into an RGBA surface of the given pixel size; needs no video subsystem.
    static std::unique_ptr<Renderer> createOffscreen(int widthPixels, int heightPixels);
    // The same with the surface in another of SDL's pixel formats (as a window's may be).
    static std::unique_ptr<Renderer> createOffscreen(int widthPixels, int heightPixels, uint32_t sdlPixelFormat);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The design area that covers the whole target; 480 x 800 unless set.
    void setDesignSize(Size designPoints);
    Size getDesignSize() const { return designSize_; }
    // Pixel size of the target (a window's drawable size, which follows resizes and HiDPI).
    int getOutputWidth() const;
    int getOutputHeight() const;

    // Clears the target to black and starts counting the frame's draw calls.
    void beginFrame();
    void drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count) override;
    // Sends the pending batch. Reading pixels flushes by itself.
    void flush();
    // Flushes and shows the frame (windows only).
    void endFrame();

    // Draw calls since beginFrame (after endFrame: the whole frame's count): each geometry call,
    // and each run of upright quads drawn in software.
    int getDrawCallsThisFrame() const { return drawCalls_; }
    // Drawn by the renderer itself in software since beginFrame: upright quads copied, and
    // triangles (the rest went to SDL).
    int getCopiedQuadsThisFrame() const { return copiedQuads_; }
    int getOwnTrianglesThisFrame() const { return ownTriangles_; }
    // Texture uploads since creation; tells tests whether a texture was sent again.
    int getUploadCount() const { return uploads_; }
    // Textures uploaded right now.
    std::size_t getLiveUploadCount() const { return entries_.size(); }

    // The target's pixels, RGBA rows top to bottom; empty (and a log line) on failure.
    std::vector<uint8_t> readPixels(int* widthPixels, int* heightPixels);
    // Saves the target as PNG; false and a log line naming the file on failure.
    bool saveScreenshot(const std::string& path);

    // Forgets every uploaded texture (the drawing context was lost); the next draw of a
    // texture uploads it again from its pixels.
    void dropAllUploads();

    // The renderer the running program draws with, if any (set by the host).
    static Renderer* current();
    static void setCurrent(Renderer* renderer);

    SDL_Renderer* getSDLRenderer() const { return renderer_; }
    // Whether SDL draws in software (offscreen, or a window without a GPU).
    bool isSoftware() const { return software_; }
    // Drawing in software, whether the renderer draws quads itself (the default) or sends every
    // one to SDL as triangles: the pixels its own drawing must match.
    void setSoftwareCopies(bool on) { softwareCopies_ = on; }
    bool getSoftwareCopies() const { return softwareCopies_; }

private:
    struct Upload;
    struct PendingCopy;
    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);
    SDL_Texture* textureFor(Texture* texture);
    void appendSoftwareQuads(Texture* texture, const Quad* quads, std::size_t count);
    bool clipLastSoftwareQuad(float targetWidthPixels, float targetHeightPixels);
    void indexLastSoftwareQuad(float texelsWide, float texelsHigh);
    void appendSoftwareTriangle(int first, float texelsWide, float texelsHigh, int depth = 0);
    void appendQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count);
    bool copyLastSoftwareQuad(float texelsWide, float texelsHigh);
    void indexLastSoftwareQuadAsTriangles(float texelsWide, float texelsHigh);
    void indexSoftwareTriangles(const int* idx, int count, float texelsWide, float texelsHigh);
    software::Corner cornerOfVertex(int i) const;
    bool changesNothing(const Quad& q, int sdlBlendMode) const;
    SDL_Surface* softwareTarget() const;
    static void releaseUpload(void* upload);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target, owned
    SDL_Window* window_ = nullptr;    // not owned
    bool software_ = false;
    bool softwareCopies_ = true;
    bool copyTarget_ = false;  // the software target's pixels can take copies
    Size designSize_{480, 800};
    int targetW_ = 0, targetH_ = 0;  // pixels, as of beginFrame
    float scaleX_ = 1, scaleY_ = 1;

    // The batch being built: one texture and blend, vertices in pixels.
    struct PixelVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    static_assert(sizeof(PixelVertex) == 20, "must match SDL_Vertex");
    std::vector<PixelVertex> vertices_;
    std::vector<int> indices_;
    float texelStepU_ = 0, texelStepV_ = 0;  // one texel of the padded software upload, 0 untextured
    std::vector<PendingCopy> copies_;  // upright quads of the batch, in order among its triangles
    RefPtr<Texture> batchTexture_;  // kept alive until the batch is sent
    BlendFunc batchBlend_;

    int drawCalls_ = 0;
    int copiedQuads_ = 0;
    int ownTriangles_ = 0;
    int uploads_ = 0;
    std::unordered_set<Upload*> entries_;
    std::unordered_set<uint64_t> failedUploads_;  // texture ids, to report each failure once
};

}  // namespace engine
