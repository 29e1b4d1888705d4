// SpriteBatchNode: a parent for many sprites of one texture. It draws its children like any
// node; because they share the texture, the renderer sends their quads in one call.
#pragma once

#include <string>

#include "engine/asset/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    // nullptr (the texture cache logs why) when the file cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture* texture, unsigned capacity = 29);
    bool initWithTexture(Texture* texture, unsigned capacity);

    Texture* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // A child showing another texture still draws, but breaks the batch; logged once.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

protected:
    SpriteBatchNode() = default;

private:
    RefPtr<Texture> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool reportedForeignTexture_ = false;
};

}  // namespace engine
