/*
 * Builds a two-button dialog as a dark backdrop holding a panel, with the buttons and title as the
 * panel's children, so that moving or scaling the panel carries them along. A press plays its
 * sound, records the result and queues an action on the panel. When that action runs, the recorded
 * result selects the call-back, and the dialog then removes itself from its parent.
 */
#include "Dialog.h"

#include "Audio.h"
#include "Tool.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace {

SpriteButton* makeDialogButton(const char* caption) {
    SpriteButton* button =
        SpriteButton::createWithFrame(Tool::getFrameByName("an_jn.png"), Tool::getFrameByName("an_jn02.png"), nullptr);
    // A null button is passed on to init, which lays out just the buttons it got; a missing
    // caption merely leaves the button without its text.
    if (!button) return nullptr;
    button->setZoomInOnHighlight(true);
    if (Sprite* text = Sprite::createWithSpriteFrame(Tool::getFrameByName(caption))) {
        const Size size = button->getContentSize();
        text->setPosition(size.width / 2, size.height / 2);
        button->addChild(text);
    }
    return button;
}

}  // namespace

Dialog* Dialog::create() {
    auto* dialog = new Dialog();
    if (!dialog->init()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

Dialog* Dialog::create(CallBack<Ref*> positive, CallBack<Ref*> negative) {
    Dialog* dialog = create();
    // create() has already built the dialog through the plain init(); this overload adds the
    // call-backs and builds nothing.
    if (dialog) dialog->init(std::move(positive), std::move(negative));
    return dialog;
}

bool Dialog::init() {
    if (!TouchDisableLayer::init()) return false;
    m_winSize = Director::shared()->getWinSize();

    LayerColor* backdrop = LayerColor::create(RgbaColor{0, 0, 0, 120});
    backdrop->setTag(kBackdropTag);
    addChild(backdrop);

    Sprite* panel = Sprite::createWithSpriteFrame(Tool::getFrameByName("bgM_jiesuan.png"));
    // An empty sprite stands in when the frame is missing, so the buttons and title still have a
    // parent.
    if (!panel) panel = Sprite::create();
    setBackground(panel);
    panel->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    backdrop->addChild(panel);
    const Size panelSize = panel->getContentSize();

    setBtnPositive(makeDialogButton("zi_queding.png"));
    setBtnNegative(makeDialogButton("zi_quxiao.png"));
    if (m_positive) {
        // The buttons sit at a quarter and three quarters of the panel's width: 100 and 300 on a
        // panel 400 wide.
        m_positive->setPosition(panelSize.width / 4, 45);
        m_positive->setPressedUpHandler(this, &Dialog::onPositiveBtnPressed);
        panel->addChild(m_positive.get());
    }
    if (m_negative) {
        m_negative->setPosition(panelSize.width * 3 / 4, 45);
        m_negative->setPressedUpHandler(this, &Dialog::onNegativeBtnPressed);
        m_negative->setBackButton(true);
        panel->addChild(m_negative.get());
    }

    m_title = TextLabel::create("", "Arial", 35);
    if (m_title) {
        m_title->setColor(RgbColor::BLACK);
        m_title->setPosition(panelSize.width / 2, panelSize.height / 2 + 70);
        panel->addChild(m_title);
    }
    // The list is built from the buttons that exist, so no null pointer is handed to addDelegate.
    if (m_positive && m_negative) addDelegate({m_positive.get(), m_negative.get()});
    else if (m_positive) addDelegate({m_positive.get()});
    else if (m_negative) addDelegate({m_negative.get()});

    // A short bounce of 0.3 s in three steps; the last one must end at 1.0 or the panel would stay
    // slightly off size.
    panel->runAction(Sequence::create({ScaleTo::create(0.1f, 1.03f), ScaleTo::create(0.1f, 0.98f), ScaleTo::create(0.1f, 1.0f)}));
    return true;
}

bool Dialog::init(CallBack<Ref*> positive, CallBack<Ref*> negative) {
    m_positiveCallBack = std::move(positive);
    m_negativeCallBack = std::move(negative);
    return true;
}

// Changes just the stored button. Position, press handler and parent are set in init, so a button
// given later needs them from its caller.
void Dialog::setBtnPositive(SpriteButton* button) {
    if (m_positive.get() != button) m_positive = button;
}
void Dialog::setBtnNegative(SpriteButton* button) {
    if (m_negative.get() != button) m_negative = button;
}
void Dialog::setBackground(Sprite* background) {
    if (m_background.get() != background) m_background = background;
}

// The offset counts from the panel's centre, with positive y upward: on a panel of 300 by 200, (0,
// -20) places the node at (150, 80). A null node is ignored.
void Dialog::addNodeInCenter(Node* node, const Vec2& offset) {
    if (!node || !m_background) return;
    const Size size = m_background->getContentSize();
    node->setPosition(size.width / 2 + offset.x, size.height / 2 + offset.y);
    m_background->addChild(node);
}

// Call this after hiding one of the buttons: the one still shown moves to the middle. With both
// shown or both hidden nothing changes, and a centred button is not moved back if the other
// reappears.
void Dialog::updateDialogBtns() {
    if (!m_positive || !m_negative || !m_background) return;
    const bool positiveShown = m_positive->isVisible(), negativeShown = m_negative->isVisible();
    if (positiveShown == negativeShown) return;
    SpriteButton* shown = positiveShown ? m_positive.get() : m_negative.get();
    shown->setPositionX(m_background->getContentSize().width / 2);
}

void Dialog::setTitle(const std::string& text) {
    if (m_title) m_title->setString(text);
}

// Moves the panel inside the backdrop; the backdrop itself stays where it is.
void Dialog::setDialogPos(const Vec2& position) {
    if (m_background) m_background->setPosition(position);
}

Vec2 Dialog::getDialogPos() const { return m_background ? m_background->getPosition() : Vec2(); }

void Dialog::dialogRunAction(Action* action) {
    if (m_background && action) m_background->runAction(action);
}

void Dialog::onPositiveBtnPressed(Ref*) {
    Audio::shared()->play(8);
    // The result has to be set before the close is queued, because onDialogFadeOutFinished reads
    // it to choose the call-back.
    m_result = kResultPositive;
    action_fadeOut();
}

void Dialog::onNegativeBtnPressed(Ref*) {
    m_result = kResultNegative;
    Audio::shared()->play(10);
    action_fadeOut();
}

void Dialog::action_fadeOut() {
    // No fade: the dialog closes at the next action step, after the press has been handled.
    dialogRunAction(Sequence::create({CallBackAction::create(this, &Dialog::onDialogFadeOutFinished)}));
}

void Dialog::onDialogFadeOutFinished() {
    // The call-back may drop the caller's last reference to this dialog.
    RefPtr<Dialog> keep(this);
    (m_result == kResultPositive ? m_positiveCallBack : m_negativeCallBack)(this);
    // Removal comes after the call-back, so the call-back still finds the dialog with its parent
    // and can read its state.
    removeFromParentAndCleanup(true);
}
