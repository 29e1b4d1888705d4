// Any bytes as the level data file: when they read as a property list, every place and layer
// the game asks about gives a usable answer (a clock time, gem colours the board can draw,
// a star need), whatever types and values the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "GameData.h"
#include "engine/asset/Plist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    GameData::shared();  // no saves, no files: the defaults
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto root = engine::readPlistString(std::string(reinterpret_cast<const char*>(data), size), &error, "leveldata.plist");
    if (!root || root->getType() != engine::Value::Type::Map) return 0;
    GameData* game = GameData::shared();
    game->setLevelDictionary(engine::Dictionary::createWithValueMap(root->asValueMap()));
    for (int place = 0; place < GameData::kPlaceCount; ++place) {
        (void)game->getNeedStarNumber(place);
        for (int layer = 0; layer < GameData::kLayerCount; ++layer) {
            if (game->getLevelTime(place, layer) == 0) std::abort();  // 0 means the default
            game->prepareDiamondSpecies(place, layer);
            std::set<int> seen;
            for (const auto& item : *game->getDiamondSpecies()) {
                const int colour = static_cast<engine::Integer*>(item.get())->getValue();
                if (colour < 0 || colour > 4 || !seen.insert(colour).second) std::abort();
            }
            if (seen.empty()) std::abort();
        }
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
