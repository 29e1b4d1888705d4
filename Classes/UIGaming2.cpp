// The playfield. Sections, in the order of a round:
//   1. set-up          create/init, level map, special tiles, ground edges, top bar, opening, first gems
//   2. touch           touch -> cell, gem lookups, group search
//   3. removal         the selection rules, the removal chain
//   4. falling         gravity, compaction and refill of the band
//   5. digging         damage around removed gems, dug-out test, scroll, win
//   6. special tiles   stone, gold, skill lock, star, iron, fragment; flights to the top bar; particles
//   7. skills          charging the slots, dropping charged skills, every release
//   8. clock           the per-frame rules, the seconds, the time-up, the bonus clock
//   9. combo           the multiplier, its labels and glow
//  10. round end       the end-of-round releases, the record, the end screens, pause
//  11. tutorial        the first level's guided round: fixed first gems, steps, help, closing dialog
//  12. board view      the read-only view the rules, tests and autoplay use; the invariant check
//  13. guidance        the depth still to dig, the hint after a while without a tap, the score's fit
#include "UIGaming2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Audio.h"
#include "BoardCursor.h"
#include "Dialog.h"
#include "Diamond.h"
#include "DiamondManager.h"
#include "GameData.h"
#include "ParticleQuad.h"
#include "ProgressBar.h"
#include "RoundRules.h"
#include "Skill.h"
#include "SkillRules.h"
#include "SpecialTile.h"
#include "TeachingTool.h"
#include "Tool.h"
#include "TeachingTool.h"
#include "TreasureGoods.h"
#include "UIGaming.h"
#include "UIPause.h"
#include "autoplay/LookAheadStrategy.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ProgressTo.h"
#include "engine/app/Director.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/base/Clock.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/TileLayer.h"
#include "engine/scene/TileMap.h"
#include "engine/input/KeyFocus.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/UserRecord.h"

using namespace engine;

namespace {

constexpr float kCell = 60;
constexpr int kColumns = 8;  // the design width holds 480 / 60 columns
constexpr int kTagFall = 7101;  // a gem's or skill's fall; the moving count is the pieces that have one
// At 8 rows the win test would read a row past the map's end, and at 7 or fewer the band's
// bottom row never lies inside it.
constexpr int kMinRows = 9;
constexpr int kTagDepthToGoWord = 7201;
constexpr int kTagLowTimePulse = 7202;
constexpr int kTagHintPulse = 7203;
constexpr float kScoreRoom = 116;  // the score's width, so that the combo label at x 190 stays clear

// A goods entry that cannot be found counts as not complete, so its bonus is simply absent. Items
// 2 and 10 each lengthen the round by ten seconds, item 0 raises a star's bonus from 15 to 20
// seconds, and items 1 and 9 are passed to the rule that sets how much energy a skill slot needs.
bool isCompleteGoods(int index) {
    TreasureGoods* goods = GameData::shared()->getTreasureGoods(index);
    return goods && goods->isCompleteItem();
}

DigitLabel* digits(const std::string& text, const char* file, int w, int h) {
    return DigitLabel::create(text, Tool::getFullPath(file), w, h, '0');
}

// Returns null when the frame is not loaded. Callers test for that and leave the picture out, so
// missing art does not stop a round; where game flow hangs on the picture's animation, the caller
// goes on to the next step directly or puts an empty node in its place.
Sprite* frameSprite(const char* name) {
    SpriteFrame* frame = Tool::getFrameByName(name);
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

// The help arrows go at the sixth step and again when the steps end; only the first time finds them.
void removeHelpArrows(Node* field) {
    for (int tag : {UIGaming2::kTagArrowFirst, UIGaming2::kTagArrowSecond})
        if (Node* arrow = field->getChildByTag(tag)) arrow->removeFromParent();
}

// The number a digit label shows (its text is always one of ours).
int labelNumber(const DigitLabel* label) { return label ? std::atoi(label->getString().c_str()) : 0; }

}  // namespace

// ============================================================================================
// 1. set-up
// ============================================================================================

UIGaming2* UIGaming2::create() {
    // A refused init drops the only reference, which destroys the half-built layer, and the caller
    // gets null. On success the autorelease pool holds that reference, so the layer lives on only
    // if a parent or another owner takes it before the pool drains.
    auto* layer = new UIGaming2();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

UIGaming2::~UIGaming2() {
    // The gem list is the manager's: the next round's set-up empties it.
    engine::log("uigaming2 destroy");
}

void UIGaming2::setTileMap(TileMap* map) { m_tileMap = map; }
void UIGaming2::setMapBgLayer(TileLayer* layer) { m_mapBgLayer = layer; }
void UIGaming2::setRemindTimeLabel(DigitLabel* label) { m_remindTimeLabel = label; }

// Place and layer count from 0 while file names count from 1, with the layer padded to two digits.
// Place 0, layer 0 gives layer/tile101.tmx, layer 8 gives layer/tile109.tmx, and layer 9 takes the
// second format and gives layer/tile110.tmx.
std::string UIGaming2::levelMapFile(int place, int layer) {
    char name[64];
    std::snprintf(name, sizeof name, layer <= 8 ? "layer/tile%d0%d.tmx" : "layer/tile%d%d.tmx", place + 1, layer + 1);
    return name;
}

bool UIGaming2::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    m_diamondManager = DiamondManager::shared();
    m_diamondManager->emptyArrDiamonds();
    m_gameData = GameData::shared();
    for (RefPtr<Array>* list : {&m_selSkill, &m_selSkillType, &m_selection, &m_removingGroup, &m_borderSprites,
                                &m_specialTiles, &m_starTiles, &m_activatedSkills, &m_pendingSkills, &m_topBarStars, &m_hintGems})
        *list = Array::create();
    // A map that cannot be played refuses the round before it touches the round's data.
    if (!loadLevelMap()) return false;
    return initRound();
}

// All checks run before the first member is stored, so a refused map leaves the map, the ground
// layer and the row and column counts untouched. The log line names the file and what was wrong
// with it.
bool UIGaming2::loadLevelMap() {
    m_mapFile = levelMapFile(m_gameData->getCurPlace(), m_gameData->getCurLayer());
    TileMap* map = TileMap::create(m_mapFile);
    if (!map) {
        engine::log("UIGaming2: level map %s cannot be read; the round is refused", m_mapFile.c_str());
        return false;
    }
    TileLayer* ground = map->layerNamed("background");
    if (!ground) {
        engine::log("UIGaming2: level map %s has no layer \"background\"; the round is refused", m_mapFile.c_str());
        return false;
    }
    const Size tiles = ground->getLayerSize();
    const Size tile = ground->getMapTileSize();
    if (tile.width != kCell || tile.height != kCell) {
        engine::log("UIGaming2: level map %s has %gx%g tiles, not 60x60; the round is refused", m_mapFile.c_str(),
                    double(tile.width), double(tile.height));
        return false;
    }
    // Columns past the screen's eight could never be tapped, and the last row could never be
    // dug out across them.
    if (int(tiles.width) != kColumns || int(tiles.height) < kMinRows) {
        engine::log("UIGaming2: level map %s is %dx%d tiles, needs %d columns and at least %d rows; the round is refused",
                    m_mapFile.c_str(), int(tiles.width), int(tiles.height), kColumns, kMinRows);
        return false;
    }
    setTileMap(map);
    setMapBgLayer(ground);
    m_cols = int(tiles.width);
    m_rows = int(tiles.height);
    // The map's size in points, the base of each conversion between rows and heights: a map of 8
    // by 13 tiles measures 480 by 780. Rows count downwards from the top while y grows upwards,
    // hence the subtractions from this height further down.
    m_mapSize = Size(tiles.width * kCell, tiles.height * kCell);
    // The object layer is optional. Without it the piece list is null, initSpecialTile returns at
    // once and the level is plain ground.
    ObjectGroup* group = map->objectGroupNamed("object1");
    setTileObject(group ? group->getObjects() : nullptr);
    return true;
}

bool UIGaming2::initRound() {
    const int place = m_gameData->getCurPlace(), layer = m_gameData->getCurLayer();
    m_gameData->setMaxTime(240);
    int time = m_gameData->getLevelTime(place, layer);
    if (isCompleteGoods(2)) time += 10;
    if (isCompleteGoods(10)) time += 10;
    m_gameData->setRemaindTime(time);

    m_gameData->setIsDigUnknowGoods(false);
    m_gameData->setPassStatus(0);
    m_gameData->setLastDigDepth(0);
    m_gameData->setCurDigDepth(0);
    if (m_gameData->getUnknownGoodsData()) m_gameData->getUnknownGoodsData()->removeAllObjects();
    m_gameData->setTotalScore(0);
    m_gameData->setUnlockPlace(false);
    // Tutorial: only the first level's round teaches; any other switches it off for good.
    if (place != 0 || layer != 0) TeachingTool::shared()->setOpenModelOfTeaching(false);
    if (tutorialOn()) {
        TeachingTool::shared()->init();
        m_gameData->setPassStatus(4);
    }

    setTouchPriority(3);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    initTopBar();

    m_tileMap->setAnchorPoint(Vec2(0, 1));
    m_tileMap->setPosition(0, m_winSize.height - 420);
    addChild(m_tileMap.get(), 1);
    // Over every piece on the map, under the bars and overlays.
    m_cursor = BoardCursor::create(m_cols);
    m_cursor->setRefresh({this, &UIGaming2::refreshCursor});
    addChild(m_cursor.get(), 1);
    initSpecialTile();

    m_diamondBatch = SpriteBatchNode::create(Tool::getFullPath("datapic1.pvr.ccz"));
    if (!m_diamondBatch) {
        engine::log("UIGaming2: the gem sheet datapic1.pvr.ccz is missing; the round is refused");
        return false;
    }
    m_tileMap->addChild(m_diamondBatch.get(), 2);

    m_mapMoving = true;
    initMapBorder();

    const float W = m_winSize.width, H = m_winSize.height;
    if (Sprite* divider = frameSprite("fengexian.png")) {
        divider->setPosition(W / 2, H - 660);
        addChild(divider, 2);
    }
    LayerColor* dim = LayerColor::create(RgbaColor{0, 0, 0, 120}, W, 180);
    dim->ignoreAnchorPointForPosition(false);
    dim->setAnchorPoint(Vec2(0.5f, 1));
    dim->setPosition(W / 2, H - 660);
    addChild(dim, 2);

    m_depthLabel = digits("0", "shuzi_20x30.png", 20, 30);
    if (m_depthLabel) {
        m_depthLabel->setScale(0.6f);
        m_depthLabel->setAnchorPoint(Vec2(1, 0.5f));
        m_depthLabel->setPosition(W - 30, H - 660 - 17);
        addChild(m_depthLabel.get(), 2);
        if (Sprite* metre = frameSprite("zi_mi.png")) {
            metre->setScale(0.8f);
            metre->setPosition(m_depthLabel->getPositionX() + 10, m_depthLabel->getPositionY());
            addChild(metre, 2);
        }
    }
    // The goal, across from the depth: how far the layer's bottom still lies.
    m_depthToGoLabel = digits("0", "shuzi_20x30.png", 20, 30);
    if (m_depthToGoLabel) {
        m_depthToGoLabel->setScale(0.6f);
        m_depthToGoLabel->setAnchorPoint(Vec2(0, 0.5f));
        m_depthToGoLabel->setPosition(14, H - 660 - 17);
        addChild(m_depthToGoLabel.get(), 2);
        if (Sprite* word = frameSprite("zi_haicha.png")) {
            // Under the label's 0.6 the word keeps its own size.
            word->setScale(1 / 0.6f);
            word->setAnchorPoint(Vec2(0, 0.5f));
            m_depthToGoLabel->addChild(word, 0, kTagDepthToGoWord);
        }
    }
    m_bottomRowSign = frameSprite("zi_zuihou.png");
    if (m_bottomRowSign) {
        m_bottomRowSign->setAnchorPoint(Vec2(0, 0.5f));
        m_bottomRowSign->setPosition(14, H - 660 - 17);
        m_bottomRowSign->setVisible(false);
        addChild(m_bottomRowSign.get(), 2);
    }
    updateDepthToGo();

    initDoubleHitData();
    if (!m_gameData->getDiamondSpecies() || m_gameData->getDiamondSpecies()->empty()) initDiamondSpecies();
    return true;
}

void UIGaming2::initTopBar() {
    const float W = m_winSize.width, H = m_winSize.height;
    // The three rows above the first visible one lie under the bar: its backdrop hides them,
    // the gems falling in through them included. First at z 2, so the bar's pieces draw over it.
    if (Sprite* backdrop = frameSprite("dingbu_bg.png")) {
        backdrop->setAnchorPoint(Vec2(0.5f, 1));
        backdrop->setPosition(W / 2, H);
        addChild(backdrop, 2);
    }
    if (SpriteFrame* pause = Tool::getFrameByName("zanting.png")) {
        m_pauseButton = SpriteButton::createWithFrame(pause);
        m_pauseButton->setPosition(W - 30, H - 30);
        m_pauseButton->setZoomInOnHighlight(true);
        m_pauseButton->setPressedUpHandler(this, &UIGaming2::onPausePressed);
        m_pauseButton->setBackButton(true);
        addChild(m_pauseButton.get(), 2);
    }
    m_timeBar = ProgressBar::create(float(m_gameData->getMaxTime()), Tool::getFrameByName("timecao01.png"),
                                    Tool::getFrameByName("timecao2.png"), Vec2(0, 2));
    if (m_timeBar) {
        m_timeBar->setPosition(211, H - 30);
        m_timeBar->setValue(float(m_gameData->getRemaindTime()));
        addChild(m_timeBar.get(), 2);
    }
    m_remindTimeLabel = digits("0:", "shuzi_20x30_2.png", 20, 30);
    if (m_remindTimeLabel) {
        m_remindTimeLabel->setString(Tool::createStringTime(m_gameData->getRemaindTime()));
        m_remindTimeLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        const float barWidth = m_timeBar ? m_timeBar->getContentSize().width : 0;
        const float percent = m_timeBar ? m_timeBar->getPercentage() : 0;
        m_remindTimeLabel->setPosition(float(int(barWidth * percent / 100 + 42)), H - 30);
        if (Sprite* back = frameSprite("an_hong.png")) {
            const Size s = m_remindTimeLabel->getContentSize();
            back->setPosition(s.width / 2, s.height / 2);
            m_remindTimeLabel->addChild(back, -1);
        }
        addChild(m_remindTimeLabel.get(), 2);
    }
    const float rowY = H - 80;
    m_gemIcon = frameSprite("icon02_zhuanshi.png");
    if (m_gemIcon) {
        m_gemIcon->setPosition(30, rowY);
        addChild(m_gemIcon.get(), 2);
    }
    m_scoreLabel = digits(Tool::createString(m_gameData->getTotalScore()), "shuzi_25x35.png", 25, 35);
    if (m_scoreLabel) {
        m_scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
        m_scoreLabel->setPosition(50, rowY);
        addChild(m_scoreLabel.get(), 2);
    }
    m_goldIcon = frameSprite("icon03_jinbi.png");
    if (m_goldIcon) {
        m_goldIcon->setPosition(250, rowY);
        addChild(m_goldIcon.get(), 2);
    }
    m_goldLabel = digits(Tool::createString(m_gameData->getTotalDigGold()), "shuzi_20x30.png", 20, 30);
    if (m_goldLabel) {
        m_goldLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_goldLabel->setPosition(320, rowY);
        addChild(m_goldLabel.get(), 2);
    }
    m_findIcon = frameSprite("dikuai_suipian03.png");
    if (m_findIcon) {
        m_findIcon->setPosition(390, rowY);
        addChild(m_findIcon.get(), 2);
    }
    m_findsLabel = digits("0", "shuzi_20x30.png", 20, 30);
    if (m_findsLabel) {
        m_findsLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_findsLabel->setPosition(440, rowY);
        addChild(m_findsLabel.get(), 2);
    }
    for (int i = 0; i < 3; ++i) {
        if (Sprite* outline = frameSprite("xingxing_s02.png")) {
            outline->setPosition(25 + 45 * i, H - 125);
            addChild(outline, 2);
            m_topBarStars->addObject(outline);
        }
    }
}

void UIGaming2::onEnter() {
    Layer::onEnter();
    // A part of a second counted before the layer entered the scene is dropped, so the clock
    // starts on a whole second.
    m_tickTime = 0;
}

void UIGaming2::initDiamondSpecies() {
    m_gameData->prepareDiamondSpecies(m_gameData->getCurPlace(), m_gameData->getCurLayer());
}

// Turns the map's object list into pieces on the map, at z 3 above the gems. The index advances
// for entries that give no piece too, so that the number logged for an object without an id is its
// place in the list.
void UIGaming2::initSpecialTile() {
    if (!m_tileObject || m_tileObject->empty()) return;
    int index = 0;
    for (const RefPtr<Ref>& entry : *m_tileObject) {
        auto* object = dynamic_cast<Dictionary*>(entry.get());
        if (object) {
            if (SpecialTile* piece = makePiece(object->getValueMap(), index)) {
                m_tileMap->addChild(piece, 3);
                m_specialTiles->addObject(piece);
            }
        }
        ++index;
    }
}

SpecialTile* UIGaming2::makePiece(const ValueMap& object, int index) {
    auto num = [&](const char* key) -> const Value& {
        static const Value none;
        auto it = object.find(key);
        return it == object.end() ? none : it->second;
    };
    const int type = num("type").asInt(0);
    const float x = num("x").asFloat(0), y = num("y").asFloat(0);
    // Sizes beyond the map mean nothing; clamped before they become whole numbers.
    auto size = [&](const char* key) {
        const float v = num(key).asFloat(0);
        return v > 0 ? int(std::min(v, 4096.0f)) : 0;
    };
    const int width = size("width"), height = size("height");
    const int id = num("id").asInt(index);
    if (type == board::kNoPiece) return nullptr;
    if (type < board::kStone || type > board::kFragment) {
        engine::log("UIGaming2: %s object %d has unknown type \"%s\"; skipped", m_mapFile.c_str(), id,
                    num("type").asString().c_str());
        return nullptr;
    }
    // Written so that a coordinate that is no number (NaN) fails too.
    const bool inside = x >= 0 && x < m_mapSize.width && y >= 0 && y < m_mapSize.height;
    const int row = inside ? int((m_mapSize.height - y) / kCell) - 1 : -1;
    const int col = inside ? int(x / kCell) : -1;
    if (!inside || row < 0 || row >= m_rows || col >= m_cols) {
        engine::log("UIGaming2: %s object %d at (%g, %g) lies outside the map; skipped", m_mapFile.c_str(), id,
                    double(x), double(y));
        return nullptr;
    }
    SpecialTile* tile = nullptr;
    Vec2 position(x + 30, y + 30);
    switch (type) {
    case board::kStone:
    case board::kGold: {
        tile = SpecialTile::createWithType(row, col, type);
        // A piece holds no more hit points than it has pictures for; the dug gold and the
        // frames are counted from them.
        const double mapHp = num("hp").asDouble(0);
        const int hp = board::holdableHp(type, mapHp);
        if (double(hp) != mapHp)
            engine::log("UIGaming2: %s object %d has hp \"%s\", which a %s cannot hold (1..%d%s); %d is used",
                        m_mapFile.c_str(), id, num("hp").asString().c_str(), type == board::kStone ? "stone" : "gold tile",
                        board::kMaxHp, type == board::kStone ? " or 100" : "", hp);
        tile->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(type, 0));
        tile->setHP(hp);
        tile->setCurFrameIndex(board::frameForHp(hp));
        tile->setWidthHeight(width, height);
        if (hp == board::kUnbreakableHp)
            if (SpriteFrame* bedrock = Tool::getFrameByName("dikuai_shitou04.png"))
                tile->getShowSprite()->setDisplayFrame(bedrock);
        break;
    }
    case board::kSkillLock: {
        const int skillType = num("skill_type").asInt(0);
        const std::vector<SpriteFrame*> frames = Tool::getFrameForTypeOfSpecialTile(3, skillType);
        if (frames.empty()) {
            engine::log("UIGaming2: %s object %d is a skill lock of skill_type %d, which has no pictures; skipped",
                        m_mapFile.c_str(), id, skillType);
            return nullptr;
        }
        Skill* skill = Skill::createWithType(row, col, 3, skillType);
        skill->setWidthHeight(width, height);
        skill->addSpriteFrameFromArray(frames);
        tile = skill;
        break;
    }
    case board::kStar:
        tile = SpecialTile::createWithType(row, col, type);
        position = Vec2(x + float(width) / 2, y + float(width) / 2);
        tile->setWidthHeight(width, height);
        tile->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(4, 0));
        tile->setCurFrameIndex(tile->getSpriteFramesCount() - 1);
        m_starTiles->addObject(tile);
        break;
    case board::kIron:
        tile = SpecialTile::createWithType(row, col, type);
        tile->setWidthHeight(width, height);
        tile->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(6, 0));
        break;
    case board::kFragment: {
        tile = SpecialTile::createWithType(row, col, type);
        position = Vec2(x + float(width) / 2, y + float(height) / 2);
        tile->setWidthHeight(width, height);
        tile->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(7, 0));
        Array* find = Array::create();
        find->addObject(Integer::create(num("probability").asInt(0)));
        tile->setUserObject(find);
        break;
    }
    default: return nullptr;
    }
    if (tile) tile->setPosition(position);
    return tile;
}

