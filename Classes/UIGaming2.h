// UIGaming2: the playfield of one round. Owns the level map, every piece on it, the top bar and
// the rules of play. The rules that need no scene graph live in BoardRules; this class turns
// their answers into pieces, moves and effects. Sections of the source, in the order of a round:
// set-up, touch, removal, falling, digging, special tiles, skills, clock, combo, round end and
// pause, and the board view with its invariant check.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BoardRules.h"
#include "SkillRules.h"
#include "engine/base/Array.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class DigitLabel;
class SpriteBatchNode;
class TileLayer;
class TileMap;
class Sprite;
}  // namespace engine

class BoardCursor;
class Diamond;
class DiamondManager;
class GameData;
class ProgressBar;
class Skill;
class SpecialTile;
class SpriteButton;

class UIGaming2 : public engine::Layer {
public:
    static constexpr int kTagDimmer = 99;  // the full-screen dimmer behind a flying star or find

    // Nothing (and a log line naming the map and the fault) when the level map cannot be used.
    static UIGaming2* create();
    ~UIGaming2() override;

    virtual engine::TileMap* getTileMap() const { return m_tileMap.get(); }
    virtual void setTileMap(engine::TileMap* map);
    virtual engine::TileLayer* getMapBgLayer() const { return m_mapBgLayer.get(); }
    virtual void setMapBgLayer(engine::TileLayer* layer);
    virtual engine::Array* getTileObject() const { return m_tileObject.get(); }
    virtual void setTileObject(engine::Array* objects) { m_tileObject = objects; }
    virtual engine::Array* getSelSkill() const { return m_selSkill.get(); }
    virtual void setSelSkill(engine::Array* nodes) { m_selSkill = nodes; }
    // engine::Integer skill types chosen for the round, one per slot.
    virtual engine::Array* getSelSkillType() const { return m_selSkillType.get(); }
    virtual void setSelSkillType(engine::Array* types) { m_selSkillType = types; }
    virtual engine::DigitLabel* getRemindTimeLabel() const { return m_remindTimeLabel.get(); }
    virtual void setRemindTimeLabel(engine::DigitLabel* label);
    virtual int getMapLayerUpRow() const { return m_mapLayerUpRow; }
    virtual void setMapLayerUpRow(int row) { m_mapLayerUpRow = row; }
    virtual bool getInitDiamond() const { return m_initDiamond; }
    virtual void setInitDiamond(bool flag) { m_initDiamond = flag; }
    virtual bool getIsUpdateTime() const { return m_isUpdateTime; }
    virtual void setIsUpdateTime(bool flag) { m_isUpdateTime = flag; }
    bool init() override;

    void onEnter() override;

    // ---- set-up ----
    void initSpecialTile();
    void initMapBorder();
    void removeMapBorder();
    void initDiamondSpecies();
    void initDiamond();
    void initDiamond(int bottomRow, int col);
    void initSelSkill();
    void onPreparefinished(engine::Node* node);

    // ---- touch ----
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    Diamond* getDiamondByRowCol(int row, int col, bool byVirtual) const;
    engine::Array* seachNearBrother(int row, int col);

    // ---- removal ----
    void handleRemoveDiamond(engine::Array* group, bool fromSkill);
    void removeDiamond(Diamond* gem);
    void onRemoveDiamondFinished(engine::Node* gem);

    // ---- falling ----
    void updateDiamond();
    void onDiamondMoveFinished(engine::Node* gem);
    void onSkillDropFinished(engine::Node* skill);

    // ---- digging ----
    void damageNearTileLand(int row, int col, int damage);
    bool handleTileLand(int row, int col, int damage);
    bool isDiamondArriveBottom(int row, int col) const;
    void checkBottomTileLand();
    bool isLastLineDigOut(int row) const;
    void mapMoveUp();
    void onMapMoveFinished();
    void onFirstTwoRowScaleFinished(engine::Node* gem);

    // ---- special tiles ----
    bool handleSpecialTile(SpecialTile* tile, int damage);
    SpecialTile* getSpecialTileByRowCol(int row, int col) const;
    bool isBigSpecialTile(int row, int col, SpecialTile* tile) const;
    void onGoldMoveFinished(engine::Node* coin);
    void onTimeMoveFinished(engine::Node* star);
    void onDigGoodsMoveFinished(engine::Node* node);
    engine::Array* createParticleWithType(int type, float x, float y);
    void showParticleSystem(engine::Array* systems, float x, float y);

