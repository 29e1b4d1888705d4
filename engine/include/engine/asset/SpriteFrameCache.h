// SpriteFrameCache: sprite frames by name, from sheet-packer plists (formats 0 to 3: rotated
// and trimmed frames, aliases) or added one by one. A sheet is checked whole before any of
// its frames is added, so a bad file never leaves half a sheet behind.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/asset/SpriteFrame.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    // Loads the sheet plist and its texture (names made full through FileUtils). An empty
    // texture name takes the one in the plist's metadata; a relative texture name is looked
    // for beside the plist first. Bad files log one line and add nothing.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = {});
    // The same from a plist already read; messages name `nameForMessages`.
    bool addSpriteFramesWithDictionary(const Value& sheet, Texture* texture,
                                       const std::string& nameForMessages);
    // Registers under `name`, replacing a frame of that name. Null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr (and one log line per missing name) when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace engine