// Draws an edge wherever an open cell touches ground, looking from the open cell towards its four
// neighbours. Each edge sits on the line the two cells share: on a map 780 high, the lower side of
// row 2 lies at 780 - 60 * 3 = 600. Only rows down to the screen's lower end are covered. It adds
// without clearing, so removeMapBorder has to run first when edges already exist.
void UIGaming2::initMapBorder() {
    const int H = int(m_winSize.height);
    int lastRow = m_mapLayerUpRow + H / int(kCell);
    if (lastRow >= m_rows) lastRow = m_rows - 1;
    const float mh = m_mapSize.height;
    struct Edge {
        int dr, dc;
        const char* frame;
    };
    for (int c = 0; c < int(m_winSize.width) / int(kCell) && c < m_cols; ++c) {
        for (int r = lastRow; r >= 0; --r) {
            if (tileGid(r, c) != 0) continue;
            auto place = [&](const char* frame, float x, float y) {
                Sprite* edge = frameSprite(frame);
                if (!edge) return;
                edge->setPosition(x, y);
                m_tileMap->addChild(edge, 1);
                m_borderSprites->addObject(edge);
            };
            // In the last row looked at, an open cell gets no lower edge, because the row beneath
            // is not part of this pass.
            if (r < lastRow && tileGid(r + 1, c) != 0) place("bu_shang.png", 60 * c + 30, mh - 60 * (r + 1));
            if (c >= 1 && tileGid(r, c - 1) != 0) place("bu_zuo.png", 60 * c, mh - (60 * r + 30));
            if (c < m_cols - 1 && tileGid(r, c + 1) != 0) place("bu_you.png", 60 * (c + 1), mh - (60 * r + 30));
            if (r >= 1 && tileGid(r - 1, c) != 0) place("bu_xia.png", 60 * c + 30, mh - 60 * r);
        }
    }
}

// Edges are dropped all together and drawn anew, since one dug cell changes the edges of up to
// four neighbours and no edge remembers which cells it belongs to.
void UIGaming2::removeMapBorder() {
    for (const RefPtr<Ref>& edge : *m_borderSprites)
        if (auto* node = dynamic_cast<Node*>(edge.get())) node->removeFromParent();
    m_borderSprites->removeAllObjects();
}

// Adds three sprites for each chosen skill in a fixed order: gauge, fill bar, icon. The rest of
// the code finds them by number, so slot 1 has its bar at index 3 * 1 + 1 = 4 and its icon at 5.
void UIGaming2::initSelSkill() {
    const float y = m_winSize.height - 125;
    int i = 0;
    for (const RefPtr<Ref>& entry : *m_selSkillType) {
        auto* type = dynamic_cast<Integer*>(entry.get());
        if (!type) continue;
        Sprite* gauge = frameSprite("xinxicao02_jinducao.png");
        Sprite* bar = frameSprite("skillcao2.png");
        SpriteFrame* iconFrame = Tool::getSkillFrameForType(type->getValue(), true);
        Sprite* icon = iconFrame ? Sprite::createWithSpriteFrame(iconFrame) : Sprite::create();
        // An empty sprite takes the place of a missing picture, because leaving one out would
        // shift the index of each sprite after it.
        if (!gauge) gauge = Sprite::create();
        if (!bar) bar = Sprite::create();
        gauge->setPosition(207 + 110 * i, y);
        // Anchored on its left end, the bar grows to the right, and its horizontal scale is the
        // fill: 0 is empty and 1 is full.
        bar->setAnchorPoint(Vec2(0, 0.5f));
        bar->setScaleX(0);
        bar->setPosition(170 + 110 * i, y + 2);
        icon->setScale(0.7f);
        if (type->getValue() == 2) icon->setRotation(90);
        icon->setPosition(160 + 110 * i, y);
        for (Sprite* s : {gauge, bar, icon}) {
            addChild(s, 2);
            m_selSkill->addObject(s);
        }
        ++i;
    }
}

// The lowest open cell of the column among the rows that reach down to the screen's lower end, or
// -1 when all of them are ground. With the upper row at 0 and a screen 960 high the search starts
// at row 16, or at the map's last row if that comes first.
int UIGaming2::firstFillRow(int col) const {
    int lastRow = m_mapLayerUpRow + int(m_winSize.height) / int(kCell);
    if (lastRow >= m_rows) lastRow = m_rows - 1;
    for (int r = lastRow; r >= 0; --r)
        if (tileGid(r, col) == 0) return r;
    return -1;
}

void UIGaming2::initDiamond() {
    for (int c = 0; c < m_cols; ++c)
        if (const int r = firstFillRow(c); r >= 0) initDiamond(r, c);
    // Tells onMapMoveFinished that the opening is done; from now on the end of a map move is
    // treated as a scroll that clears rows and refills.
    m_initDiamond = true;
}

// Fills one column from its lowest open cell upwards. Gems start above the place they are bound
// for and drop in, the lowest arriving first. A gem that cannot be made leaves its cell empty.
void UIGaming2::initDiamond(int bottomRow, int col) {
    reseedFromClock();
    const float mh = m_mapSize.height;
    for (int r = bottomRow; r >= 0; --r) {
        // Ground over a pocket gets no gem: a gem must never rest on ground.
        if (tileGid(r, col) != 0) continue;
        // Nine cells above the target: mh + 480 + 30 less mh - 30 is 540 points. That is the 540
        // in the fall time below, which at 0.04 seconds a row gives 0.36 seconds for the lowest
        // gem and 0.04 more for each row above it, so the gem three rows up takes 0.48.
        const Vec2 start(60 * col + 30, mh + 480 - 60 * r + 30);
        const Vec2 end = mapPointOfCell(r, col);
        Diamond* gem = m_diamondManager->addDiamond(r, col, randomColour(), start, end);
        if (!gem) continue;
        m_diamondBatch->addChild(gem);
        runFall(gem, end, (540.0f / 60) * 0.04f + float(bottomRow - r) * 0.04f, false);
    }
}

void UIGaming2::onPreparefinished(Node* node) {
    if (node) node->removeFromParent();
    m_isUpdateTime = false;
    scheduleUpdate();
    if (tutorialOn()) {
        const std::string misfit = tutorialBoardMisfit();
        if (misfit.empty()) {
            initTeachingDiamond();
            return;
        }
        // Steps laid onto another board point at gems no tap can remove, with the clock held.
        engine::log("UIGaming2: %s does not hold the tutorial's board (%s); the round is played without its steps",
                    m_mapFile.c_str(), misfit.c_str());
        endTeachingSteps();
    }
    initDiamond();
}

// ============================================================================================
// 2. touch
// ============================================================================================

bool UIGaming2::onTouchBegan(Touch*) {
    // Any touch ends the hint and starts its wait again.
    endHint();
    m_idleSeconds = 0;
    return true;
}

// The one entry for a player's move. It is refused while a removal, a scroll or a star's bonus is
// under way, because each of these goes on to change the board. Falling gems do not block it: a
// gem in the air has no resting cell, so a tap simply does not find it. A skill on the tapped cell
// goes before a gem.
void UIGaming2::onTouchEnded(Touch* touch) {
    if (m_gameData->getPassStatus() != 0 && !tutorialOn()) return;
    if (m_removingCount != 0 || m_mapMoving || m_isUpdateTime) return;
    // Each gem adds its points to this sum as its removal ends, and the last one books the sum
    // into the total. It therefore has to start at zero for every move.
    m_gameData->setCurScore(0);
    m_lastTouch = touch->getLocation();
    const Vec2 p = m_tileMap->convertToNodeSpace(touch->getLocation());
    board::Cell cell;
    if (!board::cellAtMapPoint(p.x, p.y, m_mapSize.height, &cell)) return;
    if (tutorialOn() && !TeachingTool::shared()->getTeachingPos()->empty() && !teachingAllowsTap(cell.row, cell.col))
        return;
    // Kept as a member because it is read again when the last removal ends, well after this method
    // has returned: tapped groups damage the ground around them and charge slots, skills do
    // neither there.
    m_skillTouched = false;
    Array* group = nullptr;
    if (Skill* skill = getActivateSkillByRowCol(cell.row, cell.col, false)) {
        m_skillTouched = true;
        // While a triple bomb still has blasts to come, no second skill may be released. Gem
        // groups can still be tapped between the blasts.
        if (m_triBombCount != 0) return;
        group = handleSkillRelease(skill);
    } else {
        group = seachNearBrother(cell.row, cell.col);
    }
    handleRemoveDiamond(group, m_skillTouched);
}

// A gem carries two cells. The resting cell, getRow and getCol, is (-1, -1) while it falls or is
// being removed; the virtual cell is the one it is bound for and is set as soon as a fall is
// planned. Taps and blasts look by resting cell, settling looks by virtual cell. The bounds test
// keeps a search for (-1, -1) from finding gems in the air.
Diamond* UIGaming2::getDiamondByRowCol(int row, int col, bool byVirtual) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return nullptr;
    for (const RefPtr<Ref>& entry : *m_diamondManager->getArrDiamonds()) {
        auto* gem = static_cast<Diamond*>(entry.get());
        if (byVirtual ? (gem->getVirtualRow() == row && gem->getVirtualCol() == col)
                      : (gem->getRow() == row && gem->getCol() == col))
            return gem;
    }
    return nullptr;
}

Diamond* UIGaming2::gemByVirtualCell(int row, int col) const { return getDiamondByRowCol(row, col, true); }

// Returns null when no gem rests on the cell, which handleRemoveDiamond takes as nothing to do.
// Otherwise the group is worked out on a snapshot of the board and turned back into live gems cell
// by cell.
Array* UIGaming2::seachNearBrother(int row, int col) {
    if (!getDiamondByRowCol(row, col, false)) return nullptr;
    Array* group = Array::create();
    for (const board::Cell& c : board::findGroup(boardView(), row, col)) group->addObject(getDiamondByRowCol(c.row, c.col, false));
    return group;
}

// ============================================================================================
// 3. removal
// ============================================================================================

void UIGaming2::handleRemoveDiamond(Array* group, bool fromSkill) {
    if (!group) return;
    auto unhighlight = [&] {
        for (const RefPtr<Ref>& g : *m_selection) static_cast<Diamond*>(g.get())->setSelected(false);
    };
    if (m_skillTouched) {
        unhighlight();
        m_selection->removeAllObjects();
        if (group->empty()) {
            m_removingGroup->removeAllObjects();
            // A skill that caught no gem may still have dug ground, so the closing steps of a
            // removal have to run. Raising the count to 1 lets onRemoveDiamondFinished bring it
            // back to 0 and take the branch of the last gem: settle, refill, test for a scroll or
            // a win.
            m_removingCount += 1;
            onRemoveDiamondFinished(nullptr);
            return;
        }
    }
    // A copy, since the highlighted gem may be added to it further down and the caller's list
    // should not change. It stays filled after the gems have left the board, for the ground damage
    // and the slot charge that follow.
    m_removingGroup = Array::createWithArray(group);
    unhighlight();
    auto gemsOf = [](Array* list) {
        std::vector<board::GemAt> out;
        for (const RefPtr<Ref>& g : *list) {
            auto* gem = static_cast<Diamond*>(g.get());
            out.push_back({{gem->getRow(), gem->getCol()}, gem->getType()});
        }
        return out;
    };
    // The rules module sees only cells and colours and answers with one of three outcomes:
    // nothing, highlight the tapped gem, or remove. In the last case it also says whether the gem
    // highlighted earlier goes along.
    const board::SelectionOutcome outcome = board::applySelection(gemsOf(group), gemsOf(m_selection.get()), fromSkill);
    if (outcome.kind == board::SelectionOutcome::Nothing) return;
    if (outcome.kind == board::SelectionOutcome::Highlight) {
        auto* tapped = static_cast<Diamond*>(group->lastObject());
        m_selection->removeAllObjects();
        m_selection->addObject(tapped);
        m_removingGroup->removeAllObjects();
        tapped->setSelected(true);
        return;
    }
    if (outcome.withSelection) m_removingGroup->addObjectsFromArray(m_selection.get());
    // A stable copy: a removal may end within this loop only through actions, never directly.
    Array* removing = Array::createWithArray(m_removingGroup.get());
    for (const RefPtr<Ref>& g : *removing) removeDiamond(static_cast<Diamond*>(g.get()));
    // Runs before the first removal animation ends, so the multiplier it sets already applies to
    // the points of this very group. Skill releases neither raise nor break the combo.
    if (!fromSkill) checkDoubleHitTime(m_lastTouch);
    m_selection->removeAllObjects();
}