    // ---- skills ----
    // Charges the slot of the removed colour: the energy flies to its icon.
    void handleAirStorage();
    void onParticleMoveFinished(engine::Node* particle);
    void onSkillStlotsMoveFinished(engine::Node* gaugeBar);
    // Drops every charged skill onto a random gem (the per-frame rules call it on a still board).
    void dropPendingSkills();
    // One charged skill onto one gem: it takes the gem's cell, awake, and the gem goes.
    void dropSkillOnto(Skill* skill, Diamond* gem);
    // The gems a release removes (always a list); nothing for a triple bomb tapped while one counts.
    engine::Array* handleSkillRelease(Skill* skill);
    engine::Array* releaseSkillLaser_H(Skill* skill);
    engine::Array* releaseSkillLaser_V(Skill* skill);
    engine::Array* releaseSkillBomb(Skill* skill);
    // One blast of a triple bomb.
    void onReleaseSkillTriBomb(Skill* skill);
    Skill* getActivateSkillByRowCol(int row, int col, bool byVirtual) const;

    // ---- clock ----
    // The per-frame rules: skill drops, the clock's seconds, the time-up, the round's end.
    void update(float dt) override;
    // Starts one second of the clock (the bar and the label slide); onUpdateTimeMoveFinished
    // ends it, counting the second off.
    void updateTime();
    void onUpdateTimeMoveFinished();
    // The bonus clock: the seconds are added at once, the face turns for a second.
    void createClock(int seconds);
    void onClockMoveFinished(engine::Node* hand);

    // ---- combo ----
    void initDoubleHitData();
    void checkDoubleHitTime(const engine::Vec2& point);
    void updateDoubleHitData(const engine::Vec2& point, int count);
    void onDoubleHitActionFinished(engine::Node* node);

    // ---- round end and pause ----
    // Records the round's stars, depth and unlocks, and saves.
    void updateGameData();
    // Asks the game scene for the screen of the round's end, by PassStatus.
    void onDialogPositivePressed(engine::Ref* sender);
    void onPausePressed(engine::Ref* sender);
    // The window lost its focus or was minimised: the round pauses as the pause button would,
    // at once on a still board, else as soon as the board comes to rest (no click sound).
    void pauseForWindow();
    bool isPauseForWindowWaiting() const { return m_pauseWanted; }
    // The pause layer up was opened by the window, not by the pause button.
    bool isPausedByWindow() const { return m_pausedByWindow; }
    // The pause layer's continue and restart.
    void endPause();
    void restartFromPause();
    static void switchTutorialOff();

    // Round state, for tests and tools.
    int getComboMultiplier() const { return m_comboMultiplier; }
    double getComboLastHit() const { return m_comboLastHit; }
    int getTriBombCount() const { return m_triBombCount; }
    float getTickTime() const { return m_tickTime; }
    int getChargeFlights() const { return m_chargeFlights; }
    bool isTimeUpPending() const { return m_timeUpPending; }
    bool isRoundOver() const { return m_roundOver; }
    // How often this round asked the game scene for the time-up and for the end screen.
    int getTimeUpRequests() const { return m_timeUpRequests; }
    int getResultRequests() const { return m_resultRequests; }
    engine::DigitLabel* getComboLabel() const { return m_comboLabel.get(); }
    engine::Sprite* getComboBadge() const { return m_comboBadge.get(); }
    engine::Sprite* getComboGlow() const { return m_comboGlow.get(); }

    // ---- what the player needs to know ----
    // The clock's last seconds: its digits turn warm, pulse and tick.
    static constexpr int kLowTimeSeconds = 10;
    static constexpr engine::RgbColor kLowTimeColour{255, 214, 64};
    // A hint after this much play without a tap: the best removal pulses until the next touch.
    static constexpr float kHintAfterSeconds = 8;
    bool isHintShown() const { return !m_hintCells.empty(); }
    const std::vector<board::Cell>& getHintCells() const { return m_hintCells; }
    float getIdleSeconds() const { return m_idleSeconds; }
    // The metres still to dig to the layer's bottom, beside the divider; in the last band the
    // sign "Bottom row!" stands there instead.
    engine::DigitLabel* getDepthToGoLabel() const { return m_depthToGoLabel.get(); }
    engine::Sprite* getBottomRowSign() const { return m_bottomRowSign.get(); }
    // The depth the layer's bottom lies at (what the depth label reads once it is dug out), in
    // metres; nothing when its map cannot be read.
    static std::optional<int> layerBottomDepth(int place, int layer);

