// RenderQueue: what the scene graph draws into. Nodes emit textured quads already transformed
// into design points (origin bottom left, y up); the renderer batches consecutive quads with
// the same texture and blend function and maps design points onto its target.
#pragma once

#include <cstddef>

#include "engine/base/Types.h"

namespace engine {

class Texture;

struct Vertex {
    Vec2 position;   // design points
    RgbaColor color;   // tint and opacity, straight alpha
    float u = 0, v = 0;  // texture coordinates 0..1, v = 0 at the top row of the texture
};

// Corners in the order top-left, bottom-left, top-right, bottom-right.
struct Quad {
    Vertex tl, bl, tr, br;
};

class RenderQueue {
public:
    virtual ~RenderQueue() = default;
    // texture == nullptr draws solid colour (colour layers, the fade).
    virtual void drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count) = 0;
};

}  // namespace engine