// Starts one gem's removal; the gem stays in the manager's list until the 0.13 second animation
// ends. Its resting cell is cleared at once, so no tap or blast can find it twice, while its
// virtual cell is kept: the ground damage and the charge's starting point are read from it
// afterwards.
void UIGaming2::removeDiamond(Diamond* gem) {
    endFall(gem);
    gem->setSelected(true);
    gem->setRowCol(-1, -1);
    gem->runAction(Sequence::create({ScaleTo::create(0.04f, 1.2f), ScaleTo::create(0.09f, 0),
                                     NodeCallBackAction::create(this, &UIGaming2::onRemoveDiamondFinished)}));
    m_removingCount += 1;
}

void UIGaming2::onRemoveDiamondFinished(Node* node) {
    m_removingCount -= 1;
    auto* gem = dynamic_cast<Diamond*>(node);
    // Keeps the gem alive until it leaves the batch node below.
    RefPtr<Diamond> keep(gem);
    if (gem) {
        const int score = gem->getScore();
        m_gameData->setCurScore(roundrules::addToTotal(
            m_gameData->getCurScore(), static_cast<long long>(score) * (m_comboMultiplier == 0 ? 1 : m_comboMultiplier)));
        m_diamondManager->getArrDiamonds()->removeObject(gem);
    }
    if (m_removingCount == 0) {
        if (m_gameData->getCurScore() != 0) {
            m_gameData->setTotalScore(roundrules::addToTotal(m_gameData->getTotalScore(), m_gameData->getCurScore()));
            if (m_scoreLabel) {
                m_scoreLabel->setString(Tool::createString(m_gameData->getTotalScore()));
                fitScoreLabel();
            }
        }
        if (!m_skillTouched) {
            Audio::shared()->play(7);
            Array* removed = Array::createWithArray(m_removingGroup.get());
            for (const RefPtr<Ref>& g : *removed) {
                auto* d = static_cast<Diamond*>(g.get());
                damageNearTileLand(d->getVirtualRow(), d->getVirtualCol(), d->getDamage());
            }
            handleAirStorage();
        }
        updateDiamond();
        checkBottomTileLand();
        if (tutorialOn() && !TeachingTool::shared()->getTeachingPos()->empty()) onTeachingStepDone();
    }
    if (gem) gem->removeFromParent();
}

// ============================================================================================
// 4. falling
// ============================================================================================

void UIGaming2::runFall(Node* piece, const Vec2& target, float seconds, bool isSkill) {
    // A piece sent deeper on its way keeps one fall, now to its new cell: a second fall beside
    // the first landed it early while the first still ran, and a removal then ended that one
    // uncounted.
    if (Action* fall = piece->getActionByTag(kTagFall)) piece->stopAction(fall);
    else m_movingCount += 1;
    Action* fall = Sequence::create({MoveTo::create(seconds, target),
                                     NodeCallBackAction::create(this, isSkill ? &UIGaming2::onSkillDropFinished
                                                                              : &UIGaming2::onDiamondMoveFinished)});
    fall->setTag(kTagFall);
    piece->runAction(fall);
}

// For a piece taken off or removed in mid-fall. Stopping the action also stops its landing
// callback, which is where the moving count would have been lowered, so that is done here. A piece
// at rest has no such action and nothing changes.
void UIGaming2::endFall(Node* piece) {
    if (Action* fall = piece->getActionByTag(kTagFall)) {
        piece->stopAction(fall);
        m_movingCount -= 1;
    }
}

// Only heights matter, so the column passed on is a dummy. A gem two rows, or 120 points, above
// the cell it was last bound for gets twice kSecondsPerRow on top of the planned time; one at or
// below that cell gets nothing extra.
float UIGaming2::fallSeconds(const Node* piece, int fromRow, float planned) const {
    // A piece still above the cell it was bound for has that much farther to go at the same pace.
    const float above = piece->getPositionY() - mapPointOfCell(fromRow, 0).y;
    return planned + std::max(0.0f, above / kCell) * board::kSecondsPerRow;
}

// Lets everything above a hole drop and fills the top with new gems. One snapshot is taken before
// the first column, and each column's plan reads and changes that column alone, so the snapshot
// stays good for the next. It may run while gems are still falling, because plans go by virtual
// cells.
void UIGaming2::updateDiamond() {
    const board::BoardView view = boardView();
    for (int c = 0; c < m_cols; ++c) {
        const board::ColumnPlan plan = board::planColumn(view, c);
        // The steps have to be applied in the plan's order. Each piece is looked up by the cell it
        // still holds, so moving one onto a cell that another has not yet left would make the next
        // lookup find the wrong piece.
        for (const board::ColumnMove& m : plan.moves) {
            const Vec2 target = mapPointOfCell(m.toRow, c);
            switch (m.kind) {
            case board::ColumnMove::Gem:
                if (Diamond* gem = gemByVirtualCell(m.fromRow, c)) {
                    const float seconds = fallSeconds(gem, m.fromRow, m.duration);
                    // The new virtual cell counts at once, so the next plan sees the gem where it
                    // will land. The resting cell stays (-1, -1) until the landing, which keeps
                    // taps, blasts and groups away from it.
                    gem->setVirtualRowCol(m.toRow, c);
                    gem->setRowCol(-1, -1);
                    runFall(gem, Vec2(gem->getPositionX(), target.y), seconds, false);
                }
                break;
            case board::ColumnMove::Skill:
                if (Skill* skill = getActivateSkillByRowCol(m.fromRow, c, true)) {
                    const float seconds = fallSeconds(skill, m.fromRow, m.duration);
                    skill->setVirtualRowCol(m.toRow, c);
                    skill->setRowCol(-1, -1);
                    runFall(skill, Vec2(skill->getPositionX(), target.y), seconds, true);
                }
                break;
            case board::ColumnMove::Ground:
            case board::ColumnMove::GroundWithTile: {
                // Read before the old cell is cleared, so that the ground arrives with the same
                // tile picture it had.
                const uint32_t gid = uint32_t(tileGid(m.fromRow, c));
                if (m.kind == board::ColumnMove::GroundWithTile) {
                    if (SpecialTile* tile = getSpecialTileByRowCol(m.fromRow, c)) {
                        // Ground moves in one step, without a fall, so both cells of the piece on
                        // it are set together and it is never counted as moving.
                        tile->setRowCol(m.toRow, c);
                        tile->setVirtualRowCol(m.toRow, c);
                        // Moved by whole rows, so a piece larger than its cell keeps its place on it.
                        tile->setPositionY(tile->getPositionY() - kCell * float(m.toRow - m.fromRow));
                    }
                    dust(m.toRow, c);
                }
                setTileGid(m.fromRow, c, 0);
                setTileGid(m.toRow, c, gid);
                break;
            }
            }
        }
        // New gems start in rows above the column and fall to the cells the plan left open. A
        // column with nothing to refill also skips the reseeding of the random stream.
        if (plan.refill.empty()) continue;
        reseedFromClock();
        for (const board::NewGem& n : plan.refill) {
            const Vec2 start = mapPointOfCell(n.startRow, c);
            const Vec2 end = mapPointOfCell(n.row, c);
            Diamond* gem = m_diamondManager->addDiamond(n.row, c, randomColour(), start, end);
            if (!gem) continue;
            runFall(gem, end, n.duration, false);
            m_diamondBatch->addChild(gem);
        }
    }
}

// Ends a gem's fall. Taking over the virtual cell as the resting cell is what makes the gem
// tappable again. The moving count drops only here at the end, so the short extra move for a gem
// that stopped off its cell still counts as the same fall.
void UIGaming2::onDiamondMoveFinished(Node* node) {
    auto* gem = static_cast<Diamond*>(node);
    // The centre height of the bound cell, cut to a whole number: on a map 780 high, row 12 gives
    // 780 - 720 - 30 = 30.
    const float target = float(int(m_mapSize.height - kCell * float(gem->getVirtualRow()) - 30));
    if (gem->getPositionY() != target) {
        // Short of its cell: the rest of the way, still the same fall, then land.
        Action* rest = Sequence::create({MoveTo::create(0.04f, Vec2(gem->getPositionX(), target)),
                                         NodeCallBackAction::create(this, &UIGaming2::onDiamondMoveFinished)});
        rest->setTag(kTagFall);
        gem->runAction(rest);
        return;
    }
    gem->setRowCol(gem->getVirtualRow(), gem->getVirtualCol());
    m_movingCount -= 1;
}

// The landing of an activated skill. Once it has its resting cell back, a tap can release it, a
// waiting triple bomb can go on and the end of the round can fire it.
void UIGaming2::onSkillDropFinished(Node* node) {
    auto* skill = static_cast<Skill*>(node);
    m_movingCount -= 1;
    skill->setRowCol(skill->getVirtualRow(), skill->getVirtualCol());
}

// ============================================================================================
// 5. digging
// ============================================================================================

void UIGaming2::damageNearTileLand(int row, int col, int damage) {
    // The target list is complete before the first cell is hit, so ground opened by one hit does
    // not change which other cells this gem damages.
    for (const board::Cell& c : board::damageTargets(boardView(), row, col)) handleTileLand(c.row, c.col, damage);
}

bool UIGaming2::isDiamondArriveBottom(int row, int col) const { return board::damageStopsAbove(boardView(), row, col); }

// Hits one ground cell and says whether a laser beam has to stop there. Open cells and cells
// outside the map return false. Plain ground goes with a single hit whatever the damage and does
// not stop the beam; a special piece decides both for itself in handleSpecialTile.
bool UIGaming2::handleTileLand(int row, int col, int damage) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols || tileGid(row, col) <= 0) return false;
    SpecialTile* piece = nullptr;
    // Stars are tried first because they can cover several cells but are filed under only one. The
    // lookup by cell would miss the others, and the ground beneath the star would be dug as plain
    // ground.
    for (const RefPtr<Ref>& s : *m_starTiles) {
        auto* star = static_cast<SpecialTile*>(s.get());
        if (isBigSpecialTile(row, col, star)) {
            piece = star;
            break;
        }
    }
    if (!piece) piece = getSpecialTileByRowCol(row, col);
    if (piece) return handleSpecialTile(piece, damage);
    setTileGid(row, col, 0);
    dust(row, col);
    return false;
}

bool UIGaming2::isLastLineDigOut(int row) const { return board::isRowDugOut(boardView(), row); }

void UIGaming2::checkBottomTileLand() {
    // The row tested for being dug out. When it lies outside the map there is nothing to scroll to
    // or win, and the borders stay as they are.
    const int a = m_mapLayerUpRow + board::kBottomPlayable;
    if (a < 0 || a >= m_rows) return;
    removeMapBorder();
    initMapBorder();
    // A scroll only starts the map's movement; the rows are cleared when it ends. A win sets the
    // status alone: update() sees it on a later frame, fires the skills still on the board and
    // then closes the round.
    switch (board::digProgress(boardView())) {
    case board::DigProgress::None: break;
    case board::DigProgress::Scroll: mapMoveUp(); break;
    case board::DigProgress::Won:
        if (m_pauseButton) m_pauseButton->setEnable(false);
        // Dug out by the removal the time-up waited for: passed, and no time-up follows.
        m_timeUpPending = false;
        m_gameData->setPassStatus(1);
        break;
    }
}

// Raises the map by two rows. The target is worked out before the row offset changes: with the
// offset at 4 the upper edge goes to the screen height plus 240 plus 120, which is 60 times the
// new offset of 6. Cells keep their row numbers; only the offset of the visible band moves on.
void UIGaming2::mapMoveUp() {
    Audio::shared()->play(13);
    m_tileMap->runAction(Sequence::create(
        {MoveTo::create(1.0f, Vec2(0, m_winSize.height + kCell * float(m_mapLayerUpRow) + 120)),
         CallBackAction::create(this, &UIGaming2::onMapMoveFinished)}));
    m_mapLayerUpRow += 2;
    m_mapMoving = true;
    // The combo label hides itself after a delay, and that delay should not run out while the
    // player cannot tap.
    pauseComboLabel();
}

void UIGaming2::onMapMoveFinished() {
    if (!m_initDiamond) {
        // The opening: the prompt pops, then the first gems fall.
        if (Sprite* ready = frameSprite("zi_zhunbei.png")) {
            ready->setPosition(m_winSize.width / 2, m_winSize.height / 2);
            ready->setScale(0.5f);
            addChild(ready, 3);
            ready->runAction(Sequence::create({ScaleTo::create(0.4f, 1.2f), ScaleTo::create(0.4f, 0.5f),
                                               FadeOut::create(0.2f),
                                               NodeCallBackAction::create(this, &UIGaming2::onPreparefinished)}));
        } else {
            onPreparefinished(nullptr);
        }
        m_mapMoving = false;
        resumeComboLabel();
        return;
    }
    // One gravity pass after both rows are cleared, not one per ground cell: the two give the same
    // board. Row u is empty (it was cleared by the scroll before, and nothing enters a row under
    // the top bar but by falling from above it), so nothing can fall into a cleared cell; and the
    // band was settled by the pass that followed the last removal, so a pass in between would
    // move nothing in the other columns either. The invariant check holds the first of these.
    const int u = m_mapLayerUpRow;
    for (int i = u + 1; i <= u + 2; ++i) {
        if (i < 0 || i >= m_rows) continue;
        for (int j = 0; j < m_cols; ++j) {
            if (tileGid(i, j) != 0) {
                if (SpecialTile* tile = getSpecialTileByRowCol(i, j)) removeSpecialTile(tile);
                setTileGid(i, j, 0);
            } else if (Skill* skill = getActivateSkillByRowCol(i, j, true)) {
                removeSpecialTile(skill);
            } else if (Diamond* gem = getDiamondByRowCol(i, j, false)) {
                m_diamondManager->getArrDiamonds()->removeObject(gem);
                if (m_selection->containsObject(gem)) m_selection->removeObject(gem);
                gem->runAction(Sequence::create(
                    {ScaleTo::create(0.1f, 0),
                     NodeCallBackAction::create(this, &UIGaming2::onFirstTwoRowScaleFinished)}));
            }
        }
    }
    if (m_depthLabel) m_depthLabel->setString(Tool::createString(labelNumber(m_depthLabel.get()) + 80));
    updateDepthToGo();
    updateDiamond();
    removeMapBorder();
    initMapBorder();
    m_mapMoving = false;
    m_comboLastHit += roundrules::kScrollComboPush;
    resumeComboLabel();
}

void UIGaming2::onFirstTwoRowScaleFinished(Node* gem) { gem->removeFromParent(); }

// ============================================================================================
// 6. special tiles
// ============================================================================================

SpecialTile* UIGaming2::getSpecialTileByRowCol(int row, int col) const {
    // Finds a piece by its resting cell, the first in the list if there are several. A skill in
    // the air rests at (-1, -1), which the bounds test refuses to search for, so it is not found
    // here.
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return nullptr;
    for (const RefPtr<Ref>& s : *m_specialTiles) {
        auto* tile = static_cast<SpecialTile*>(s.get());
        if (tile->getRow() == row && tile->getCol() == col) return tile;
    }
    return nullptr;
}

