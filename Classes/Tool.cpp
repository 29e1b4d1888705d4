/*
 * Turns small integer codes into sprite frame names, by table or by assembling a numbered name,
 * and those names into frames from the shared cache. An unknown code yields an empty name or list,
 * and the single-frame lookups pass names through frameOrNone, so such a code comes back as
 * nullptr without a cache lookup. The remaining functions format numbers and times, bound touch
 * arithmetic and supply a clock in seconds. That clock's base, taken on the first non-virtual
 * call, is the one thing this code itself remembers between calls.
 */
#include "Tool.h"

#include "TreasureFragmentLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/asset/FileUtils.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/base/Clock.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// Frames are looked up only for real names: an empty name means "no such code".
engine::SpriteFrame* frameOrNone(const std::string& name) {
    return name.empty() ? nullptr : Tool::getFrameByName(name);
}

// N is deduced from the table, so the upper bound follows its length: index 6 into the six gem
// names gives an empty string.
template <std::size_t N>
std::string pick(const std::array<const char*, N>& table, int index) {
    return index >= 0 && index < int(N) ? table[index] : std::string();
}

// An entry's position is its colour code, so the order must not change. Names are stored without
// an ending because the plain and highlighted forms add different ones.
constexpr std::array<const char*, 6> kDiamond = {"qizi_lv", "qizi_lan", "qizi_huang",
                                                 "qizi_hong", "qizi_zi", "qizi_cheng"};

constexpr std::array<const char*, 12> kGoodsTitle = {"zi_yysb", "zi_sjtg",  "zi_ysswp",  "zi_dwj",
                                                     "zi_szjd", "zi_hlyx",  "zi_zssx",   "zi_hsscj",
                                                     "zi_ydnzd", "zi_sptp", "zi_flwqz", "zi_tyshsf"};

// 1 January 2013, 00:00:00 in the calendar reading below.
constexpr double kVirtualCalendarBase = 2013 * 31536000.0 + 1 * 2592000.0 + 1 * 86400.0;

// The fragment tables are indexed directly on the strength of this test, so they need an entry for
// each of the 12 types.
bool isGoodsType(int type) { return type >= 0 && type < 12; }

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

engine::SpriteFrame* Tool::getFrameByName(const std::string& name) {
    return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
}

engine::Sprite* Tool::createSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(getFrameByName(frame));
    return sprite ? sprite : engine::Sprite::create();
}

engine::Sprite* Tool::createScreenPanel(float width, float height) {
    engine::Sprite* panel = createSprite("bg_xuanguan.png");
    panel->setScaleX(1.2f);
    panel->setScaleY(0.93f);
    panel->setPosition(width / 2, height / 2);
    return panel;
}