    // ---- tutorial ----
    static constexpr int kTagArrowFirst = 111, kTagArrowSecond = 112;
    // The first fill of the tutorial's round: fixed colours in the bottom rows, and the help.
    void initTeachingDiamond();
    // Why the map cannot hold the tutorial's steps (its bottom rows' open cells, the two buried
    // skills, the colours the steps use), or empty when it can.
    std::string tutorialBoardMisfit() const;
    void initTeachingDiamond(int bottomRow, int col);
    void updateHelp();
    // The gems in the list blink, every other gem is dimmed.
    void updateTeachingClickDiamondColor(engine::Array* list);
    // The end of the tutorial's round: the closing dialog, and the tutorial off for good. The
    // round's end calls it in place of the result screen while the tutorial is on.
    void showTeachingEndDialog();
    engine::Sprite* getHelpText() const { return m_helpText.get(); }
    // The cell the tutorial's current step takes next (any cell for the free tap); nothing when
    // no step is waiting.
    std::optional<board::Cell> teachingTapCell() const;

    // ---- keys and gamepads ----
    // While the round is in view the board plays the finger with its cursor: the directions
    // move it, Activate taps its cell, the skill keys tap their slot's activated skill and
    // Pause taps the pause button, each through the touch path.
    bool onInputAction(engine::InputAction action) override;
    bool hasOwnCursor() const override { return cursorInPlay(); }
    BoardCursor* getCursor() const { return m_cursor.get(); }
    // The map cell under the cursor.
    board::Cell cursorCell() const;

    // ---- board view and checks ----
    // The board as the rules see it: ground, resting gems, pieces, scroll position.
    board::BoardView boardView() const;
    // Empty when the playfield is consistent; otherwise what is wrong, one fault a line.
    std::string checkInvariants() const;

    // State the rules read, for tests, the autoplay and later issues.
    int getRows() const { return m_rows; }
    int getCols() const { return m_cols; }
    float getMapHeight() const { return m_mapSize.height; }
    int getMovingCount() const { return m_movingCount; }
    int getRemovingCount() const { return m_removingCount; }
    bool isMapMoving() const { return m_mapMoving; }
    bool isSkillTouched() const { return m_skillTouched; }
    int getStarIndex() const { return m_starIndex; }
    engine::Array* getSelection() const { return m_selection.get(); }
    engine::Array* getRemovingGroup() const { return m_removingGroup.get(); }
    engine::Array* getSpecialTiles() const { return m_specialTiles.get(); }
    engine::Array* getStarTiles() const { return m_starTiles.get(); }
    engine::Array* getActivatedSkills() const { return m_activatedSkills.get(); }
    engine::Array* getPendingSkills() const { return m_pendingSkills.get(); }
    engine::Array* getBorderSprites() const { return m_borderSprites.get(); }
    engine::SpriteBatchNode* getDiamondBatch() const { return m_diamondBatch.get(); }
    engine::DigitLabel* getScoreLabel() const { return m_scoreLabel.get(); }
    engine::DigitLabel* getGoldLabel() const { return m_goldLabel.get(); }
    engine::DigitLabel* getFindsLabel() const { return m_findsLabel.get(); }
    engine::DigitLabel* getDepthLabel() const { return m_depthLabel.get(); }
    SpriteButton* getPauseButton() const { return m_pauseButton.get(); }
    ProgressBar* getTimeBar() const { return m_timeBar.get(); }
    engine::Array* getTopBarStars() const { return m_topBarStars.get(); }
    // The level map's file for the current place and layer.
    static std::string levelMapFile(int place, int layer);
    // The screen (playfield) point of a cell's centre at the current scroll.
    engine::Vec2 screenPointOfCell(int row, int col) const;
    // The map point of a cell's centre.
    engine::Vec2 mapPointOfCell(int row, int col) const;

protected:
    UIGaming2() = default;

private:
    engine::Array* releaseSkillLaser(Skill* skill, board::Axis axis);
    engine::Array* releaseSkillReach(Skill* skill, board::Cell from, int reachType);
    bool cursorInPlay() const;
    void refreshCursor(engine::Node* cursor);
    bool initRound();
    bool loadLevelMap();
    void initTopBar();
    SpecialTile* makePiece(const engine::ValueMap& object, int index);
    int tileGid(int row, int col) const;
    void setTileGid(int row, int col, uint32_t gid);
    void reseedFromClock();
    int randomColour();
    void dust(int row, int col);
    void stoneChips(int row, int col);
    void removeSpecialTile(SpecialTile* tile);
    Diamond* gemByVirtualCell(int row, int col) const;
    void runFall(engine::Node* piece, const engine::Vec2& target, float seconds, bool isSkill);
    // A piece leaving the board mid-fall stops counting as moving.
    void endFall(engine::Node* piece);
    float fallSeconds(const engine::Node* piece, int fromRow, float planned) const;
    void popNode(engine::Node* node, float scale, float seconds);
    void showDimmer();
    bool tutorialOn() const;
    // A column's lowest open cell in the first view (the first fill's bottom), or -1.
    int firstFillRow(int col) const;
    bool teachingAllowsTap(int row, int col);
    void onTeachingStepDone();
    void endTeachingSteps();