// A piece's row and column name its lower left cell, and it extends upwards and to the right. A
// star of 120 by 120 at row 9, column 3 covers rows 8 and 9 and columns 3 and 4. A size below 60
// covers no cell at all by this test.
bool UIGaming2::isBigSpecialTile(int row, int col, SpecialTile* tile) const {
    if (!tile) return false;
    return tile->getRow() - tile->getHeight() / 60 < row && row <= tile->getRow() && tile->getCol() <= col &&
           col < tile->getCol() + tile->getWidth() / 60;
}

// Takes a piece out of every list that may hold it, whatever its kind, so that the star and skill
// lists never name a piece missing from the list of special tiles. The reference held here keeps
// it alive until the last step; a caller that goes on using the piece needs one of its own.
void UIGaming2::removeSpecialTile(SpecialTile* tile) {
    RefPtr<SpecialTile> keep(tile);
    // A waking skill the scroll takes off may still be falling.
    endFall(tile);
    m_specialTiles->removeObject(tile);
    m_starTiles->removeObject(tile);
    m_activatedSkills->removeObject(tile);
    tile->removeFromParent();
}

void UIGaming2::showDimmer() {
    LayerColor* dim = LayerColor::create(RgbaColor{0, 0, 0, 160});
    addChild(dim, 3, kTagDimmer);
}

bool UIGaming2::handleSpecialTile(SpecialTile* tile, int damage) {
    RefPtr<SpecialTile> keep(tile);
    const int type = tile->getType();
    auto* skill = dynamic_cast<Skill*>(tile);
    const board::TileHit hit = board::hitSpecialTile(type, tile->getHP(), skill && skill->getActivate(), damage,
                                                     m_skillTouched, tile->getTileValue());
    const int row = tile->getRow(), col = tile->getCol();
    const Vec2 at = screenPointOfCell(row, col);
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    switch (type) {
    case board::kStone:
        if (tile->getHP() == board::kUnbreakableHp) break;
        tile->setHP(hit.hpAfter);
        if (hit.groundGoes) {
            setTileGid(row, col, 0);
            dust(row, col);
        }
        if (hit.tileGoes) removeSpecialTile(tile);
        else tile->setCurFrameIndex(board::frameForHp(hit.hpAfter));
        stoneChips(row, col);
        break;
    case board::kGold: {
        Audio::shared()->play(1);
        tile->setHP(hit.hpAfter);
        m_gameData->setTotalDigGold(roundrules::addToTotal(m_gameData->getTotalDigGold(), hit.goldPaid));
        if (hit.groundGoes) {
            setTileGid(row, col, 0);
            dust(row, col);
        }
        if (hit.tileGoes) removeSpecialTile(tile);
        else tile->setCurFrameIndex(board::frameForHp(hit.hpAfter));
        if (Sprite* coin = frameSprite("icon03_jinbis.png")) {
            coin->setPosition(at);
            addChild(coin, 3);
            const Vec2 to = m_goldIcon ? m_goldIcon->getPosition() : Vec2(250, m_winSize.height - 80);
            coin->runAction(Sequence::create({Spawn::create({MoveTo::create(0.5f, to), RotateBy::create(0.5f, 180)}),
                                              NodeCallBackAction::create(this, &UIGaming2::onGoldMoveFinished)}));
        }
        break;
    }
    case board::kSkillLock:
        if (!hit.activates || !skill) break;
        skill->setActivate(true);
        m_activatedSkills->addObject(skill);
        setTileGid(row, col, 0);
        dust(row, col);
        break;
    case board::kStar: {
        Audio::shared()->play(12);
        if (hit.groundGoes) {
            for (int r = row - tile->getHeight() / 60 + 1; r <= row; ++r)
                for (int c = col; c <= col + tile->getWidth() / 60 - 1; ++c)
                    if (r >= 0 && r < m_rows && c >= 0 && c < m_cols && r - m_mapLayerUpRow < board::kBandRows) {
                        setTileGid(r, c, 0);
                        dust(r, c);
                    }
        }
        m_isUpdateTime = true;
        m_starIndex += 1;
        // Only a round in play takes a bonus: a star dug by a removal that ends after the time ran
        // out, or by the releases at the round's end, must not turn that end back into play.
        if (m_gameData->getRemaindTime() > 0 && m_gameData->getPassStatus() == 0) {
            m_gameData->setPassStatus(5);
            pauseComboLabel();
        }
        showDimmer();
        if (Sprite* star = frameSprite("xingxing_02.png")) {
            star->setPosition(centre);
            // Its own outline: two stars dug by one blast land on two outlines.
            star->setTag(m_starIndex);
            addChild(star, 3);
            if (Sprite* light = frameSprite("guang_s.png")) {
                light->setPosition(star->getContentSize().width / 2, star->getContentSize().height / 2);
                star->addChild(light, -1);
                light->runAction(RepeatForever::create(RotateBy::create(3, 360)));
            }
            auto* outline = m_topBarStars->at<Node>(std::size_t(std::min(m_starIndex, 2)));
            const Vec2 to = outline ? outline->getPosition() : centre;
            star->setOpacity(0);
            star->runAction(Sequence::create({FadeIn::create(0.1f), Delay::create(1),
                                              Spawn::create({MoveTo::create(0.3f, to), ScaleTo::create(0.3f, 0.5f)}),
                                              NodeCallBackAction::create(this, &UIGaming2::onTimeMoveFinished)}));
        } else {
            onTimeMoveFinished(nullptr);
        }
        removeSpecialTile(tile);
        if (m_pauseButton) m_pauseButton->setEnable(false);
        break;
    }
    case board::kIron:
        if (!hit.groundGoes) break;
        setTileGid(row, col, 0);
        dust(row, col);
        removeSpecialTile(tile);
        stoneChips(row, col);
        break;
    case board::kFragment: {
        Audio::shared()->play(12);
        if (hit.groundGoes) {
            setTileGid(row, col, 0);
            dust(row, col);
        }
        m_gameData->setIsDigUnknowGoods(true);
        if (auto* find = dynamic_cast<Array*>(tile->getUserObject())) m_gameData->addUnknownGoodsData(find);
        removeSpecialTile(tile);
        showDimmer();
        if (Sprite* piece = frameSprite("dikuai_suipian02.png")) {
            piece->setPosition(centre);
            addChild(piece, 3);
            if (Sprite* light = frameSprite("guang02.png")) {
                light->setPosition(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
                piece->addChild(light, -1);
                light->runAction(RepeatForever::create(RotateBy::create(3, 360)));
            }
            const Vec2 to = m_findIcon ? m_findIcon->getPosition() : centre;
            piece->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(0, 50)),
                                               Spawn::create({MoveTo::create(0.3f, to), ScaleTo::create(0.3f, 0.4f)}),
                                               NodeCallBackAction::create(this, &UIGaming2::onDigGoodsMoveFinished)}));
        } else {
            onDigGoodsMoveFinished(nullptr);
        }
        break;
    }
    default: break;
    }
    return hit.stops;
}

void UIGaming2::onGoldMoveFinished(Node* coin) {
    createParticleWithType(4, coin->getPositionX(), coin->getPositionY());
    if (m_goldIcon) {
        // Several coins can arrive shortly after each other. Stopping the last pop and going back
        // to scale 1 keeps the icon from being left at a size in between.
        m_goldIcon->stopAllActions();
        m_goldIcon->setScale(1);
        popNode(m_goldIcon.get(), 1.2f, 0.2f);
    }
    if (m_goldLabel) m_goldLabel->setString(Tool::createString(m_gameData->getTotalDigGold()));
    coin->removeFromParent();
}

void UIGaming2::onTimeMoveFinished(Node* star) {
    const int index = star ? star->getTag() : m_starIndex;
    if (auto* outline = m_topBarStars->at<Sprite>(std::size_t(index))) {
        if (SpriteFrame* lit = Tool::getFrameByName("xingxing_s.png")) outline->setDisplayFrame(lit);
        popNode(outline, 1.2f, 0.1f);
    }
    if (star) star->removeFromParent();
    removeChildByTag(kTagDimmer);
    const int status = m_gameData->getPassStatus();
    if (status == 0 || status == 5) {
        createClock(roundrules::starBonusSeconds(isCompleteGoods(0)));
        return;
    }
    m_isUpdateTime = false;
    // The tutorial's steps hold the round with no bonus clock to give the pause button back.
    if (tutorialOn() && status == 4 && !m_timeUpPending && m_pauseButton) m_pauseButton->setEnable(true);
}

void UIGaming2::onDigGoodsMoveFinished(Node* node) {
    removeChildByTag(kTagDimmer);
    if (node) node->removeFromParent();
    // The number of finds lives in the label's text and is read back and raised by one; the finds
    // themselves are kept in the game data.
    if (m_findsLabel) m_findsLabel->setString(Tool::createString(labelNumber(m_findsLabel.get()) + 1));
    if (m_findIcon) {
        m_findIcon->stopAllActions();
        m_findIcon->setScale(1);
        m_findIcon->runAction(Sequence::create(
            {ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)}));
    }
}

void UIGaming2::popNode(Node* node, float scale, float seconds) {
    node->runAction(Sequence::create({ScaleTo::create(seconds, scale), ScaleTo::create(seconds, 1.0f)}));
}

// Shows the effect of the given type at a screen point and returns its particle systems, or null
// for a type not in the table, such as 5. Types with a cache key are built once, stay on the layer
// and are restarted at the new place, so two quick blasts share one set that jumps to the latest.
// The others remove themselves when finished.
Array* UIGaming2::createParticleWithType(int type, float x, float y) {
    struct Kind {
        std::vector<const char*> names;
        const char* cacheKey;  // nullptr: made fresh and gone when finished
    };
    static const std::map<int, Kind> kKinds = {
        {0, {{"bomb1", "bomb2", "bomb3"}, "eff_bombExplode"}},
        {1, {{"stone2"}, nullptr}},
        {2, {{"stone6"}, nullptr}},
        {3, {{"dustParticle"}, nullptr}},
        {4, {{"randomParticle"}, nullptr}},
        {6, {{"shizi_h_2", "shizi_h_1", "bomb3"}, "eff_horizon"}},
        {7, {{"shizi_v_2", "shizi_v_1", "bomb3"}, "eff_vertical"}},
        {8, {{"liuxing"}, nullptr}},
    };
    auto kind = kKinds.find(type);
    if (kind == kKinds.end()) return nullptr;
    const Kind& k = kind->second;
    if (k.cacheKey) {
        auto cached = m_particleCache.find(k.cacheKey);
        if (cached != m_particleCache.end()) {
            showParticleSystem(cached->second.get(), x, y);
            return cached->second.get();
        }
    }
    Array* systems = Array::create();
    Dictionary* definitions = m_gameData->getParticleDictionary();
    for (const char* name : k.names) {
        const Value* def = definitions && definitions->has(name) ? &definitions->valueForKey(name) : nullptr;
        ParticleQuad* system = ParticleQuad::create(def ? &def->asValueMap() : nullptr, name);
        if (!system) continue;
        // Effects are children of this layer and not of the map, so they take screen points; gems
        // and pieces take map points.
        system->setPosition(x, y);
        if (!k.cacheKey) system->setAutoRemoveOnFinish(true);
        addChild(system, 2);
        systems->addObject(system);
    }
    if (k.cacheKey) m_particleCache[k.cacheKey] = systems;
    return systems;
}

void UIGaming2::showParticleSystem(Array* systems, float x, float y) {
    if (!systems) return;
    for (const RefPtr<Ref>& s : *systems) {
        auto* system = static_cast<ParticleSystem*>(s.get());
        system->setPosition(x, y);
        system->resetSystem();
    }
}

void UIGaming2::dust(int row, int col) {
    const Vec2 at = screenPointOfCell(row, col);
    createParticleWithType(3, at.x, at.y);
}

void UIGaming2::stoneChips(int row, int col) {
    const Vec2 at = screenPointOfCell(row, col);
    // One of two chip effects, picked at random for each hit.
    createParticleWithType(randomIndex(2) == 0 ? 1 : 2, at.x, at.y);
}

// ============================================================================================
// 7. skills: charging the slots, dropping charged skills, releasing skills
// ============================================================================================

namespace {

constexpr int kTagTickVisual = 7001;  // the clock's slide of the bar and the label
constexpr int kTagBadgeNumber = 99;
constexpr float kBadgeDrop = 50;  // the combo badge's middle below its place at full size
constexpr int kTagClockFirst = 99, kTagClockLast = 105;  // the bonus clock's dimmer, face and text
constexpr float kTriBombGap = 0.3f;
constexpr float kBlastRetry = 0.02f;  // a blast waits this long for the removal in progress to end

// Reads a number from a list, with a fallback for a null list or an entry that is not there, so
// that callers need no test of their own.
int integerAt(Array* list, std::size_t i, int otherwise) {
    auto* value = list ? list->at<Integer>(i) : nullptr;
    return value ? value->getValue() : otherwise;
}

}  // namespace

// Sends the energy of a tapped group to a skill slot. All gems of the group add up, but the last
// gem alone decides which slot it goes to through its skill type. When no chosen skill matches,
// nothing is charged. The amount is booked only when the carrier arrives, in
// onParticleMoveFinished.
void UIGaming2::handleAirStorage() {
    if (m_removingGroup->empty()) return;
    int energy = 0;
    for (const RefPtr<Ref>& g : *m_removingGroup) energy += static_cast<Diamond*>(g.get())->getAirStoreValue();
    auto* last = static_cast<Diamond*>(m_removingGroup->lastObject());
    std::vector<int> slots;
    for (std::size_t i = 0; i < m_selSkillType->count(); ++i) slots.push_back(integerAt(m_selSkillType.get(), i, -1));
    const int slot = board::slotForSkillType(slots, last->getSkillType());
    auto* icon = slot < 0 ? nullptr : m_selSkill->at<Node>(std::size_t(3 * slot + 2));
    if (!icon) return;
    const Vec2 from = screenPointOfCell(last->getVirtualRow(), last->getVirtualCol());
    // The sparkle rides on a carrier of its own, so that the charge arrives even when the
    // sparkle is gone first.
    Node* carrier = Node::create();
    carrier->setPosition(from);
    addChild(carrier, 2);
    if (Array* systems = createParticleWithType(4, from.x, from.y)) {
        if (auto* sparkle = systems->at<ParticleSystem>(0)) {
            RefPtr<ParticleSystem> keep(sparkle);
            // Taken off the layer without cleanup, so the sparkle goes on emitting once it hangs
            // on the carrier, at the carrier's own origin.
            sparkle->removeFromParentAndCleanup(false);
            sparkle->setDuration(0.8f);
            sparkle->setPosition(0, 0);
            carrier->addChild(sparkle);
        }
    }
    Array* charge = Array::create();
    charge->addObject(Integer::create(slot));
    charge->addObject(Integer::create(energy));
    // The gem goes along because the capacity is read from it on arrival. The list also keeps it
    // alive, as by then it has long left the board.
    charge->addObject(last);
    carrier->setUserObject(charge);
    // The move and the delay take 0.8 seconds together, the duration given to the sparkle, so the
    // charge is booked as the sparkle ends.
    carrier->runAction(Sequence::create({MoveTo::create(0.5f, icon->getPosition()), Delay::create(0.3f),
                                         NodeCallBackAction::create(this, &UIGaming2::onParticleMoveFinished)}));
    // Counted because the end of the round has to wait for charges on their way; one of them may
    // fill a slot and yield another skill to fire.
    m_chargeFlights += 1;
}

// Books an arrived charge in its slot and slides the gauge to match. The count of flights is
// lowered before any early return, or the end of the round would wait forever. The carrier is held
// through its removal because its user object is read afterwards.
void UIGaming2::onParticleMoveFinished(Node* carrier) {
    RefPtr<Node> keep(carrier);
    m_chargeFlights -= 1;
    carrier->removeFromParent();
    auto* charge = dynamic_cast<Array*>(carrier->getUserObject());
    if (!charge) return;
    const int slot = integerAt(charge, 0, -1), energy = integerAt(charge, 1, 0);
    auto* gem = charge->at<Diamond>(2);
    auto* bar = slot < 0 ? nullptr : m_selSkill->at<Node>(std::size_t(3 * slot + 1));
    if (!gem || !bar) return;
    if (m_slotCharge.size() < std::size_t(slot + 1)) m_slotCharge.resize(std::size_t(slot + 1), 0);
    // The charge is counted apart from the gauge's picture: a gauge still sliding or emptying
    // when the next energy arrives would otherwise lose it.
    const int need = board::chargeNeed(gem->getMaxStoreValue(), isCompleteGoods(1), isCompleteGoods(9));
    const float fill = board::chargeFill(m_slotCharge[std::size_t(slot)], energy, need);
    const bool full = fill >= 1.0f;
    // A full slot goes back to 0, and energy beyond the need is not carried over.
    m_slotCharge[std::size_t(slot)] = full ? 0 : fill;
    if (full) {
        // The skill has no cell yet. It waits in the pending list until update() finds the board
        // still, and its tag remembers the slot, so that the trail can start at the right icon.
        Skill* skill = Skill::createWithType(-1, -1, 3, integerAt(m_selSkillType.get(), std::size_t(slot), 0));
        skill->setTag(slot);
        m_pendingSkills->addObject(skill);
    }
    const float shown = bar->getScaleX();
    bar->stopAllActions();
    // The slide lasts as many seconds as the fill changes: from 0.25 to 0.75 takes half a second.
    // A full gauge first slides to 1 and is then set back to empty by the callback.
    std::vector<TimedAction*> steps{ScaleTo::create(std::max(0.0f, std::abs(fill - shown)), full ? 1.0f : fill, 1.0f)};
    if (full) steps.push_back(NodeCallBackAction::create(this, &UIGaming2::onSkillStlotsMoveFinished));
    bar->runAction(Sequence::create(steps));
}

