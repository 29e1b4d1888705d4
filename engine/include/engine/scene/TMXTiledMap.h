// TMXTiledMap and TMXObjectGroup: a tile map loaded from a .tmx file, and its object groups.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/TmxMapInfo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "engine/scene/TMXLayer.h"

namespace engine {

// TMXObjectGroup: one object group of a map, its objects as dictionaries in file order, so
// that game code can keep the list and read positions and custom properties by key.
class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create(const TmxObjectGroupInfo& info);

    const std::string& getGroupName() const { return name_; }
    // Dictionary objects, in the order of the file.
    Array* getObjects() const { return objects_.get(); }
    // The first object with the name, or nullptr.
    Dictionary* objectNamed(const std::string& name) const;
    const ValueMap& getProperties() const { return properties_; }
    Value propertyNamed(const std::string& name) const;
    Vec2 getPositionOffset() const { return offset_; }

private:
    TMXObjectGroup() = default;
    std::string name_;
    RefPtr<Array> objects_;
    ValueMap properties_;
    Vec2 offset_;
};

// TMXTiledMap: the map as a node. Its tile layers are child nodes in drawing order; its object
// groups hold each object with "x", "y" (the bottom-left corner from the map's bottom-left
// corner), "width", "height" and the object's custom properties.
class TMXTiledMap : public Node {
public:
    // nullptr (and one log line naming the file and the fault) when the map cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithInfo(TmxMapInfo info);

    // In tiles.
    Size getMapSize() const { return Size(float(info_.width), float(info_.height)); }
    // In points.
    Size getTileSize() const { return Size(float(info_.tileWidth), float(info_.tileHeight)); }
    // nullptr when there is no such layer or group.
    TMXLayer* layerNamed(const std::string& name) const;
    TMXObjectGroup* objectGroupNamed(const std::string& name) const;
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return objectGroups_; }
    const ValueMap& getProperties() const { return info_.properties; }
    Value propertyNamed(const std::string& name) const;
    const TmxMapInfo& getMapInfo() const { return info_; }

protected:
    TMXTiledMap() = default;

private:
    bool initWithInfo(TmxMapInfo info);
    TmxMapInfo info_;
    std::vector<RefPtr<TMXObjectGroup>> objectGroups_;
};

}  // namespace engine
