/*
 * Builds a notice from a transparent container that holds a dark box and a label, then runs the
 * same fade sequence on each visible part. Only the container is positioned, so box, label and
 * picture move together. The sequence ends in onFadeToFinished, which takes the whole toast off
 * its parent. The init that takes a text depends on the plain init having run first, since it uses
 * the container made there.
 */
#include "Toast.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

namespace {
constexpr float kBoxWidth = 100, kBoxHeight = 50;
}

Toast* Toast::create() {
    auto* toast = new Toast();
    if (!toast->init()) {
        toast->release();
        return nullptr;
    }
    toast->autorelease();
    return toast;
}

Toast* Toast::create(const std::string& text, const engine::Vec2& position, float durationSeconds) {
    Toast* toast = create();
    if (toast) toast->init(text, position, durationSeconds);
    return toast;
}

bool Toast::init() {
    if (!Layer::init()) return false;
    m_container = engine::LayerColor::create(engine::RgbaColor{0, 0, 0, 0}, kBoxWidth, kBoxHeight);
    engine::LayerColor* box = engine::LayerColor::create(engine::RgbaColor{0, 0, 0, 180}, kBoxWidth, kBoxHeight);
    if (!m_container || !box) return false;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Placed by its corner, but scaled about its centre so that it grows on every side.
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_container->addChild(box, 0, kBoxTag);
    m_label = engine::TextLabel::create("", "Arial", 19);
    if (m_label) {
        m_label->setPosition(kBoxWidth / 2, kBoxHeight / 2);
        m_container->addChild(m_label, 3);
    }
    addChild(m_container);
    return true;
}

engine::LayerColor* Toast::getBox() const {
    // The cast relies on kBoxTag being given to the LayerColor box alone.
    return static_cast<engine::LayerColor*>(m_container->getChildByTag(kBoxTag));
}

void Toast::init(const std::string& text, const engine::Vec2& position, float durationSeconds) {
    if (m_label) m_label->setString(text);
    setDuration(durationSeconds);
    engine::Size textSize = m_label ? m_label->getContentSize() : engine::Size();
    if (engine::LayerColor* box = getBox()) {
        // The box is stretched only when the text exceeds it, with a tenth of the box's size to
        // spare: a text 150 wide gives 1.5 + 0.1 = 1.6, so the box becomes 160 wide.
        if (textSize.width > kBoxWidth) box->setScaleX(textSize.width / kBoxWidth + 0.1f);
        if (textSize.height > kBoxHeight) box->setScaleY(textSize.height / kBoxHeight + 0.1f);
    }
    m_container->setPosition(position);
    show();
}

void Toast::setBackground(engine::Sprite* sprite) {
    // The tree owns the old picture, so it is detached before the pointer to it is overwritten.
    // Passing null leaves just the label.
    if (m_background) m_container->removeChild(m_background, true);
    if (engine::LayerColor* box = getBox()) m_container->removeChild(box, true);
    m_background = sprite;
    if (sprite) {
        sprite->setPosition(kBoxWidth / 2, kBoxHeight / 2);
        m_container->addChild(sprite);
    }
    show();
}

void Toast::fade(engine::Node* node, engine::TimedAction* sequence) {
    // Every faded node comes up from nothing, whatever its own opacity (the box's is 180).
    if (auto* rgba = dynamic_cast<engine::ColorOpacity*>(node)) rgba->setOpacity(0);
    node->runAction(sequence);
}

void Toast::show() {
    // With the default duration this takes 0.15 + 1 + 0.15 = 1.3 seconds. Each node gets its own
    // clone, because a running action tracks the progress of a single target.
    auto* sequence = engine::Sequence::create({
        engine::FadeIn::create(kFadeSeconds),
        engine::Delay::create(m_duration),
        engine::FadeOut::create(kFadeSeconds),
        engine::NodeCallBackAction::create(this, &Toast::onFadeToFinished),
    });
    if (engine::LayerColor* box = getBox()) fade(box, sequence->clone());
    if (m_label) fade(m_label, sequence->clone());
    if (m_background) {
        fade(m_background, sequence->clone());
        // Direct children of the picture get their own fade; deeper descendants are not visited.
        // The loop walks a copy of the child list.
        for (engine::Node* child : std::vector<engine::Node*>(m_background->getChildren()))
            fade(child, sequence->clone());
    }
}

void Toast::onFadeToFinished(engine::Node* node) {
    // Several nodes carry this callback, so one may arrive when the toast is already detached.
    if (!getParent()) return;
    // Removal may free the toast while an action of its own label is still being stepped;
    // the pool keeps it to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void Toast::setToastPos(float x, float y) { m_container->setPosition(x, y); }

engine::Vec2 Toast::getToastPos() const { return m_container->getPosition(); }