void UIGaming2::onSkillStlotsMoveFinished(Node* gaugeBar) { gaugeBar->setScaleX(0); }

// Puts each charged skill in the place of a random gem. update() calls it only while nothing falls
// or is being removed, so each gem in the list has a resting cell for the skill to take. The list
// is copied and emptied first because a skill that finds no gem is put back into it.
void UIGaming2::dropPendingSkills() {
    if (m_pendingSkills->empty()) return;
    Audio::shared()->play(17);
    Array* pending = Array::createWithArray(m_pendingSkills.get());
    m_pendingSkills->removeAllObjects();
    for (const RefPtr<Ref>& p : *pending) {
        auto* skill = static_cast<Skill*>(p.get());
        Array* gems = m_diamondManager->getArrDiamonds();
        if (gems->empty()) {
            // Nothing to land on: it waits for the next still board.
            m_pendingSkills->addObject(skill);
            continue;
        }
        // Each drop takes its gem out of the list before the next one is drawn, so two skills
        // cannot land on the same cell.
        dropSkillOnto(skill, gems->at<Diamond>(std::size_t(randomIndex(int(gems->count())))));
    }
}

// Replaces a resting gem with an activated skill. The skill takes over the gem's position and sets
// both of its cells at once, as it does not fall. The gem has to leave the node tree, the
// manager's list and the highlight; the skill has to join both the activated and the special tile
// lists, which other lookups rely on.
void UIGaming2::dropSkillOnto(Skill* skill, Diamond* target) {
    static const RgbaColorF kTrail[5] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}};
    RefPtr<Diamond> gem(target);
    skill->setScale(0.6f);
    skill->setOpacity(0);
    skill->runAction(Spawn::create({ScaleTo::create(0.25f, 1.0f), FadeIn::create(0.25f)}));
    skill->setPosition(gem->getPosition());
    skill->addSpriteFrameFromArray(Tool::getFrameForTypeOfSpecialTile(3, skill->getSkillType()));
    skill->setActivate(true);
    skill->setRowCol(gem->getRow(), gem->getCol());
    skill->setVirtualRowCol(gem->getRow(), gem->getCol());
    endFall(gem.get());
    gem->removeFromParent();
    m_diamondManager->getArrDiamonds()->removeObject(gem.get());
    if (m_selection->containsObject(gem.get())) m_selection->removeObject(gem.get());
    m_activatedSkills->addObject(skill);
    m_tileMap->addChild(skill, 2);
    m_specialTiles->addObject(skill);
    auto* icon = skill->getTag() >= 0 ? m_selSkill->at<Node>(std::size_t(3 * skill->getTag() + 2)) : nullptr;
    const Vec2 start = icon ? icon->getPosition() : screenPointOfCell(skill->getRow(), skill->getCol());
    if (Array* trail = createParticleWithType(8, start.x, start.y))
        if (auto* streak = trail->at<ParticleSystem>(0)) {
            const int type = skill->getSkillType();
            // The table holds colours for types 0 to 4; a skill of another type keeps the trail's
            // own colour.
            if (type >= 0 && type < 5) streak->setStartColor(kTrail[type]);
            streak->runAction(MoveTo::create(0.2f, screenPointOfCell(skill->getRow(), skill->getCol())));
        }
}

void UIGaming2::rebuildBorders() {
    removeMapBorder();
    initMapBorder();
}

void UIGaming2::removeReleasedSkill(Skill* skill) {
    removeSpecialTile(skill);
    rebuildBorders();
}

// Fires a skill and returns the gems it catches, which the caller passes to handleRemoveDiamond.
// Ground is hit right here. An empty list is a valid result and still makes the board settle,
// whereas null means the release was refused. Except for the triple bomb, the skill is off the
// board before this returns, so its own cell is open when the columns settle.
Array* UIGaming2::handleSkillRelease(Skill* skill) {
    RefPtr<Skill> keep(skill);
    Array* result = Array::create();
    const int r = skill->getRow(), c = skill->getCol();
    const Vec2 at = screenPointOfCell(r, c);
    switch (skill->getSkillType()) {
    case board::kRecolour: {
        Audio::shared()->play(6);
        reseedFromClock();
        const int colour = randomColour();
        for (const board::RecolourCell& cell : board::recolourCells(boardView(), {r, c})) {
            if (!cell.newGem) {
                // Looked up by virtual cell, so a gem still falling towards one of these cells
                // changes colour as well.
                if (Diamond* gem = gemByVirtualCell(cell.cell.row, cell.cell.col)) gem->setType(colour);
                continue;
            }
            Diamond* gem = Diamond::createWithType(colour, cell.cell.row, cell.cell.col,
                                                   Tool::getFrameForDiamondType(colour, false),
                                                   Tool::getFrameForDiamondType(colour, true));
            if (!gem) continue;
            // A gem made for an empty cell is at rest from the start; it has no fall whose landing
            // would set the resting cell.
            gem->setRowCol(cell.cell.row, cell.cell.col);
            gem->setPosition(mapPointOfCell(cell.cell.row, cell.cell.col));
            m_diamondManager->getArrDiamonds()->addObject(gem);
            m_diamondBatch->addChild(gem);
        }
        // Gone before the band settles: a skill still standing in its own new gem's cell
        // would be planned to fall and then taken off the map mid-fall.
        removeReleasedSkill(skill);
        updateDiamond();
        // Recolouring removes nothing, and the empty list lets the removal chain run with no gems.
        return result;
    }
    case board::kLaserV:
        Audio::shared()->play(4);
        result = releaseSkillLaser_V(skill);
        createParticleWithType(7, at.x, at.y);
        break;
    case board::kLaserH:
        Audio::shared()->play(4);
        result = releaseSkillLaser_H(skill);
        createParticleWithType(6, at.x, at.y);
        break;
    case board::kTripleBomb:
        if (m_triBombCount != 0) return nullptr;
        m_triBombCount = board::kTripleBombBlasts;
        // The blasts are run by a timer and not from here. The empty list returned only makes the
        // board settle once, and the bomb stays on the map until its last blast.
        runAction(NodeDataCallBackAction::create(this, &UIGaming2::onTriBombTimer, skill));
        return result;
    case board::kCrossLaser:
        Audio::shared()->play(3);
        result = releaseSkillLaser_H(skill);
        // The vertical beam takes its own snapshot of the board after the horizontal one has done
        // its digging.
        result->addObjectsFromArray(releaseSkillLaser_V(skill));
        createParticleWithType(6, at.x, at.y);
        createParticleWithType(7, at.x, at.y);
        break;
    case board::kBomb:
        result = releaseSkillBomb(skill);
        createParticleWithType(0, at.x, at.y);
        break;
    default: break;
    }
    removeReleasedSkill(skill);
    return result;
}

Array* UIGaming2::releaseSkillLaser_H(Skill* skill) { return releaseSkillLaser(skill, board::Axis::Horizontal); }

Array* UIGaming2::releaseSkillLaser_V(Skill* skill) { return releaseSkillLaser(skill, board::Axis::Vertical); }

// Gems in the beam go with the removal; ground in it is hit, and what the hit leaves standing
// ends the beam on that side.
Array* UIGaming2::releaseSkillLaser(Skill* skill, board::Axis axis) {
    return releaseSkillReach(skill, {skill->getRow(), skill->getCol()},
                             axis == board::Axis::Horizontal ? board::kLaserH : board::kLaserV);
}

Array* UIGaming2::releaseSkillBomb(Skill* skill) {
    Audio::shared()->play(5);
    // Where the skill is bound: a triple bomb may still be settling into a hole its last blast made.
    return releaseSkillReach(skill, {skill->getVirtualRow(), skill->getVirtualCol()}, board::kBomb);
}

// The cells a skill reaches are the board rules' own, read off the board as it stands before
// the release: one hit never changes what another cell of the same release holds.
Array* UIGaming2::releaseSkillReach(Skill* skill, board::Cell from, int reachType) {
    Array* result = Array::create();
    const board::SkillReach reach = board::reachOf(boardView(), from, reachType, skill->getDamage());
    for (const board::Cell& cell : reach.gems)
        if (Diamond* gem = getDiamondByRowCol(cell.row, cell.col, false)) result->addObject(gem);
    for (const board::Cell& cell : reach.hits) handleTileLand(cell.row, cell.col, skill->getDamage());
    return result;
}

void UIGaming2::onTriBombTimer(Node*, Ref* data) {
    auto* skill = static_cast<Skill*>(data);
    // A count of 0 means the blasts are over or were called off, and a timer still running has
    // nothing more to do.
    if (m_triBombCount == 0) return;
    if (!m_activatedSkills->containsObject(skill)) {
        // The scroll took the bomb off the board between two blasts.
        m_triBombCount = 0;
        return;
    }
    // A blast waits for the removal in progress (a tap between blasts) and for the bomb to land,
    // so that no removal's points or ground damage are lost and the last blast never takes the
    // bomb off the map mid-fall; and for the scroll, whose band a blast's digging would move again.
    const bool falling = skill->getRow() != skill->getVirtualRow() || skill->getCol() != skill->getVirtualCol();
    if (m_removingCount > 0 || falling || m_mapMoving) {
        runAction(Sequence::create({Delay::create(kBlastRetry),
                                    NodeDataCallBackAction::create(this, &UIGaming2::onTriBombTimer, skill)}));
        return;
    }
    // The first blast comes as soon as the board allows it; each further one is set to follow 0.3
    // seconds after the one before, until the count is used up.
    onReleaseSkillTriBomb(skill);
    if (m_triBombCount > 0)
        runAction(Sequence::create({Delay::create(kTriBombGap),
                                    NodeDataCallBackAction::create(this, &UIGaming2::onTriBombTimer, skill)}));
}

void UIGaming2::onReleaseSkillTriBomb(Skill* skill) {
    RefPtr<Skill> keep(skill);
    // Lowered before the blast, so that the last one sees 0 and takes the bomb off the map ahead
    // of the settling. After the earlier blasts the bomb is still a piece on the board and falls
    // along with the gems.
    m_triBombCount -= 1;
    // Each blast is a removal of its own and books its own points; leftovers from the one before
    // would be paid twice.
    m_gameData->setCurScore(0);
    Array* gems = releaseSkillBomb(skill);
    if (m_triBombCount < 1) {
        m_triBombCount = 0;
        removeSpecialTile(skill);
    }
    // A blast is a skill's removal whatever the last tap was.
    m_skillTouched = true;
    handleRemoveDiamond(gems, true);
    const Vec2 at = screenPointOfCell(skill->getVirtualRow(), skill->getVirtualCol());
    createParticleWithType(0, at.x, at.y);
    rebuildBorders();
}

Skill* UIGaming2::getActivateSkillByRowCol(int row, int col, bool byVirtual) const {
    // Works like the gem lookup: by virtual cell it also finds a skill still falling, by resting
    // cell only one that has landed and can be released.
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return nullptr;
    for (const RefPtr<Ref>& s : *m_activatedSkills) {
        auto* skill = static_cast<Skill*>(s.get());
        if (byVirtual ? (skill->getVirtualRow() == row && skill->getVirtualCol() == col)
                      : (skill->getRow() == row && skill->getCol() == col))
            return skill;
    }
    return nullptr;
}

// ============================================================================================
// 8. clock: the per-frame rules, the seconds, the time-up, the bonus clock
// ============================================================================================

bool UIGaming2::boardQuiet() const {
    // True when nothing under way can still dig ground, pay points or move the map. Falling gems
    // are left out on purpose, since they do none of these until the next move.
    return m_removingCount == 0 && m_triBombCount == 0 && !m_mapMoving && !m_isUpdateTime;
}

void UIGaming2::update(float dt) {
    if (m_roundOver || m_mapMoving || m_isUpdateTime) {
        endHint();
        return;
    }
    if (m_pauseWanted) m_pauseWanted = !openPause(false);
    runHint(dt);
    const int status = m_gameData->getPassStatus();
    const bool ending = status == 1 || status == 2 || status == 3;
    // Charged skills drop only while the round is played: one dropped after its end would add
    // score and dig, and could turn a round given up at time-up into a pass.
    if (m_movingCount == 0 && m_removingCount == 0 && (status == 0 || status == 5)) dropPendingSkills();
    if (status == 0) {
        runClock(dt);
    } else if (status == 4) {
        if (m_timeUpPending && boardQuiet()) {
            m_timeUpPending = false;
            ++m_timeUpRequests;
            askContainer(ContainerAsk::TimeUp);
        }
    } else if (ending) {
        runRoundEnd(dt);
    }
}

void UIGaming2::runClock(float dt) {
    // Seconds are counted in game time here rather than at the end of the label's slide, so a
    // long frame ends every second it holds (never more), and a pause or a scroll ends none.
    const roundrules::ClockStep step = roundrules::stepClock(m_tickTime, dt);
    for (int i = 0; i < step.seconds; ++i) {
        // A second is booked when the next one begins. updateTime starts the slide and marks the
        // second as in flight, and here it is taken off the time left.
        if (m_tickInFlight) onUpdateTimeMoveFinished();
        // Booking the second may have run the time out and changed the status, so the rest of a
        // long frame must not count any further.
        if (m_gameData->getPassStatus() != 0) {
            m_tickTime = 0;
            return;
        }
        updateTime();
    }
    m_tickTime = step.carry;
}

// The bar's slide runs on the progress picture and the label's on the label itself. Stopping by
// tag leaves other actions on them alone.
void UIGaming2::stopTickVisuals() {
    if (m_timeBar) m_timeBar->getProgressBg()->stopActionByTag(kTagTickVisual);
    if (m_remindTimeLabel) m_remindTimeLabel->stopActionByTag(kTagTickVisual);
}

// Starts the picture of one second: bar and label slide for a second to where they will stand
// after it. The time left does not change here but in onUpdateTimeMoveFinished. With 120 seconds
// left of 240 the bar heads for 119 * 100 / 240, about 49.6 percent.
void UIGaming2::updateTime() {
    stopTickVisuals();
    const int max = m_gameData->getMaxTime();
    // Where the bar stands once this second is off, from the time itself, so that a slide cut
    // short never leaves the bar drifting from the label.
    const float target = max > 0 ? std::max(0.0f, float(m_gameData->getRemaindTime() - 1) * 100.0f / float(max)) : 0;
    if (m_timeBar) {
        Action* slide = ProgressTo::create(1.0f, target);
        slide->setTag(kTagTickVisual);
        m_timeBar->runActionForProgress(slide);
    }
    if (m_remindTimeLabel && m_timeBar) {
        Action* move = MoveTo::create(1.0f, Vec2(target / 100 * m_timeBar->getContentSize().width + 42,
                                                 m_remindTimeLabel->getPositionY()));
        move->setTag(kTagTickVisual);
        m_remindTimeLabel->runAction(move);
    }
    m_tickInFlight = true;
    // Counting starts afresh when this is called at the end of a bonus clock. When runClock calls
    // it, the value is replaced right after by the remainder of the frame.
    m_tickTime = 0;
    // The end of the hold that a star put on the round: taps and update() work again from here.
    m_isUpdateTime = false;
}

