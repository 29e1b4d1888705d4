/*
 * Creates a scene node sized to the director's window, with a centred anchor that is ignored when
 * the node is positioned.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* s = new Scene();
    if (!s->init()) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared()->getWinSize());
    return true;
}

}  // namespace engine
