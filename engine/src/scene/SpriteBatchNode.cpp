/*
 * Makes a node tied to one texture and compares that texture with the one each added sprite shows.
 * The comparison only produces a log message: the child is added in either case, and the drawing
 * of children is not changed here.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture* tex = TextureCache::shared().addImage(file);
    if (!tex) return nullptr;
    return createWithTexture(tex, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, unsigned capacity) {
    if (!texture) {
        log("SpriteBatchNode::createWithTexture: null texture");
        return nullptr;
    }
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture, capacity)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool SpriteBatchNode::initWithTexture(Texture* texture, unsigned capacity) {
    if (!init()) return false;
    texture_ = texture;
    return true;
}

// The message appears once per node, however many foreign sprites follow. Children that are not
// sprites are not checked, and the texture is compared only at the time of adding.
void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && sprite->getTexture() != texture_.get() && !reportedForeignTexture_) {
        reportedForeignTexture_ = true;
        log("SpriteBatchNode: a child shows texture '%s', not the batch's '%s'",
            sprite->getTexture() ? sprite->getTexture()->getPath().c_str() : "(none)",
            texture_ ? texture_->getPath().c_str() : "(none)");
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace engine