void UIGaming2::onUpdateTimeMoveFinished() {
    m_tickInFlight = false;
    if (m_gameData->getPassStatus() != 0) return;
    m_gameData->setRemaindTime(m_gameData->getRemaindTime() - 1);
    if (m_remindTimeLabel) m_remindTimeLabel->setString(Tool::createStringTime(m_gameData->getRemaindTime()));
    if (m_gameData->getRemaindTime() < 1) timeRunsOut();
    else showLowTime();
}

void UIGaming2::setClockLook(bool urgent) {
    if (!m_remindTimeLabel) return;
    m_remindTimeLabel->stopActionByTag(kTagLowTimePulse);
    m_remindTimeLabel->setScale(1);
    m_remindTimeLabel->setColor(urgent ? kLowTimeColour : RgbColor::WHITE);
}

void UIGaming2::showLowTime() {
    if (!m_remindTimeLabel) return;
    const int left = m_gameData->getRemaindTime();
    setClockLook(left <= kLowTimeSeconds);
    if (left <= 0 || left > kLowTimeSeconds) return;
    // Near the bar's left end the pulse grows no further than keeps the plate on the screen.
    float grow = 1.1f;
    if (!m_remindTimeLabel->getChildren().empty()) {
        const float half = m_remindTimeLabel->getChildren().front()->getContentSize().width / 2;
        if (half > 0) grow = std::clamp((m_remindTimeLabel->getPositionX() - 2) / half, 1.0f, grow);
    }
    Action* pulse = Sequence::create({ScaleTo::create(0.12f, grow), ScaleTo::create(0.3f, 1.0f)});
    pulse->setTag(kTagLowTimePulse);
    m_remindTimeLabel->runAction(pulse);
    Audio::shared()->playClockTick();
}

void UIGaming2::timeRunsOut() {
    stopTickVisuals();
    if (m_timeBar) m_timeBar->setPercentage(0);
    if (m_remindTimeLabel) {
        m_remindTimeLabel->setString("0:00");
        setClockLook(true);
    }
    if (m_pauseButton) m_pauseButton->setEnable(false);
    m_gameData->setDigTimeStarNum(m_starIndex + 1);
    m_gameData->setPassStatus(4);
    // The time-up screen waits for a removal, blast, scroll or star flight under way: what it
    // digs still counts, and a level dug out by it ends as passed with no time-up at all.
    m_timeUpPending = true;
    if (boardQuiet()) update(0);
}

// Plays the clock face that announces extra seconds. The time left is raised here at once, while
// bar and label catch up in onClockMoveFinished when the hand has gone round. Tags run from 99 for
// the dimmer over 100 to 103 for the quarters and 104 for the pin to 105 for the text, which is
// the range cleared at the end.
void UIGaming2::createClock(int seconds) {
    Audio::shared()->play(11);
    // The second under way when the clock stopped is not counted: the clock resumes afresh.
    stopTickVisuals();
    m_tickInFlight = false;
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    addChild(LayerColor::create(RgbaColor{0, 0, 0, 160}), 3, kTagClockFirst);
    // One quarter picture is set four times around the centre, anchored at its corner and turned
    // by these angles.
    const float turns[4] = {0, 90, 270, 180};
    for (int i = 0; i < 4; ++i)
        if (Sprite* quarter = frameSprite("time_bg.png")) {
            quarter->setAnchorPoint(Vec2(1, 0));
            quarter->setPosition(centre);
            quarter->setRotation(turns[i]);
            addChild(quarter, 3, 100 + i);
        }
    if (Sprite* pin = frameSprite("time_zhizhen02.png")) {
        pin->setAnchorPoint(Vec2(0.5f, 0));
        pin->setPosition(centre);
        addChild(pin, 3, 104);
    }
    Node* hand = frameSprite("time_zhizhen.png");
    // The hand's turn carries the callback that goes on with the round, so an empty node takes its
    // place when the picture is missing.
    if (!hand) hand = Node::create();
    hand->setAnchorPoint(Vec2(0.2f, 0));
    hand->setPosition(centre);
    addChild(hand, 3);
    hand->runAction(Sequence::create(
        {RotateBy::create(1.0f, -360), NodeCallBackAction::create(this, &UIGaming2::onClockMoveFinished)}));
    if (Sprite* bonus = frameSprite(seconds == 20 ? "jia20s.png" : "jia15s.png")) {
        bonus->setPosition(centre.x + 80, centre.y);
        addChild(bonus, 3, kTagClockLast);
        bonus->runAction(Spawn::create({MoveBy::create(0.7f, Vec2(0, 50)),
                                        Sequence::create({ScaleTo::create(0.5f, 1.5f), ScaleTo::create(0.5f, 1.0f)})}));
    }
    m_gameData->setRemaindTime(m_gameData->getRemaindTime() + seconds);
}

void UIGaming2::onClockMoveFinished(Node* hand) {
    for (int tag = kTagClockFirst; tag <= kTagClockLast; ++tag) removeChildByTag(tag);
    if (hand) hand->removeFromParent();
    if (m_gameData->getPassStatus() == 5) {
        m_gameData->setPassStatus(0);
        resumeComboLabel();
        m_comboLastHit += roundrules::kClockComboPush;
    }
    stopTickVisuals();
    const int max = m_gameData->getMaxTime();
    const float percent = max > 0 ? float(m_gameData->getRemaindTime()) * 100.0f / float(max) : 0;
    if (m_timeBar) {
        Action* slide = ProgressTo::create(0.5f, percent);
        slide->setTag(kTagTickVisual);
        m_timeBar->runActionForProgress(slide);
    }
    if (m_remindTimeLabel) {
        m_remindTimeLabel->setString(Tool::createStringTime(m_gameData->getRemaindTime()));
        setClockLook(m_gameData->getRemaindTime() <= kLowTimeSeconds);
        const float width = m_timeBar ? m_timeBar->getContentSize().width : 0;
        // A second clock that ends in the same frame replaces this slide, so the clock restarts once.
        Action* move = Sequence::create({MoveTo::create(0.5f, Vec2(float(int(percent / 100 * width)) + 42,
                                                                    m_remindTimeLabel->getPositionY())),
                                         CallBackAction::create(this, &UIGaming2::updateTime)});
        move->setTag(kTagTickVisual);
        m_remindTimeLabel->runAction(move);
    } else {
        updateTime();
    }
    if (m_pauseButton && m_gameData->getPassStatus() == 0) m_pauseButton->setEnable(true);
}

// ============================================================================================
// 9. combo
// ============================================================================================

void UIGaming2::initDoubleHitData() {
    m_comboMultiplier = 0;
    m_comboLastHit = 0;
    m_comboLabel = digits("0", "zi_ljshuzi_13x19.png", 13, 19);
    if (m_comboLabel) {
        m_comboLabel->setAnchorPoint(Vec2(0, 0.5f));
        m_comboLabel->setVisible(false);
        m_comboLabel->setPosition(190, 720);
        addChild(m_comboLabel.get(), 2);
        if (Sprite* sign = frameSprite("zi_lianji_xs.png")) {
            sign->setPosition(-10, m_comboLabel->getContentSize().height / 2);
            m_comboLabel->addChild(sign);
        }
    }
    m_comboGlow = Sprite::create(Tool::getFullPath("jiaoxue/lianji_guang.png"));
    if (m_comboGlow) {
        m_comboGlow->setOpacity(0);
        m_comboGlow->setAnchorPoint(Vec2(0, 0));
        m_comboGlow->setPosition(0, 0);
        addChild(m_comboGlow.get(), 88);
    }
    m_comboBadge = frameSprite("zi_lianji_x.png");
    if (m_comboBadge) {
        m_comboBadge->setVisible(false);
        m_comboBadge->setPosition(130, 670);
        const Size badge = m_comboBadge->getContentSize();
        // It pops up from its place into the band below the top bar, so that the star slots
        // and the first skill stay in sight: its middle (where the word and the number hang)
        // kBadgeDrop points under its place.
        if (badge.height > 0) m_comboBadge->setAnchorPoint(Vec2(0.5f, 0.5f + kBadgeDrop / badge.height));
        addChild(m_comboBadge.get(), 89);
        if (Sprite* word = frameSprite("zi_lianji.png")) {
            word->setPosition(-word->getContentSize().width / 2, badge.height / 2);
            m_comboBadge->addChild(word);
        }
        if (DigitLabel* number = digits("0", "zi_ljshuzi_28x38.png", 28, 38)) {
            number->setAnchorPoint(Vec2(0, 0.5f));
            number->setPosition(badge.width + 10, badge.height / 2);
            m_comboBadge->addChild(number, 0, kTagBadgeNumber);
        }
    }
}

void UIGaming2::checkDoubleHitTime(const Vec2& point) {
    // Whole seconds, as the combo has always been judged.
    const double now = std::floor(Tool::millisecondNow2());
    const bool quick = now - m_comboLastHit < roundrules::kComboWindow;
    m_comboMultiplier = roundrules::nextComboMultiplier(m_comboMultiplier, m_comboLastHit, now);
    if (quick) updateDoubleHitData(point, m_comboMultiplier);
    if (m_comboGlow) {
        m_comboGlow->stopAllActions();
        // A flash: the 2 s fade loses most of its light in its first few tenths.
        m_comboGlow->runAction(Sequence::create({FadeIn::create(0.1f), EaseExponentialOut::create(FadeOut::create(2.0f))}));
    }
    m_comboLastHit = now;
}

void UIGaming2::updateDoubleHitData(const Vec2&, int count) {
    const std::string text = std::to_string(count);
    if (m_comboLabel) {
        m_comboLabel->setVisible(true);
        m_comboLabel->setString(text);
        // Also cancels the hiding left over from the last hit, which would otherwise take the new
        // number away too early. The badge below does the same.
        m_comboLabel->stopAllActions();
        m_comboLabel->runAction(Sequence::create(
            {Delay::create(1.9f), NodeCallBackAction::create(this, &UIGaming2::onDoubleHitActionFinished)}));
    }
    if (m_comboBadge) {
        m_comboBadge->setVisible(true);
        m_comboBadge->setScale(0.8f);
        m_comboBadge->stopAllActions();
        m_comboBadge->runAction(Sequence::create({ScaleTo::create(0.1f, 1.0f), Delay::create(0.5f),
                                                  ScaleTo::create(0.2f, 0),
                                                  NodeCallBackAction::create(this, &UIGaming2::onDoubleHitActionFinished)}));
        if (auto* number = dynamic_cast<DigitLabel*>(m_comboBadge->getChildByTag(kTagBadgeNumber))) number->setString(text);
    }
}

void UIGaming2::onDoubleHitActionFinished(Node* node) { node->setVisible(false); }

void UIGaming2::pauseComboLabel() {
    if (m_comboLabel) m_comboLabel->pauseSchedulerAndActions();
}

void UIGaming2::resumeComboLabel() {
    if (m_comboLabel) m_comboLabel->resumeSchedulerAndActions();
}

// ============================================================================================
// 10. round end and pause
// ============================================================================================

void UIGaming2::runRoundEnd(float dt) {
    m_timeUpPending = false;
    m_tickTime += dt;
    // One skill every 0.7 s, each on a still board: a skill that is falling has no cell to fire
    // from and a removal under way would lose its points. A charge still in flight lands first,
    // but what it charges is not dropped any more.
    const bool still = m_removingCount == 0 && m_triBombCount == 0 && m_movingCount == 0 && m_chargeFlights == 0;
    if (m_tickTime < roundrules::kEndReleaseSeconds || !still) return;
    m_tickTime = 0;
    m_pendingSkills->removeAllObjects();
    for (const RefPtr<Ref>& s : *m_activatedSkills) {
        auto* skill = static_cast<Skill*>(s.get());
        if (skill->getSkillType() == board::kRecolour) continue;
        m_skillTouched = true;
        m_gameData->setCurScore(0);
        handleRemoveDiamond(handleSkillRelease(skill), true);
        return;
    }
    finishRound();
}

void UIGaming2::finishRound() {
    m_roundOver = true;
    unscheduleUpdate();
    const int status = m_gameData->getPassStatus();
    {
        // The round's record and what its grade will pay land together: a program stopped
        // before the grade pays the round at its next start, and never twice.
        UserRecord::Batch batch;
        updateGameData();
        if (status == 3) m_gameData->setPassStatus(3);
        m_gameData->setDigTimeStarNum(m_starIndex + 1);
        m_gameData->recordRoundWinnings(
            roundrules::goldGain(m_gameData->getTotalScore(), m_gameData->getTotalDigGold()),
            roundrules::lightningReward(m_gameData->getDigTimeStarNum(), m_gameData->getPassStatus(),
                                        m_gameData->getCurPlace(), m_gameData->getCurLayer()));
    }
    // In the tutorial its closing dialog asks, once the player has read it.
    if (tutorialOn()) {
        m_awaitingEndDialog = true;
        showTeachingEndDialog();
    } else {
        onDialogPositivePressed(nullptr);
    }
}

void UIGaming2::updateGameData() {
    roundrules::recordRound(*m_gameData, m_gameData->getCurPlace(), m_gameData->getCurLayer(),
                       std::clamp(m_starIndex + 1, 0, 3), labelNumber(m_depthLabel.get()));
}

// Asks for the end screen that fits the final status. It is called directly by finishRound, or by
// the button of the tutorial's closing dialog. The request count lets checkRoundState notice a
// second call.
void UIGaming2::onDialogPositivePressed(Ref*) {
    switch (m_gameData->getPassStatus()) {
    case 1: ++m_resultRequests; askContainer(ContainerAsk::Pass); break;
    case 2: ++m_resultRequests; askContainer(ContainerAsk::PassAll); break;
    case 3: ++m_resultRequests; askContainer(ContainerAsk::Failed); break;
    default: break;
    }
}

void UIGaming2::onPausePressed(Ref*) { openPause(true); }

void UIGaming2::pauseForWindow() {
    // A round that is moving pauses once it comes to rest (the per-frame rules try again).
    m_pauseWanted = !openPause(false);
}

bool UIGaming2::openPause(bool byButton) {
    if (m_roundOver || getChildByTag(UIPause::kTag)) return true;
    const int status = m_gameData->getPassStatus();
    // Ending, or held by the time-up: nothing to pause, now or later. A tutorial step is held
    // too, and pauses like a round in play.
    if (status == 1 || status == 2 || status == 3 || (status == 4 && !tutorialOn())) return true;
    // A bonus clock, a removal, blast or scroll under way: what it does to the round (a star's
    // bonus, the level dug out) must not happen under the pause layer.
    if ((status != 0 && status != 4) || !boardQuiet()) return false;
    endHint();
    if (byButton) Audio::shared()->play(8);
    m_pausedByWindow = !byButton;
    m_statusBeforePause = m_gameData->getPassStatus();
    m_gameData->setPassStatus(4);
    if (m_timeBar) m_timeBar->getProgressBg()->pauseSchedulerAndActions();
    if (m_remindTimeLabel) m_remindTimeLabel->pauseSchedulerAndActions();
    if (UIPause* pause = UIPause::create()) addChild(pause, 5, UIPause::kTag);
    return true;
}

void UIGaming2::endPause() {
    m_pausedByWindow = false;
    // Back to how the round stood: in play, or held by a tutorial step.
    if (m_gameData->getPassStatus() == 4) m_gameData->setPassStatus(m_statusBeforePause);
    if (m_timeBar) m_timeBar->getProgressBg()->resumeSchedulerAndActions();
    if (m_remindTimeLabel) m_remindTimeLabel->resumeSchedulerAndActions();
}

void UIGaming2::restartFromPause() { askContainer(ContainerAsk::Restart); }

// ============================================================================================
// keys and gamepads: the cursor cell plays the finger
// ============================================================================================

bool UIGaming2::cursorInPlay() const {
    if (!m_cursor || !isRunning() || m_roundOver) return false;
    // Only while the round fills the view, not while the game scene slides to or from it.
    const Vec2 origin = convertToWorldSpace(Vec2(0, 0));
    return std::abs(origin.x) < 1 && std::abs(origin.y) < 1;
}

board::Cell UIGaming2::cursorCell() const {
    if (!m_cursor) return board::Cell{};
    return board::Cell{m_mapLayerUpRow + m_cursor->getBandRow(), m_cursor->getCol()};
}

void UIGaming2::refreshCursor(Node*) {
    const board::Cell cell = cursorCell();
    m_cursor->setCell(cell);
    m_cursor->setPosition(screenPointOfCell(cell.row, cell.col));
    m_cursor->setVisible(cursorInPlay() && Director::shared()->getKeyFocus()->isKeysInUse());
}

