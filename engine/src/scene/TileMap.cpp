/*
 * Builds a node from a parsed TMX map, with one TileLayer child per tile layer and the object
 * groups kept beside them as plain data. Loading from a file and building from ready info meet in
 * initWithInfo, which succeeds as a whole or not at all. Lookups by name scan in order, so the
 * first of several equal layer, group or object names wins, and a missing name gives null or an
 * empty Value.
 */
#include "engine/scene/TileMap.h"

#include "engine/base/Log.h"

namespace engine {

ObjectGroup* ObjectGroup::create(const ObjectGroupInfo& info) {
    auto* group = new ObjectGroup();
    group->name_ = info.name;
    group->properties_ = info.properties;
    group->offset_ = info.offset;
    group->objects_ = Array::createWithCapacity(info.objects.size());
    for (const Value& o : info.objects) group->objects_->addObject(Dictionary::createWithValueMap(o.asValueMap()));
    group->autorelease();
    return group;
}

Dictionary* ObjectGroup::objectNamed(const std::string& name) const {
    for (const auto& o : *objects_) {
        // The cast relies on create, which fills the array with Dictionary objects only.
        auto* d = static_cast<Dictionary*>(o.get());
        if (d->valueForKey("name").asString() == name) return d;
    }
    return nullptr;
}

Value ObjectGroup::propertyNamed(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Value() : it->second;
}

TileMap* TileMap::create(const std::string& tmxFile) {
    std::string error;
    std::optional<TileMapInfo> info = loadTmxFile(tmxFile, &error);
    if (!info) {
        log("tile map not loaded: %s", error.c_str());
        return nullptr;
    }
    return createWithInfo(std::move(*info));
}

TileMap* TileMap::createWithInfo(TileMapInfo info) {
    auto* map = new TileMap();
    if (!map->initWithInfo(std::move(info))) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TileMap::initWithInfo(TileMapInfo info) {
    if (!Node::init()) return false;
    // The parameter is moved from here, so everything below reads info_ instead.
    info_ = std::move(info);
    setContentSize(Size(float(info_.width) * float(info_.tileWidth), float(info_.height) * float(info_.tileHeight)));
    int z = 0;
    for (const TileLayerInfo& l : info_.layers) {
        TileLayer* layer = TileLayer::create(info_, l);
        // One refused layer, such as one whose cell count does not fit its size, fails the whole
        // map; createWithInfo then releases it.
        if (!layer) return false;
        // Layers take z 0, 1, 2 and so on in the order the map info lists them.
        addChild(layer, z++);
    }
    for (const ObjectGroupInfo& g : info_.objectGroups) objectGroups_.emplace_back(ObjectGroup::create(g));
    return true;
}

TileLayer* TileMap::layerNamed(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Other nodes may have been added to the map as children, so those that are not tile
        // layers are passed over.
        auto* layer = dynamic_cast<TileLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

ObjectGroup* TileMap::objectGroupNamed(const std::string& name) const {
    for (const auto& g : objectGroups_)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

Value TileMap::propertyNamed(const std::string& name) const {
    auto it = info_.properties.find(name);
    return it == info_.properties.end() ? Value() : it->second;
}

}  // namespace engine
