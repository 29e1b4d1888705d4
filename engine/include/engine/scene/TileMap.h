// TileMap and ObjectGroup: a tile map loaded from a .tmx file, and its object groups.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/TileMapInfo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "engine/scene/TileLayer.h"

namespace engine {

// ObjectGroup: one object group of a map, its objects as dictionaries in file order, so
// that game code can keep the list and read positions and custom properties by key.
class ObjectGroup : public Ref {
public:
    static ObjectGroup* create(const ObjectGroupInfo& info);

    const std::string& getGroupName() const { return name_; }
    // Dictionary objects, in the order of the file.
    Array* getObjects() const { return objects_.get(); }
    // The first object with the name, or nullptr.
    Dictionary* objectNamed(const std::string& name) const;
    const ValueMap& getProperties() const { return properties_; }
    Value propertyNamed(const std::string& name) const;
    Vec2 getPositionOffset() const { return offset_; }

private:
    ObjectGroup() = default;
    std::string name_;
    RefPtr<Array> objects_;
    ValueMap properties_;
    Vec2 offset_;
};

// TileMap: the map as a node. Its tile layers are child nodes in drawing order; its object
// groups hold each object with "x", "y" (the bottom-left corner from the map's bottom-left
// corner), "width", "height" and the object's custom properties.
class TileMap : public Node {
public:
    // nullptr (and one log line naming the file and the fault) when the map cannot be read.
    static TileMap* create(const std::string& tmxFile);
    static TileMap* createWithInfo(TileMapInfo info);

    // In tiles.
    Size getMapSize() const { return Size(float(info_.width), float(info_.height)); }
    // In points.
    Size getTileSize() const { return Size(float(info_.tileWidth), float(info_.tileHeight)); }
    // nullptr when there is no such layer or group.
    TileLayer* layerNamed(const std::string& name) const;
    ObjectGroup* objectGroupNamed(const std::string& name) const;
    const std::vector<RefPtr<ObjectGroup>>& getObjectGroups() const { return objectGroups_; }
    const ValueMap& getProperties() const { return info_.properties; }
    Value propertyNamed(const std::string& name) const;
    const TileMapInfo& getMapInfo() const { return info_; }

protected:
    TileMap() = default;

private:
    bool initWithInfo(TileMapInfo info);
    TileMapInfo info_;
    std::vector<RefPtr<ObjectGroup>> objectGroups_;
};

}  // namespace engine