bool UIGaming2::onInputAction(InputAction action) {
    if (!cursorInPlay()) return false;
    KeyFocus* keys = Director::shared()->getKeyFocus();
    auto tapCell = [&](const board::Cell& c) { keys->tapAt(convertToWorldSpace(screenPointOfCell(c.row, c.col))); };
    switch (action) {
    case InputAction::Up: m_cursor->move(-1, 0); break;
    case InputAction::Down: m_cursor->move(1, 0); break;
    case InputAction::Left: m_cursor->move(0, -1); break;
    case InputAction::Right: m_cursor->move(0, 1); break;
    case InputAction::Activate: tapCell(cursorCell()); break;
    case InputAction::Skill1:
    case InputAction::Skill2:
    case InputAction::Skill3: {
        const int slot = int(action) - int(InputAction::Skill1);
        for (const RefPtr<Ref>& entry : *m_activatedSkills) {
            auto* skill = static_cast<Skill*>(entry.get());
            const int band = skill->getRow() - m_mapLayerUpRow;
            // Only one a finger could reach: resting in the band on the screen.
            if (skill->getTag() != slot || !skill->getActivate() || band < BoardCursor::kFirstBandRow ||
                band > BoardCursor::kLastBandRow)
                continue;
            tapCell(board::Cell{skill->getRow(), skill->getCol()});
            break;
        }
        break;
    }
    case InputAction::Pause:
        if (m_pauseButton) {
            const Rect box = m_pauseButton->worldBoundingBox();
            keys->tapAt(Vec2(box.getMidX(), box.getMidY()));
        }
        break;
    default: return false;
    }
    refreshCursor(m_cursor.get());
    return true;
}

void UIGaming2::switchTutorialOff() { TeachingTool::shared()->setOpenModelOfTeaching(false); }

// Passes a request to the game scene, which must be this layer's direct parent.
void UIGaming2::askContainer(ContainerAsk what) {
    auto* scene = dynamic_cast<UIGaming*>(getParent());
    if (!scene) {
        // Indexed by the value of the request, so the texts have to stay in the order of the
        // ContainerAsk values.
        static const char* const kWhat[] = {"time-up screen", "pass screen", "all-layers-passed screen",
                                            "failure screen", "restart at the skill choice"};
        // A playfield on its own (the playfield's tests) has no one to ask, and says so.
        engine::log("UIGaming2: no game scene to ask for the %s", kWhat[int(what)]);
        return;
    }
    switch (what) {
    case ContainerAsk::TimeUp: scene->showTimeIsUpLayer(); break;
    case ContainerAsk::Pass: scene->showGamePassLayer(); break;
    case ContainerAsk::PassAll: scene->showGamePassAllLayer(); break;
    case ContainerAsk::Failed: scene->showGameFailedLayer(); break;
    case ContainerAsk::Restart:
        scene->showSkillLayer();
        scene->gamingMoveUp();
        break;
    }
}

// Checks the counters and flags of clock, combo, skills and round end against each other. An empty
// result means no fault; otherwise there is one line for each, as it collects them all instead of
// stopping at the first. It changes nothing.
std::string UIGaming2::checkRoundState() const {
    std::string faults;
    auto fault = [&](const std::string& what) { faults += what + "\n"; };
    if (m_triBombCount < 0 || m_triBombCount > board::kTripleBombBlasts)
        fault("triple bomb count " + std::to_string(m_triBombCount));
    if (m_chargeFlights < 0) fault("charges in flight below zero");
    if (m_comboMultiplier < 0 || m_comboMultiplier > roundrules::kMaxCombo)
        fault("combo multiplier " + std::to_string(m_comboMultiplier));
    const int left = m_gameData->getRemaindTime();
    if (left < 0 || left > m_gameData->getMaxTime()) fault("time left " + std::to_string(left));
    if (m_tickTime < 0) fault("tick time below zero");
    if (m_timeUpPending && m_gameData->getPassStatus() != 4) fault("time-up waiting outside a halted round");
    if (m_resultRequests > 1) fault("end screen asked for " + std::to_string(m_resultRequests) + " times");
    if (m_roundOver && m_resultRequests == 0 && !m_awaitingEndDialog) fault("round over with no end screen");
    if (getChildByTag(UIPause::kTag) && m_gameData->getPassStatus() == 0) fault("pause layer up while in play");
    for (const RefPtr<Ref>& s : *m_pendingSkills)
        if (m_activatedSkills->containsObject(s.get())) fault("a charged skill both waiting and on the board");
    return faults;
}

bool UIGaming2::tutorialOn() const { return TeachingTool::shared()->isOpenModelOfTeaching(); }

// ============================================================================================
// 11. tutorial: the first level's round, led step by step (row of three, square of four,
// single then pair, the two lasers the pair woke, a free tap), the clock still until the end
// ============================================================================================

namespace {

constexpr int kTagBlink = 71;
constexpr int kTagHelpPop = 72;
constexpr int kTagHelpBox = 73;
constexpr int kTeachingRows = 4;
// Colour index into the round's colours for the lowest rows of each column (k = 0 the lowest
// open cell, -1 a random colour), and the step each gem belongs to (-1 none).
constexpr int kTeachingColour[8][kTeachingRows] = {
    {0, 1, -1, -1}, {-1, 0, -1, -1}, {1, 0, 0, -1}, {1, 2, 2, 1},
    {1, 2, 2, 0},   {0, 1, 1, -1},   {1, -1, -1, -1}, {0, 0, 1, -1}};
constexpr int kTeachingStep[8][kTeachingRows] = {
    {2, -1, -1, -1}, {-1, -1, -1, -1}, {0, -1, -1, -1}, {0, 1, 1, -1},
    {0, 1, 1, -1},   {-1, -1, -1, -1}, {-1, -1, -1, -1}, {2, 2, -1, -1}};
// Pieces each of the first three steps asks for.
constexpr std::size_t kTeachingStepSize[3] = {3, 4, 3};
// Where the two skills of steps 3 and 4 must rest when the pair has woken them.
constexpr board::Cell kTeachingSkills[2] = {{7, 1}, {7, 6}};
// The lowest open cell of each column that the fixed gems above are laid out from.
constexpr int kTeachingBottomRow[8] = {7, 6, 5, 5, 5, 5, 6, 7};
// Colour indices the fixed gems use: the round needs this many colours.
constexpr int kTeachingColours = 3;

const RgbColor kDimmed{100, 100, 100};
// The low point of a target gem's blink: a warm glow that stays brighter than the dimmed gems
// in every channel, so that the gems to tap never sink below the ones to leave.
const RgbColor kBlinkLow{255, 214, 150};

void blink(Node* gem) {
    gem->stopActionByTag(kTagBlink);
    if (auto* rgba = dynamic_cast<ColorOpacity*>(gem)) rgba->setColor(RgbColor::WHITE);
    Action* forever = RepeatForever::create(Sequence::create(
        {TintTo::create(0.7f, kBlinkLow.r, kBlinkLow.g, kBlinkLow.b), TintTo::create(0.7f, 255, 255, 255)}));
    forever->setTag(kTagBlink);
    gem->runAction(forever);
}

void showPlain(Node* gem, const RgbColor& colour) {
    gem->stopActionByTag(kTagBlink);
    if (auto* rgba = dynamic_cast<ColorOpacity*>(gem)) rgba->setColor(colour);
}

}  // namespace

std::string UIGaming2::tutorialBoardMisfit() const {
    auto cellText = [](int row, int col) { return "(" + std::to_string(row) + ", " + std::to_string(col) + ")"; };
    if (m_cols != 8) return std::to_string(m_cols) + " columns";
    for (int c = 0; c < m_cols; ++c) {
        const int bottom = kTeachingBottomRow[c];
        if (firstFillRow(c) != bottom)
            return "column " + std::to_string(c) + " ends on row " + std::to_string(firstFillRow(c)) + ", not " +
                   std::to_string(bottom);
        for (int k = 0; k < kTeachingRows && bottom - k >= 0; ++k)
            if (tileGid(bottom - k, c) != 0) return "ground at " + cellText(bottom - k, c);
    }
    for (const board::Cell& cell : kTeachingSkills) {
        SpecialTile* tile = getSpecialTileByRowCol(cell.row, cell.col);
        if (!tile || tile->getType() != board::kSkillLock) return "no skill buried at " + cellText(cell.row, cell.col);
    }
    Array* species = m_gameData->getDiamondSpecies();
    const int colours = species ? int(species->count()) : 0;
    if (colours < kTeachingColours) return std::to_string(colours) + " gem colours";
    return {};
}

// The opening of the guided round. It drops the fixed gems, sets up the help text and the two
// arrows, holds the clock with status 4 and finally checks that each of the first three steps
// found all its gems.
void UIGaming2::initTeachingDiamond() {
    for (int c = 0; c < m_cols; ++c)
        if (const int r = firstFillRow(c); r >= 0) initTeachingDiamond(r, c);
    m_initDiamond = true;

    if ((m_helpText = frameSprite("zi_help01.png"))) {
        if (Sprite* box = frameSprite("zi_help_kuang.png")) {
            box->setTag(kTagHelpBox);
            box->setPosition(m_helpText->getContentSize().width / 2, m_helpText->getContentSize().height / 2);
            m_helpText->addChild(box, -1);
        }
        m_helpText->setPosition(m_winSize.width / 2, m_winSize.height - 320);
        addChild(m_helpText.get(), 3);
    }
    for (int tag : {kTagArrowFirst, kTagArrowSecond}) {
        Sprite* arrow = frameSprite("jiantou.png");
        if (!arrow) continue;
        arrow->setAnchorPoint(Vec2(0.5f, 0));
        arrow->setTag(tag);
        if (Sprite* pointer = frameSprite("zhishi.png")) {
            pointer->setPosition(arrow->getContentSize().width / 2 - 5, arrow->getContentSize().height / 2);
            pointer->runAction(RepeatForever::create(
                Sequence::create({ScaleTo::create(1.0f, 1.5f), ScaleTo::create(1.0f, 1.0f)})));
            arrow->addChild(pointer, -1);
        }
        addChild(arrow, 3);
    }
    m_gameData->setPassStatus(4);
    updateHelp();
    // Both flags concern the third step, a single gem and then a pair: this one whether the arrow
    // still points at the single, the next one whether the single is still to be tapped.
    m_bIsShowLeft = true;
    m_bIsTouchLeft = true;

    // A map whose first level no longer holds the tutorial's board would leave a step that no
    // tap can finish: end the steps now and play on.
    Array* steps = TeachingTool::shared()->getTeachingPos();
    for (std::size_t i = 0; i < 3 && i < steps->count(); ++i)
        if (steps->at<Array>(i)->count() != kTeachingStepSize[i]) {
            engine::log("UIGaming2: tutorial step %zu finds %zu of its %zu gems on %s; the steps end here", i,
                        steps->at<Array>(i)->count(), kTeachingStepSize[i], m_mapFile.c_str());
            endTeachingSteps();
            return;
        }
}

void UIGaming2::initTeachingDiamond(int bottomRow, int col) {
    reseedFromClock();
    const float mh = m_mapSize.height;
    Array* species = m_gameData->getDiamondSpecies();
    const int colours = species ? int(species->count()) : 0;
    Array* steps = TeachingTool::shared()->getTeachingPos();
    for (int r = bottomRow; r >= 0; --r) {
        if (tileGid(r, col) != 0) continue;
        // Counts up from the column's lowest open cell, not from the bottom of the map, so the
        // tables fit wherever the ground begins.
        const int k = bottomRow - r;
        const int index = k < kTeachingRows && col < 8 ? kTeachingColour[col][k] : -1;
        const int step = k < kTeachingRows && col < 8 ? kTeachingStep[col][k] : -1;
        // A table entry beyond the number of colours this round uses falls back to a random
        // colour, as -1 does.
        const int colour = index >= 0 && index < colours ? species->at<Integer>(index)->getValue() : randomColour();
        const Vec2 start(60 * col + 30, mh + 480 - 60 * r + 30);
        const Vec2 end = mapPointOfCell(r, col);
        Diamond* gem = m_diamondManager->addDiamond(r, col, colour, start, end);
        if (!gem) continue;
        m_diamondBatch->addChild(gem);
        runFall(gem, end, (540.0f / 60) * 0.04f + float(bottomRow - r) * 0.04f, false);
        if (step == 0) blink(gem);
        else showPlain(gem, kDimmed);
        // Each gem joins the list of its step as it is made, in the order of the columns and
        // upwards within each.
        if (step >= 0 && std::size_t(step) < steps->count()) steps->at<Array>(step)->addObject(gem);
    }
}

// Sets arrows and text for the current step. It runs when a step begins and again on each
// permitted tap, which the third step uses: the first call shows the left arrow and clears the
// flag, the call after the single is tapped shows the right one. From the sixth step on, the
// arrows are removed for good.
void UIGaming2::updateHelp() {
    Node* first = getChildByTag(kTagArrowFirst);
    Node* second = getChildByTag(kTagArrowSecond);
    if (first) first->setVisible(true);
    if (second) second->setVisible(false);
    const int step = TeachingTool::shared()->getTeachingIndex();
    const char* text = "zi_help01.png";
    switch (step) {
        case 0:
            if (first) first->setPosition(210, 290);
            break;
        case 1:
            if (first) first->setPosition(240, 260);
            break;
        case 2:
            text = "zi_help02.png";
            if (first) {
                first->setPosition(30, 170);
                first->setVisible(m_bIsShowLeft);
            }
            m_bIsShowLeft = false;
            if (second) {
                second->setPosition(450, 200);
                second->setVisible(!first || !first->isVisible());
            }
            break;
        case 3:
        case 4:
            text = "zi_help03.png";
            if (first) first->setPosition(step == 3 ? 90 : 390, 170);
            break;
        default:
            text = "zi_help04.png";
            removeHelpArrows(this);
            break;
    }
    if (!m_helpText) return;
    if (SpriteFrame* frame = Tool::getFrameByName(text)) {
        m_helpText->setDisplayFrame(frame);
        // Each text has its own width; the box stays centred on it.
        if (Node* box = m_helpText->getChildByTag(kTagHelpBox))
            box->setPosition(m_helpText->getContentSize().width / 2, m_helpText->getContentSize().height / 2);
    }
    // A pop still running is left to finish, so quick calls do not start a second one on top of
    // it.
    if (m_helpText->getActionByTag(kTagHelpPop)) return;
    Action* pop = Sequence::create({ScaleTo::create(0.1f, 1.08f), ScaleTo::create(0.1f, 0.97f), ScaleTo::create(0.1f, 1.0f)});
    pop->setTag(kTagHelpPop);
    m_helpText->runAction(pop);
}

void UIGaming2::updateTeachingClickDiamondColor(Array* list) {
    for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) {
        auto* gem = static_cast<Diamond*>(g.get());
        if (list && list->containsObject(gem)) blink(gem);
        // A lit gem stays bright: it is half of the move being taught.
        else if (gem->getSelected()) showPlain(gem, RgbColor::WHITE);
        else showPlain(gem, kDimmed);
    }
}

// A tap during the steps counts only on a piece the current step asks for.
bool UIGaming2::teachingAllowsTap(int row, int col) {
    TeachingTool* teaching = TeachingTool::shared();
    Array* step = teaching->getTeachingPos()->at<Array>(0);
    if (step->empty()) {
        endTeachingSteps();
        return false;
    }
    const bool singleThenPair = teaching->getTeachingIndex() == 2;
    const std::size_t from = singleThenPair && !m_bIsTouchLeft ? 1 : 0;
    const std::size_t to = singleThenPair && m_bIsTouchLeft ? 1 : step->count();
    bool hit = false;
    for (std::size_t i = from; i < to && i < step->count(); ++i) {
        auto* piece = step->at<XNode>(i);
        if (piece->getRow() == row && piece->getCol() == col) hit = true;
    }
    if (!hit) return false;
    if (singleThenPair && m_bIsTouchLeft) {
        m_bIsTouchLeft = false;
        Array* pair = Array::createWithArray(step);
        pair->removeObjectAtIndex(0);
        updateTeachingClickDiamondColor(pair);
        // The single gem is about to light up as the move's first half: not dimmed with the rest.
        showPlain(step->at<Node>(0), RgbColor::WHITE);
    }
    updateHelp();
    return true;
}

