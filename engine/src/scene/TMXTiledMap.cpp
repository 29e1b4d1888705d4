/*
 * Turns parsed tile map data into nodes: one child layer for each tile layer, and a list of object
 * groups kept beside them. The map takes over the parsed data, builds its layers from it, and then
 * answers lookups by name for layers, groups and properties. Groups are plain data holders and are
 * not children of the map.
 */
#include "engine/scene/TMXTiledMap.h"

#include "engine/base/Log.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create(const TmxObjectGroupInfo& info) {
    auto* group = new TMXObjectGroup();
    group->name_ = info.name;
    group->properties_ = info.properties;
    group->offset_ = info.offset;
    group->objects_ = Array::createWithCapacity(info.objects.size());
    for (const Value& o : info.objects) group->objects_->addObject(Dictionary::createWithValueMap(o.asValueMap()));
    group->autorelease();
    return group;
}

Dictionary* TMXObjectGroup::objectNamed(const std::string& name) const {
    for (const auto& o : *objects_) {
        // The cast needs no check because create puts nothing but dictionaries into objects_. With
        // duplicate names the first object wins.
        auto* d = static_cast<Dictionary*>(o.get());
        if (d->valueForKey("name").asString() == name) return d;
    }
    return nullptr;
}

Value TMXObjectGroup::propertyNamed(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Value() : it->second;
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::string error;
    std::optional<TmxMapInfo> info = loadTmxFile(tmxFile, &error);
    if (!info) {
        log("tile map not loaded: %s", error.c_str());
        return nullptr;
    }
    return createWithInfo(std::move(*info));
}

TMXTiledMap* TMXTiledMap::createWithInfo(TmxMapInfo info) {
    auto* map = new TMXTiledMap();
    if (!map->initWithInfo(std::move(info))) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithInfo(TmxMapInfo info) {
    if (!Node::init()) return false;
    // From here on the data lives in info_, and the loops below must read it there because info
    // has been moved from.
    info_ = std::move(info);
    // A map 20 tiles wide with tiles of 32 is 640 wide.
    setContentSize(Size(float(info_.width * info_.tileWidth), float(info_.height * info_.tileHeight)));
    int z = 0;
    for (const TmxLayerInfo& l : info_.layers) {
        TMXLayer* layer = TMXLayer::create(info_, l);
        // One failed layer fails the whole map, and createWithInfo then releases it together with
        // the layers added so far.
        if (!layer) return false;
        // The z order rises with the position in the file's layer list.
        addChild(layer, z++);
    }
    for (const TmxObjectGroupInfo& g : info_.objectGroups) objectGroups_.emplace_back(TMXObjectGroup::create(g));
    return true;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Other nodes may be children of the map too, so anything that is not a layer is passed
        // over.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::objectGroupNamed(const std::string& name) const {
    for (const auto& g : objectGroups_)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

Value TMXTiledMap::propertyNamed(const std::string& name) const {
    auto it = info_.properties.find(name);
    return it == info_.properties.end() ? Value() : it->second;
}

}  // namespace engine