    // skills, clock, combo, round end
    enum class ContainerAsk { TimeUp, Pass, PassAll, Failed, Restart };
    void askContainer(ContainerAsk what);
    int gaugeSlotOf(engine::Node* bar) const;
    void onTriBombTimer(engine::Node* node, engine::Ref* skill);
    void removeReleasedSkill(Skill* skill);
    void rebuildBorders();
    bool boardQuiet() const;
    void runClock(float dt);
    void stopTickVisuals();
    void timeRunsOut();
    void runRoundEnd(float dt);
    void finishRound();
    void pauseComboLabel();
    void resumeComboLabel();
    std::string checkRoundState() const;
    // Opens the pause layer if the round can halt now (true also when it never will).
    bool openPause(bool byButton);
    void runHint(float dt);
    void showHint();
    void endHint();
    void updateDepthToGo();
    void showLowTime();
    // The clock's digits warm (and still) in the last seconds, else white.
    void setClockLook(bool urgent);
    void fitScoreLabel();

    engine::RefPtr<engine::TileMap> m_tileMap;
    engine::RefPtr<engine::TileLayer> m_mapBgLayer;
    engine::RefPtr<engine::Array> m_tileObject;
    engine::RefPtr<engine::Array> m_selSkill;
    engine::RefPtr<engine::Array> m_selSkillType;
    engine::RefPtr<engine::DigitLabel> m_remindTimeLabel;
    int m_mapLayerUpRow = -3;
    bool m_initDiamond = false;
    bool m_isUpdateTime = true;
    engine::RefPtr<SpriteButton> m_pauseButton;
    engine::RefPtr<BoardCursor> m_cursor;
    engine::Size m_winSize;
    engine::Size m_mapSize;
    int m_rows = 0, m_cols = 0;
    std::string m_mapFile;
    DiamondManager* m_diamondManager = nullptr;
    GameData* m_gameData = nullptr;
    engine::RefPtr<engine::SpriteBatchNode> m_diamondBatch;
    engine::RefPtr<ProgressBar> m_timeBar;
    engine::RefPtr<engine::Array> m_selection;
    engine::RefPtr<engine::Array> m_removingGroup;
    engine::RefPtr<engine::Array> m_borderSprites;
    engine::RefPtr<engine::Array> m_specialTiles;
    engine::RefPtr<engine::Array> m_starTiles;
    engine::RefPtr<engine::Array> m_activatedSkills;
    engine::RefPtr<engine::Array> m_pendingSkills;
    int m_movingCount = 0;
    int m_removingCount = 0;
    bool m_mapMoving = false;
    bool m_skillTouched = false;
    int m_triBombCount = 0;
    float m_tickTime = 0;
    engine::RefPtr<engine::DigitLabel> m_depthLabel;
    int m_starIndex = -1;
    engine::RefPtr<engine::Array> m_topBarStars;
    std::map<std::string, engine::RefPtr<engine::Array>> m_particleCache;
    engine::RefPtr<engine::Sprite> m_gemIcon, m_goldIcon, m_findIcon;
    engine::RefPtr<engine::DigitLabel> m_scoreLabel, m_goldLabel, m_findsLabel;
    int m_comboMultiplier = 0;
    double m_comboLastHit = 0;
    engine::RefPtr<engine::DigitLabel> m_comboLabel;
    engine::RefPtr<engine::Sprite> m_comboBadge, m_comboGlow;
    bool m_tickInFlight = false;   // a second of the clock is sliding and not yet counted off
    bool m_timeUpPending = false;  // time ran out; the time-up waits for the removal in progress
    bool m_roundOver = false;      // results recorded, the end screen asked for
    int m_timeUpRequests = 0, m_resultRequests = 0;
    int m_chargeFlights = 0;       // energy on its way to a slot
    int m_statusBeforePause = 0;
    bool m_awaitingEndDialog = false;  // the tutorial's closing dialog asks for the end screen
    std::vector<float> m_slotCharge;  // each slot's charge, 0..1 (its gauge shows it)
    engine::Vec2 m_lastTouch;
    // Tutorial: the single gem of the single-then-pair step must be tapped next, and the first
    // arrow still has to point at it.
    bool m_bIsTouchLeft = false;
    bool m_bIsShowLeft = false;
    engine::RefPtr<engine::Sprite> m_helpText;
    // What the player needs to know: the hint, the depth still to dig, the window's pause.
    float m_idleSeconds = 0;
    std::vector<board::Cell> m_hintCells;
    engine::RefPtr<engine::Array> m_hintGems;
    bool m_pauseWanted = false;
    bool m_pausedByWindow = false;
    engine::RefPtr<engine::DigitLabel> m_depthToGoLabel;
    engine::RefPtr<engine::Sprite> m_bottomRowSign;
};