std::optional<board::Cell> UIGaming2::teachingTapCell() const {
    // The cell a helper should tap next, or none when no steps are running. It follows the same
    // order as teachingAllowsTap but changes no state, so it can be asked repeatedly.
    if (!tutorialOn() || TeachingTool::shared()->getTeachingPos()->empty()) return std::nullopt;
    Array* step = TeachingTool::shared()->getTeachingPos()->at<Array>(0);
    // For the free tap any cell will do; this one lies in the first visible row, three below the
    // offset, in column 0.
    if (step->empty()) return board::Cell{std::max(m_mapLayerUpRow + 3, 0), 0};
    const bool pairNext = TeachingTool::shared()->getTeachingIndex() == 2 && !m_bIsTouchLeft;
    auto* piece = step->at<XNode>(pairNext && step->count() > 1 ? 1 : 0);
    if (!piece) return std::nullopt;
    return board::Cell{piece->getRow(), piece->getCol()};
}

// Moves on to the next step after a removal has ended. The list starts with three steps of gems;
// when these are used up, the two skills woken by the pair become a step each, followed by an
// empty one for the free tap.
void UIGaming2::onTeachingStepDone() {
    TeachingTool* teaching = TeachingTool::shared();
    Array* steps = teaching->getTeachingPos();
    steps->removeObjectAtIndex(0);
    teaching->setTeachingIndex(teaching->getTeachingIndex() + 1);
    updateHelp();
    if (steps->empty() && teaching->getTeachingIndex() == 3) {
        for (const board::Cell& cell : kTeachingSkills) {
            // Searched by virtual cell, because at this moment the skill may still be falling to
            // the place where it will be tapped.
            Skill* skill = getActivateSkillByRowCol(cell.row, cell.col, true);
            if (!skill) {
                // The map no longer wakes a skill there: rather than a step no tap can finish,
                // the steps end and the round plays on.
                engine::log("UIGaming2: tutorial step %d finds no activated skill at (%d, %d) on %s; the steps end here",
                            int(steps->count()) + 3, cell.row, cell.col, m_mapFile.c_str());
                endTeachingSteps();
                return;
            }
            Array* one = Array::create();
            one->addObject(skill);
            steps->addObject(one);
        }
        steps->addObject(Array::create());
    }
    if (steps->empty()) {
        for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) showPlain(static_cast<Node*>(g.get()), RgbColor::WHITE);
        return;
    }
    Array* next = steps->at<Array>(0);
    if (teaching->getTeachingIndex() == 2 && !next->empty()) {
        Array* first = Array::create();
        // The third step starts with its single gem, so only that one blinks at first.
        first->addObject(next->at<Ref>(0));
        updateTeachingClickDiamondColor(first);
    } else {
        updateTeachingClickDiamondColor(next);
    }
}

// The steps are over: every gem in its own colours, the help gone, and the clock runs.
void UIGaming2::endTeachingSteps() {
    TeachingTool::shared()->getTeachingPos()->removeAllObjects();
    for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) showPlain(static_cast<Node*>(g.get()), RgbColor::WHITE);
    if (m_helpText) {
        m_helpText->removeFromParent();
        m_helpText = nullptr;
    }
    removeHelpArrows(this);
    // From status 0 on, update() counts the seconds and taps are no longer limited to the steps'
    // pieces.
    m_gameData->setPassStatus(0);
}

void UIGaming2::showTeachingEndDialog() {
    Dialog* dialog = Dialog::create(this, &UIGaming2::onDialogPositivePressed, nullptr);
    if (dialog) {
        if (Sprite* text = frameSprite("zi_help05.png")) dialog->addNodeInCenter(text, Vec2(0, 50));
        if (dialog->getBtnNegative()) dialog->getBtnNegative()->setVisible(false);
        dialog->updateDialogBtns();
        addChild(dialog, 3);
    }
    // The guided round is over with its dialog, so later rounds start as ordinary ones.
    TeachingTool::shared()->setOpenModelOfTeaching(false);
}

// ============================================================================================
// 12. board view and checks
// ============================================================================================

int UIGaming2::tileGid(int row, int col) const {
    // Outside the map everything reads 0, the same as an open cell, so a caller for whom the
    // difference matters has to check the bounds itself.
    if (!m_mapBgLayer || row < 0 || row >= m_rows || col < 0 || col >= m_cols) return 0;
    return int(m_mapBgLayer->tileGIDAt(Vec2(float(col), float(row))));
}

void UIGaming2::setTileGid(int row, int col, uint32_t gid) {
    if (!m_mapBgLayer || row < 0 || row >= m_rows || col < 0 || col >= m_cols) return;
    m_mapBgLayer->setTileGID(gid, Vec2(float(col), float(row)));
}

// The centre of a cell in the map's own points, for gems and pieces. On a map 780 high, row 2,
// column 3 gives (210, 630). Negative rows work as well and lie above the map, where new gems
// start.
Vec2 UIGaming2::mapPointOfCell(int row, int col) const {
    return Vec2(kCell * float(col) + 30, m_mapSize.height - kCell * float(row) - 30);
}

// The centre of a cell on the screen, for effects on this layer. With a screen 960 high and the
// offset at 4, row 9 lies at 960 - (300 + 30) = 630. It holds for a map at rest: the offset jumps
// as a scroll begins, while the map takes a second to follow.
Vec2 UIGaming2::screenPointOfCell(int row, int col) const {
    return Vec2(kCell * float(col) + 30, m_winSize.height - (kCell * float(row - m_mapLayerUpRow) + 30));
}

void UIGaming2::reseedFromClock() {
    // Seconds + microseconds of "now", plus a draw from the running stream: without it two
    // reseeds at one instant (a virtual clock's frame, or columns refilled within a microsecond)
    // would repeat the same colours, and a headless run's seed would not decide its boards.
    const int64_t micros = Clock::nowMicroseconds();
    seedRandom(uint32_t(micros / 1000000 + micros % 1000000) + randomValue());
}

int UIGaming2::randomColour() {
    Array* species = m_gameData->getDiamondSpecies();
    const int n = species ? int(species->count()) : 0;
    if (n == 0) return 0;
    int i = int(randomFraction() * float(n));
    // Guards the end of the range, should the multiplication round up to the number of colours
    // itself.
    if (i >= n) i = 0;
    auto* colour = species->at<Integer>(std::size_t(i));
    return colour ? colour->getValue() : 0;
}

board::BoardView UIGaming2::boardView() const {
    board::BoardView view(m_rows, m_cols, m_mapLayerUpRow);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c) view.cell(r, c).ground = tileGid(r, c) != 0;
    for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) {
        auto* gem = static_cast<Diamond*>(g.get());
        if (view.inside(gem->getRow(), gem->getCol())) {
            board::BoardCell& cell = view.cell(gem->getRow(), gem->getCol());
            if (cell.gem < 0) cell.gem = gem->getType();
        }
        if (view.inside(gem->getVirtualRow(), gem->getVirtualCol()))
            view.cell(gem->getVirtualRow(), gem->getVirtualCol()).gemBound = true;
    }
    // Tiles by resting cell, the first of each cell as the lookups find it.
    for (int i = int(m_specialTiles->count()) - 1; i >= 0; --i) {
        auto* tile = m_specialTiles->at<SpecialTile>(std::size_t(i));
        if (!view.inside(tile->getRow(), tile->getCol())) continue;
        board::BoardCell& cell = view.cell(tile->getRow(), tile->getCol());
        cell.tile = tile->getType();
        cell.hp = tile->getHP();
    }
    for (const RefPtr<Ref>& s : *m_activatedSkills) {
        auto* skill = static_cast<Skill*>(s.get());
        if (view.inside(skill->getVirtualRow(), skill->getVirtualCol()))
            view.cell(skill->getVirtualRow(), skill->getVirtualCol()).skillBound = true;
    }
    // A big star is hit through every cell of its area (the lookups find it there too).
    for (const RefPtr<Ref>& s : *m_starTiles) {
        auto* star = static_cast<SpecialTile*>(s.get());
        for (int r = star->getRow() - star->getHeight() / 60 + 1; r <= star->getRow(); ++r)
            for (int c = star->getCol(); c < star->getCol() + star->getWidth() / 60; ++c)
                if (view.inside(r, c) && !(r == star->getRow() && c == star->getCol()) && view.at(r, c).ground)
                    view.cell(r, c).underStar = true;
    }
    return view;
}

std::string UIGaming2::checkInvariants() const {
    std::string faults;
    auto fault = [&](const std::string& what) { faults += what + "\n"; };
    const int u = m_mapLayerUpRow;
    auto cellText = [](int r, int c) { return "(" + std::to_string(r) + "," + std::to_string(c) + ")"; };
    std::set<std::pair<int, int>> resting, bound;
    for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) {
        auto* gem = static_cast<Diamond*>(g.get());
        const int vr = gem->getVirtualRow(), vc = gem->getVirtualCol();
        if (gem->getParent() != m_diamondBatch.get()) fault("gem for " + cellText(vr, vc) + " is not on the board");
        if (vr < u || vr >= u + board::kBandRows + board::kRowsBelowBand || vr < 0 || vr >= m_rows || vc < 0 ||
            vc >= m_cols)
            fault("gem bound for " + cellText(vr, vc) + " outside the band");
        else if (!m_mapMoving && vr < u + board::kFirstVisible)
            fault("gem bound for " + cellText(vr, vc) + " under the top bar");
        else if (tileGid(vr, vc) != 0)
            fault("gem bound for ground at " + cellText(vr, vc));
        if (!bound.insert({vr, vc}).second) fault("two gems bound for " + cellText(vr, vc));
        if (gem->getRow() != -1 || gem->getCol() != -1) {
            if (gem->getRow() != vr || gem->getCol() != vc)
                fault("gem resting at " + cellText(gem->getRow(), gem->getCol()) + " bound elsewhere");
            if (!resting.insert({gem->getRow(), gem->getCol()}).second)
                fault("two gems resting at " + cellText(gem->getRow(), gem->getCol()));
        }
        if (m_removingGroup->containsObject(gem) && m_removingCount == 0)
            fault("gem of a finished removal still on the board");
    }
    // Between scrolls the rows under the top bar stay empty: the scroll clears them, and gems are
    // laid and fall only below them.
    if (!m_mapMoving)
        for (int r = std::max(u, 0); r < std::min(u + board::kFirstVisible, m_rows); ++r)
            for (int c = 0; c < m_cols; ++c)
                if (tileGid(r, c) != 0) fault("ground under the top bar at " + cellText(r, c));
    if (m_movingCount < 0) fault("moving gems below zero");
    // The moving count is backed by pieces on the board that are on their way, none of them resting.
    int falling = 0;
    auto countFall = [&](const XNode* piece) {
        if (!piece->getActionByTag(kTagFall)) return;
        ++falling;
        if (piece->getRow() != -1 || piece->getCol() != -1)
            fault("piece resting at " + cellText(piece->getRow(), piece->getCol()) + " while it falls");
    };
    for (const RefPtr<Ref>& g : *m_diamondManager->getArrDiamonds()) countFall(static_cast<Diamond*>(g.get()));
    for (const RefPtr<Ref>& s : *m_activatedSkills) countFall(static_cast<Skill*>(s.get()));
    if (falling != m_movingCount)
        fault(std::to_string(m_movingCount) + " moving gems counted, " + std::to_string(falling) + " falling");
    if (m_removingCount < 0) fault("removing gems below zero");
    if (m_starIndex < -1) fault("star index " + std::to_string(m_starIndex));
    if (m_gameData->getTotalScore() < 0) fault("score below zero");
    if (m_gameData->getTotalDigGold() < 0) fault("dug gold below zero");
    if (m_selection->count() > 1) fault("more than one gem highlighted");
    for (const RefPtr<Ref>& g : *m_selection)
        if (!m_diamondManager->getArrDiamonds()->containsObject(g.get())) fault("highlighted gem not on the board");
    for (const RefPtr<Ref>& s : *m_specialTiles) {
        auto* tile = static_cast<SpecialTile*>(s.get());
        if (tile->getParent() != m_tileMap.get()) fault("special tile not on the map");
        auto* skill = dynamic_cast<Skill*>(tile);
        const bool active = skill && skill->getActivate();
        if (m_starTiles->containsObject(tile) != (tile->getType() == board::kStar))
            fault("star list disagrees at " + cellText(tile->getRow(), tile->getCol()));
        if (m_activatedSkills->containsObject(tile) != active)
            fault("activated-skill list disagrees at " + cellText(tile->getRow(), tile->getCol()));
    }
    for (Array* list : {m_starTiles.get(), m_activatedSkills.get()})
        for (const RefPtr<Ref>& s : *list)
            if (!m_specialTiles->containsObject(s.get())) fault("a listed piece is not among the special tiles");
    for (const RefPtr<Ref>& s : *m_activatedSkills) {
        auto* skill = static_cast<Skill*>(s.get());
        if (tileGid(skill->getVirtualRow(), skill->getVirtualCol()) != 0)
            fault("activated skill on ground at " + cellText(skill->getVirtualRow(), skill->getVirtualCol()));
    }
    faults += checkRoundState();
    return faults;
}

// ============================================================================================
// 13. guidance: the depth still to dig, the hint, the score's fit
// ============================================================================================

std::optional<int> UIGaming2::layerBottomDepth(int place, int layer) {
    std::string error;
    const std::optional<TileMapInfo> map = loadTmxFile(levelMapFile(place, layer), &error);
    const TileLayerInfo* ground = map ? map->layerNamed("background") : nullptr;
    if (!ground || ground->height < kMinRows) return std::nullopt;
    return board::kMetresPerScroll * board::scrollsToBottom(ground->height, -3);
}

void UIGaming2::updateDepthToGo() {
    const int scrolls = board::scrollsToBottom(m_rows, m_mapLayerUpRow);
    if (m_depthToGoLabel) {
        m_depthToGoLabel->setString(Tool::createString(board::kMetresPerScroll * scrolls));
        m_depthToGoLabel->setVisible(scrolls > 0);
        if (Node* word = m_depthToGoLabel->getChildByTag(kTagDepthToGoWord))
            word->setPosition(m_depthToGoLabel->getContentSize().width + 4, m_depthToGoLabel->getContentSize().height / 2);
    }
    if (m_bottomRowSign) m_bottomRowSign->setVisible(scrolls == 0);
}

void UIGaming2::fitScoreLabel() {
    // A long score shrinks to its room rather than run under the combo label beside it.
    const float width = m_scoreLabel->getContentSize().width;
    const float fit = width > kScoreRoom ? kScoreRoom / width : 1.0f;
    m_scoreLabel->runAction(Sequence::create({ScaleTo::create(0.2f, 1.3f * fit), ScaleTo::create(0.2f, fit)}));
}

void UIGaming2::runHint(float dt) {
    // Only in play, never during the tutorial's steps, and counted in game time.
    const bool inPlay = m_gameData->getPassStatus() == 0 &&
                        !(tutorialOn() && !TeachingTool::shared()->getTeachingPos()->empty());
    if (!inPlay) {
        endHint();
        return;
    }
    m_idleSeconds += dt;
    if (m_idleSeconds >= kHintAfterSeconds && !isHintShown() && boardQuiet() && m_movingCount == 0) showHint();
}

void UIGaming2::showHint() {
    autoplay::BoardSight sight;
    sight.view = boardView();
    sight.secondsLeft = m_gameData->getRemaindTime();
    if (m_selection->count() > 0)
        if (auto* gem = m_selection->at<Diamond>(0)) sight.selection = board::Cell{gem->getRow(), gem->getCol()};
    const std::optional<autoplay::Move> best = autoplay::LookAheadStrategy::bestRemoval(sight);
    // Nothing to show: the wait starts again rather than weighing the same board every frame.
    if (!best || best->removed.empty()) {
        m_idleSeconds = 0;
        return;
    }
    for (const board::Cell& c : best->removed) {
        Diamond* gem = getDiamondByRowCol(c.row, c.col, false);
        if (!gem) continue;
        m_hintCells.push_back(c);
        m_hintGems->addObject(gem);
        Action* pulse = RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.45f, 1.12f), ScaleTo::create(0.45f, 1.0f), Delay::create(0.3f)}));
        pulse->setTag(kTagHintPulse);
        gem->runAction(pulse);
    }
}

void UIGaming2::endHint() {
    if (m_hintCells.empty()) return;
    for (const RefPtr<Ref>& g : *m_hintGems) {
        auto* gem = static_cast<Diamond*>(g.get());
        gem->stopActionByTag(kTagHintPulse);
        gem->setScale(1);
    }
    m_hintGems->removeAllObjects();
    m_hintCells.clear();
}