engine::DigitLabel* Tool::createDigitLabel(const std::string& text, const std::string& file, int glyphWidth,
                                           int glyphHeight, char first) {
    // The cast keeps a first character above 127 from turning negative where char is signed.
    engine::DigitLabel* label =
        engine::DigitLabel::create(text, getFullPath(file), glyphWidth, glyphHeight, (unsigned char)first);
    if (label) label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

std::string Tool::getFullPath(const std::string& name) {
    return engine::FileUtils::shared().fullPathForFilename(name);
}

namespace {
// The difference of two bounded coordinates is at most 20,000,000, far below the int limit of
// 2,147,483,647.
constexpr double kMaxTouchCoordinate = 1e7;  // points; far past any screen
constexpr double kMaxSpeed = 1e7;             // points per second
}  // namespace

int Tool::touchCoordinate(float v) {
    // NaN would pass through the clamp, since its comparisons are all false, and converting it to
    // int is undefined.
    if (std::isnan(v)) return 0;
    // Clamping happens in double, before the conversion, because casting a value outside int's
    // range is undefined. Ordinary values lose their fraction: -3.7 becomes -3.
    return int(std::clamp(double(v), -kMaxTouchCoordinate, kMaxTouchCoordinate));
}

int Tool::pointsPerSecond(int distance, double milliseconds) {
    // Written as a negation so that a NaN time is caught along with zero and negative ones.
    if (!(milliseconds > 0)) return 0;
    // 30 points in 120 ms give 250 points per second. A very short time can push the quotient past
    // the limit, which the clamp then holds.
    return int(std::clamp(double(distance) / milliseconds * 1000.0, -kMaxSpeed, kMaxSpeed));
}

std::string Tool::createString(int n) { return std::to_string(n); }

std::string Tool::createStringTime(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds - 60 * minutes;
    char buf[32];
    // Division truncates toward zero, so -65 splits into -1 and -5 and gives an empty text, while
    // -60 leaves no remainder and gives -1:00.
    if (rest < 0) return {};
    // A remainder below 10 needs the written zero: 125 splits into 2 and 5 and reads 2:05.
    std::snprintf(buf, sizeof buf, rest < 10 ? "%d:0%d" : "%d:%d", minutes, rest);
    return buf;
}

double Tool::millisecondNow2() {
    // The calendar reading is taken once and then moved by the engine clock: read afresh it
    // would stand still or jump back where a month ends, and a headless run must not see the
    // wall clock at all.
    if (engine::Clock::isVirtual()) return kVirtualCalendarBase + engine::Clock::nowSeconds();
    // Sampled together with the calendar base, once, so the result starts at the calendar reading
    // and from then on moves only with the engine clock.
    static const double clockAtBase = engine::Clock::nowSeconds();
    static const double base = [] {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        // tm_year counts from 1900 and tm_mon from 0, hence the corrections. With every month
        // taken as 30 days, 31 January and 1 February both count as 61 days, so the reading
        // repeats there.
        return (t.tm_year + 1900) * 31536000.0 + (t.tm_mon + 1) * 2592000.0 + t.tm_mday * 86400.0 +
               t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
    }();
    return base + (engine::Clock::nowSeconds() - clockAtBase);
}

std::string Tool::getFrameNameForDiamondType(int colour, bool highlight) {
    std::string base = pick(kDiamond, colour);
    if (base.empty()) return {};
    // Colour 0 gives qizi_lv.png, or qizi_lv02.png when highlighted.
    return base + (highlight ? "02.png" : ".png");
}

engine::SpriteFrame* Tool::getFrameForDiamondType(int colour, bool highlight) {
    return frameOrNone(getFrameNameForDiamondType(colour, highlight));
}

std::vector<std::string> Tool::getFrameNamesForTypeOfSpecialTile(int tileType, int skillType) {
    // The order of the names is the frame index a tile later selects by. Type 5 has no case and
    // gets an empty list, like an unknown code.
    switch (tileType) {
    case 1: return {"dikuai_shitou01.png", "dikuai_shitou02.png", "dikuai_shitou03.png"};
    case 2: return {"dikuai_huangjin01.png", "dikuai_huangjin02.png", "dikuai_huangjin03.png"};
    case 3:
        // Each known skill yields exactly three names, so a given index has the same role for all
        // of them.
        switch (skillType) {
        case 0: return {"jinengsuo_lv.png", "jinengS_lv02.png", "qizi02_bg.png"};
        case 1: return {"jinengsuo_lan.png", "jinengS_lan02.png", "qizi02_bg.png"};
        case 2: return {"jinengsuo_huang2.png", "jinengS_huang2_02.png", "qizi02_bg.png"};
        case 3: return {"jinengsuo_hong.png", "jineng02_hong.png", "qizi02_bg.png"};
        case 4: return {"jinengsuo_zi.png", "jinengS_zi02.png", "qizi02_bg.png"};
        case 5: return {"jinengsuo_zhadan.png", "zhadan.png", "zhadan02.png"};
        default: return {};
        }
    case 4: return {"xingxing_01.png"};
    case 6: return {"dikuai_tiekuai.png"};
    case 7: return {"dikuai_suipian.png"};
    default: return {};
    }
}

std::vector<engine::SpriteFrame*> Tool::getFrameForTypeOfSpecialTile(int tileType, int skillType) {
    std::vector<engine::SpriteFrame*> frames;
    // Each name adds one entry, even when its frame is null, so both lists have the same length.
    for (const std::string& name : getFrameNamesForTypeOfSpecialTile(tileType, skillType))
        frames.push_back(getFrameByName(name));
    return frames;
}

std::string Tool::getSkillFrameNameForType(int skillType, bool small) {
    static constexpr std::array<const char*, 6> large = {"jinengL_lv.png",     "jinengL_lan.png",
                                                         "jinengS_huang2.png", "jinengL_hong.png",
                                                         "jinengL_zi.png",     "jineng02_hong.png"};
    // Index 5 names the same picture in both tables, so the small flag changes nothing there.
    static constexpr std::array<const char*, 6> smallOnes = {
        "jinengS_lv.png",  "jinengS_lan.png", "jinengS_huang2_01.png",
        "jinengS_hong.png", "jinengS_zi.png", "jineng02_hong.png"};
    return small ? pick(smallOnes, skillType) : pick(large, skillType);
}

engine::SpriteFrame* Tool::getSkillFrameForType(int skillType, bool small) {
    return frameOrNone(getSkillFrameNameForType(skillType, small));
}

std::string Tool::getSkillInfoNameForType(int index) {
    // This order differs from the skill tables above, which have blue at 1 and yellow at 2, so a
    // skillType cannot be used here unchanged. Index 5 has no entry.
    static constexpr std::array<const char*, 5> info = {"zi_jnsm_lv.png", "zi_jnsm_huang.png",
                                                        "zi_jnsm_lan.png", "zi_jnsm_hong.png",
                                                        "zi_jnsm_zi.png"};
    return pick(info, index);
}

engine::SpriteFrame* Tool::getSkillInfoForType(int index) {
    return frameOrNone(getSkillInfoNameForType(index));
}

int Tool::getGoodsFragmentCountForType(int type) {
    return isGoodsType(type) ? kFragmentCount[type] : 0;
}

std::string Tool::getGoodsFrameNameForType(int type) {
    // File numbers start at 1 and have two digits: type 0 gives mibao_01.png and type 11 gives
    // mibao_12.png.
    return isGoodsType(type) ? "mibao_" + twoDigits(type + 1) + ".png" : std::string();
}

engine::SpriteFrame* Tool::getGoodsFrameForType(int type) {
    return frameOrNone(getGoodsFrameNameForType(type));
}

std::string Tool::getGoodsFragmentFrameNameForType(int type, int index) {
    // The count is 0 for an unknown type, so this one test rejects a bad type as well as a bad
    // index.
    if (index < 0 || index >= getGoodsFragmentCountForType(type)) return {};
    // Only the artifact number is padded: type 2, index 0 gives mibao_03_1.png.
    return "mibao_" + twoDigits(type + 1) + "_" + std::to_string(index + 1) + ".png";
}

engine::SpriteFrame* Tool::getGoodsFragmentFrameForType(int type, int index) {
    return frameOrNone(getGoodsFragmentFrameNameForType(type, index));
}

std::string Tool::getGoodsTitleInfoFrameNameForType(int type) {
    std::string base = pick(kGoodsTitle, type);
    // The ending is added only to a found name; a bare ".png" would no longer be empty and
    // frameOrNone would look it up.
    return base.empty() ? base : base + ".png";
}

engine::SpriteFrame* Tool::getGoodsTitleInfoFrameForType(int type) {
    return frameOrNone(getGoodsTitleInfoFrameNameForType(type));
}

std::string Tool::getGoodsInfoFrameNameForType(int type) {
    std::string base = pick(kGoodsTitle, type);
    // Shares the title table and differs by ending: type 0 has the title zi_yysb.png and the
    // description zi_yysb02.png.
    return base.empty() ? base : base + "02.png";
}

engine::SpriteFrame* Tool::getGoodsInfoFrameForType(int type) {
    return frameOrNone(getGoodsInfoFrameNameForType(type));
}

engine::Vec2 Tool::getGoodsFragmentPositionForType(int type, int index) {
    // The same bounds as for the fragment names, so each fragment that has a name also has a
    // position read from the table.
    if (index < 0 || index >= getGoodsFragmentCountForType(type)) return {0, 0};
    const FragmentPoint& p = kFragmentPos[type][index];
    return {float(p.x), float(p.y)};
}

std::string Tool::getPlaceTitleFrameNameForType(int place) {
    static constexpr std::array<const char*, 4> titles = {"zi_bt_maya.png", "zi_bt_huaxia.png",
                                                          "zi_bt_xila.png", "zi_bt_aiji.png"};
    return pick(titles, place);
}

engine::SpriteFrame* Tool::getPlaceTitleFrameForType(int place) {
    return frameOrNone(getPlaceTitleFrameNameForType(place));
}

std::string Tool::getBackgroundFrameNameByType(int place, bool alternative) {
    if (place < 0 || place > 3) return {};
    // Place 0 gives bg_xuanguan_01.png or background1.png. The zero is fixed text, which suffices
    // because the check above limits the number to 4.
    return alternative ? "bg_xuanguan_0" + std::to_string(place + 1) + ".png"
                       : "background" + std::to_string(place + 1) + ".png";
}

engine::SpriteFrame* Tool::getBackgroundFrameByType(int place, bool alternative) {
    return frameOrNone(getBackgroundFrameNameByType(place, alternative));
}
