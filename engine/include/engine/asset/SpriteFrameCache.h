// SpriteFrameCache: sprite frames by name, from sheet-packer plists (formats 0 to 3) or
// added one by one.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/asset/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    // Loads the sheet plist and its texture (names made full through FileUtils). Bad files log
    // one line and add nothing.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr (and one log line per missing name) when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace engine
