/*
 * Builds a skill tile and changes it between its locked look and an animated active one.
 * createWithType makes the shown sprite before anything else, because setSkillType and the active
 * look both work on it. setSkillType fixes the damage from the type and a completed treasure.
 * setActivate then shows the last frame and adds moving parts chosen by skill type, so the type
 * and the tile's frames must be in place before a skill is activated.
 */
#include "Skill.h"

#include "GameData.h"
#include "ParticleQuad.h"
#include "TreasureGoods.h"
#include "engine/action/ActionInterval.h"

using namespace engine;

Skill* Skill::create() { return createWithType(0, 0, 3, 0); }

Skill* Skill::createWithType(int row, int col, int type, int skillType) {
    auto* skill = new Skill();
    if (!skill->init() || !skill->initSkill(row, col, type, skillType)) {
        skill->release();
        return nullptr;
    }
    skill->autorelease();
    return skill;
}

bool Skill::initSkill(int row, int col, int type, int skillType) {
    m_showSprite = Sprite::create();
    if (!m_showSprite) return false;
    // Must follow the creation of m_showSprite, which type 2 rotates at once.
    setSkillType(skillType);
    setContentSize(Size(60, 60));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_showSprite->setPosition(30, 30);
    addChild(m_showSprite.get(), 1);
    setType(type);
    setVirtualRowCol(row, col);
    setRowCol(row, col);
    return true;
}

void Skill::setSkillType(int skillType) {
    m_skillType = skillType;
    // Damage by skill type, and the treasure whose completion adds one.
    static constexpr int kDamage[6] = {0, 3, 3, 2, 2, 2};
    // Read with the same index as kDamage; -1 means no treasure helps. Type 1 deals 3, or 4 once
    // treasure 8 is complete, while type 0 stays at 0.
    static constexpr int kBonusGoods[6] = {-1, 8, 7, 6, 3, 6};
    // Type 7 gets its 0 here and then leaves through the range check, which keeps both table
    // lookups in bounds. Other types outside 0 to 5 keep the damage they had.
    if (skillType == 7) setDamage(0);
    if (skillType < 0 || skillType > 5) return;
    int damage = kDamage[skillType];
    if (kBonusGoods[skillType] >= 0) {
        TreasureGoods* goods = GameData::shared()->getTreasureGoods(kBonusGoods[skillType]);
        if (goods && goods->isCompleteItem()) damage += 1;
    }
    setDamage(damage);
    if (skillType == 2) m_showSprite->setRotation(90);
}

namespace {

ActionInterval* seq(std::initializer_list<TimedAction*> steps) { return Sequence::create(steps); }

}  // namespace

// The branch depends on the state before the call, not on flag, which is stored at the end.
void Skill::setActivate(bool flag) {
    // The active look needs at least two frames: the last for the shown sprite and frame 1 for the
    // icon. With fewer, the flag still changes but the picture stays.
    const int n = getSpriteFramesCount();
    if (m_activate) {
        setCurFrameIndex(0);
    } else if (n >= 2 && m_skillType >= 0 && m_skillType <= 5) {
        setCurFrameIndex(n - 1);
        // Types 0, 1, 2 and 4 attach this icon; types 3 and 5 build their parts from frame n - 2
        // instead.
        Sprite* icon = Sprite::createWithSpriteFrame(getSpriteFrame(1));
        Sprite* shown = m_showSprite.get();
        switch (m_skillType) {
        case 0:
            if (!icon) break;
            icon->setPosition(26, 26);
            // The negative order draws the icon behind the shown sprite's own picture.
            shown->addChild(icon, -1);
            icon->runAction(RepeatForever::create(seq({RotateTo::create(0.7f, 90), RotateTo::create(0.7f, -90)})));
            break;
        case 1:
        case 4:
            if (!icon) break;
            icon->setPosition(28, 25);
            shown->addChild(icon, -1);
            // Type 1 bobs between y 23 and 27, around its start at 25; type 4 narrows to a fifth
            // of its width and widens again. Either round takes 1.4 s.
            if (m_skillType == 1)
                icon->runAction(RepeatForever::create(
                    seq({MoveTo::create(0.7f, Vec2(28, 23)), MoveTo::create(0.7f, Vec2(28, 27))})));
            else
                icon->runAction(RepeatForever::create(
                    seq({ScaleTo::create(0.7f, 0.2f, 1.0f), ScaleTo::create(0.7f, 1.0f, 1.0f)})));
            break;
        case 2:
            if (!icon) break;
            icon->setPosition(26, 26);
            shown->addChild(icon, -1);
            // The icon is a child of the sprite that setSkillType turned by 90 degrees, so this
            // movement along y is seen as a sideways sway.
            icon->runAction(RepeatForever::create(
                seq({MoveTo::create(0.7f, Vec2(28, 26)), MoveTo::create(0.7f, Vec2(28, 30))})));
            break;
        case 3: {
            SpriteFrame* bomb = getSpriteFrame(n - 2);
            const Vec2 places[3] = {{24, 35}, {40, 27}, {25, 23}};
            for (int i = 0; i < 3; ++i) {
                Sprite* s = Sprite::createWithSpriteFrame(bomb);
                if (!s) continue;
                s->setPosition(places[i]);
                s->setScale(i == 0 ? 1.0f : 0.7f);
                // These bombs hang on the tile itself, not on the shown sprite, and share its
                // order 1; being added later, they are drawn over it.
                addChild(s, 1);
                // Each pulse ends at the scale set above, so the loop repeats without a jump. The
                // large bomb's round lasts 1.0 s and the small ones' 0.7 s, which keeps them from
                // beating in step.
                ActionInterval* pulse =
                    i == 0 ? seq({ScaleTo::create(0.4f, 0.7f), ScaleTo::create(0.4f, 1.0f), Delay::create(0.2f)})
                    : i == 1 ? seq({Delay::create(0.2f), ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.3f, 0.7f)})
                             : seq({ScaleTo::create(0.2f, 0.6f), Delay::create(0.2f), ScaleTo::create(0.3f, 0.7f)});
                s->runAction(RepeatForever::create(pulse));
            }
            break;
        }
        case 5: {
            Sprite* bomb = Sprite::createWithSpriteFrame(getSpriteFrame(n - 2));
            if (bomb) {
                bomb->setAnchorPoint(Vec2(0, 0));
                shown->addChild(bomb, -1);
                if (ParticleQuad* fuse = ParticleQuad::create(std::string("particle/bombLead.plist"))) {
                    // Puts the fuse near the bomb's upper right corner: a picture of 40 by 30
                    // gives (35, 30).
                    fuse->setPosition(bomb->getContentSize().width - 5, bomb->getContentSize().height);
                    bomb->addChild(fuse);
                }
            }
            // One pass lasts 2.6 s: two pulses of 1 s, each followed by a fade of 0.3 s. The
            // fade-out that closes a pass is undone by the FadeIn after the next pass's first
            // pulse.
            shown->runAction(RepeatForever::create(seq({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f),
                                                        FadeIn::create(0.3f), ScaleTo::create(0.5f, 1.1f),
                                                        ScaleTo::create(0.5f, 1.0f), FadeOut::create(0.3f)})));
            break;
        }
        default: break;
        }
    }
    m_activate = flag;
}
