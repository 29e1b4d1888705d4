// Tool: the game's picture vocabulary and number texts. Static lookups from gem, tile,
// skill, artifact and place codes to their sprite frames (from the frame cache, nullptr when
// a name is not loaded), the fragment layout of each artifact, and time/number formatting.
// Each frame lookup has a name form too, empty for codes outside its table.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class DigitLabel;
class Sprite;
class SpriteFrame;
}

class Tool {
public:
    static engine::SpriteFrame* getFrameByName(const std::string& name);
    // A sprite of the named frame; an empty sprite when the frame is not loaded, so that a
    // missing picture leaves a gap rather than a hole in the layout code.
    static engine::Sprite* createSprite(const std::string& frame);
    // The framed board that the choice and result screens of the game scene stand on, centred
    // on a screen of the given size.
    static engine::Sprite* createScreenPanel(float width, float height);
    // A digit-atlas label from an image file (glyph size, first character), anchored at its
    // centre; nullptr (and a log line) when the picture cannot be loaded.
    static engine::DigitLabel* createDigitLabel(const std::string& text, const std::string& file, int glyphWidth,
                                                int glyphHeight, char first);
    // The full path of an asset, as the engine's file lookup resolves a relative name.
    static std::string getFullPath(const std::string& name);

    static std::string createString(int n);
    // "m:ss" with unbounded minutes; empty for a negative count that is not whole minutes.
    static std::string createStringTime(int seconds);
    // Seconds from a 365-day-year, 30-day-month reading of the local calendar time; only
    // differences of a few seconds are meaningful.
    static double millisecondNow2();
    // The drag widgets' integer arithmetic on touches: a coordinate truncated toward zero,
    // and a speed in points per second over a time in milliseconds (0 for no time), both held
    // far enough inside int that sums and squares of them cannot overflow, whatever the
    // finger (or a script) says.
    static int touchCoordinate(float v);
    static int pointsPerSecond(int distance, double milliseconds);

    // Gem colour 0..5.
    static std::string getFrameNameForDiamondType(int colour, bool highlight);
    static engine::SpriteFrame* getFrameForDiamondType(int colour, bool highlight);

    // Looks of a special tile (stone/gold by remaining hit points; a skill lock's lock, skill
    // and background). skillType matters only for tile type 3. Empty when nothing matches;
    // the frame form keeps a nullptr where a name is not loaded so that indices keep meaning.
    static std::vector<std::string> getFrameNamesForTypeOfSpecialTile(int tileType, int skillType);
    static std::vector<engine::SpriteFrame*> getFrameForTypeOfSpecialTile(int tileType, int skillType);

    static std::string getSkillFrameNameForType(int skillType, bool small);
    static engine::SpriteFrame* getSkillFrameForType(int skillType, bool small);
    // Explanation pictures by the skill choice's index (1 is the yellow picture, 2 the blue).
    static std::string getSkillInfoNameForType(int index);
    static engine::SpriteFrame* getSkillInfoForType(int index);

    // Artifacts 0..11.
    static int getGoodsFragmentCountForType(int type);  // 0 outside 0..11
    static std::string getGoodsFrameNameForType(int type);
    static engine::SpriteFrame* getGoodsFrameForType(int type);
    static std::string getGoodsFragmentFrameNameForType(int type, int index);
    static engine::SpriteFrame* getGoodsFragmentFrameForType(int type, int index);
    static std::string getGoodsTitleInfoFrameNameForType(int type);
    static engine::SpriteFrame* getGoodsTitleInfoFrameForType(int type);
    static std::string getGoodsInfoFrameNameForType(int type);
    static engine::SpriteFrame* getGoodsInfoFrameForType(int type);
    // Where the backpack places a fragment so that the pieces rebuild the picture; (0, 0)
    // outside the table.
    static engine::Vec2 getGoodsFragmentPositionForType(int type, int index);

    // Places 0..3.
    static std::string getPlaceTitleFrameNameForType(int place);
    static engine::SpriteFrame* getPlaceTitleFrameForType(int place);
    static std::string getBackgroundFrameNameByType(int place, bool alternative = false);
    static engine::SpriteFrame* getBackgroundFrameByType(int place, bool alternative = false);
};
