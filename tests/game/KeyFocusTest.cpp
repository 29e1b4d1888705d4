// The key focus over real buttons and modal layers: where it stands, where it moves, what
// Activate and Back press, and when keys do nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlainModal.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "extension/advance/SpriteButton.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::InputAction;
using engine::SpriteFrame;
using engine::Vec2;

// Small buttons and modal layers are put on a headless director, key actions go into its KeyFocus,
// and the outcome is read from the focus, the ring and the list of senders a shared Presses
// collects. Tests change the scene, let a frame pass and only then read the focus, since it is
// worked out anew as nodes appear, hide or move. While the ring is hidden, the first Activate or
// direction key just shows it, so many tests spend one key before the one that counts.
SpriteFrame* solidFrame(int w, int h) {
    // Four bytes a pixel, so 80 by 40 takes 12800 bytes. The cast comes first so that the whole
    // product is computed as size_t.
    auto* texture = engine::Texture::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 200));
    return SpriteFrame::createWithTexture(texture);
}

// Remembers who was pressed and in what order, so a test can tell a wrong button from a missing or
// doubled press.
class Presses : public engine::Ref {
public:
    static Presses* create() {
        auto* p = new Presses();
        p->autorelease();
        return p;
    }
    void onUp(engine::Ref* sender) { pressed.push_back(sender); }
    // Plain pointers that hold no reference; the tests only compare them with buttons still in the
    // scene.
    std::vector<engine::Ref*> pressed;
};

using Modal = PlainModal;

// A handler that plays the finger itself, counting the actions it is given.
class OwnCursor : public engine::Layer {
public:
    static OwnCursor* create() {
        auto* c = new OwnCursor();
        c->init();
        c->setTouchPriority(3);
        c->setTouchEnabled(true);
        c->autorelease();
        return c;
    }
    bool onTouchBegan(engine::Touch*) override { return true; }
    // Returning true reports the action as handled. Repeats are kept as separate entries, which
    // lets the held key test count them.
    bool onInputAction(InputAction a) override {
        actions.push_back(a);
        return true;
    }
    bool hasOwnCursor() const override { return true; }
    std::vector<InputAction> actions;
};

struct BackCounter : engine::KeypadDelegate {
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

class KeyFocusTest : public testsupport::HeadlessFixture {
protected:
    // The base set-up goes first because runNode needs its director. The running scene keeps root_
    // alive, so a plain pointer is enough for it.
    void SetUp() override {
        HeadlessFixture::SetUp();
        frame_ = solidFrame(80, 40);
        presses_ = Presses::create();
        root_ = engine::Node::create();
        runNode(root_);
    }
    // The references are dropped before the base tears down, so these objects do not outlive what
    // the base set up.
    void TearDown() override {
        frame_ = nullptr;
        presses_ = nullptr;
        HeadlessFixture::TearDown();
    }
    engine::KeyFocus* focus() const { return director()->getKeyFocus(); }
    // Without a parent the button goes on root_. The position is in the parent's space, and later
    // buttons lie over earlier ones at the same place.
    SpriteButton* button(float x, float y, engine::Node* parent = nullptr) {
        SpriteButton* b = SpriteButton::createWithFrame(frame_.get());
        b->setPosition(x, y);
        b->setPressedUpHandler(presses_.get(), &Presses::onUp);
        (parent ? parent : root_)->addChild(b);
        return b;
    }
    // A key down and up, then a frame.
    void key(InputAction a) {
        focus()->trigger(a);
        advanceFrames(1);
    }
    std::vector<engine::Ref*>& pressed() { return presses_->pressed; }

    engine::RefPtr<SpriteFrame> frame_;
    engine::RefPtr<Presses> presses_;
    engine::Node* root_ = nullptr;
};

// The steps run as one walk, each starting where the last one ended. Up from corner and Right from
// right stay put, so directions do not wrap. Next and Previous do wrap: from right, the last
// target, Next goes to corner, the first, and Previous returns.
TEST_F(KeyFocusTest, StartsNearTheMiddleShowsOnTheFirstKeyAndMovesByPosition) {
    // A column in the middle up to the top edge, and a row below.
    SpriteButton* top = button(240, 500);
    SpriteButton* middle = button(240, 400);
    SpriteButton* corner = button(240, 750);
    SpriteButton* left = button(100, 200);
    SpriteButton* right = button(380, 200);
    advanceFrames(1);
    EXPECT_FALSE(focus()->isKeysInUse());
    EXPECT_FALSE(focus()->isRingShown());
    // The focus already has a place before a key is used; only the ring waits for the keys.
    // Middle, at (240, 400), wins over top, which is 100 higher.
    EXPECT_EQ(focus()->getFocused(), middle);
    // Targets are listed from the top down and, in one row, from left to right: heights 750, 500,
    // 400, then 200 at x 100 and 380. Creation order plays no part.
    EXPECT_EQ(focus()->pressTargets(), (std::vector<engine::Node*>{corner, top, middle, left, right}));

    key(InputAction::Activate);  // only shows where the focus stands
    EXPECT_TRUE(focus()->isRingShown());
    EXPECT_TRUE(pressed().empty());

    // Down from middle meets a tie, as both lower buttons are 140 to the side and 200 below; the
    // left one is expected.
    const struct {
        InputAction action;
        SpriteButton* to;
    } steps[] = {{InputAction::Up, top},          {InputAction::Up, corner},    {InputAction::Up, corner},
                 {InputAction::Down, top},        {InputAction::Down, middle},  {InputAction::Down, left},
                 {InputAction::Right, right},     {InputAction::Right, right},  {InputAction::Left, left},
                 {InputAction::Next, right},      {InputAction::Next, corner},  {InputAction::Previous, right}};
    for (const auto& s : steps) {
        key(s.action);
        EXPECT_EQ(focus()->getFocused(), s.to) << engine::inputActionName(s.action) << " ended at "
                                               << focus()->getFocused()->getPositionX() << ","
                                               << focus()->getFocused()->getPositionY();
    }
    key(InputAction::Activate);
    ASSERT_EQ(pressed().size(), 1u);
    EXPECT_EQ(pressed()[0], right);
}

TEST_F(KeyFocusTest, NeverOnAHiddenDisabledHandlerlessOrOffScreenButton) {
    // Farther from the middle than the hidden, disabled and hidden-parent buttons, so if one of
    // those were wrongly counted it would take the focus instead.
    SpriteButton* shown = button(100, 100);
    SpriteButton* hidden = button(240, 400);
    hidden->setVisible(false);
    engine::Node* hiddenParent = engine::Node::create();
    root_->addChild(hiddenParent);
    button(250, 400, hiddenParent);
    hiddenParent->setVisible(false);
    SpriteButton* disabled = button(230, 410);
    disabled->setEnable(false);
    // Kept away from the others at first, because it is moved over one of them at the end of the
    // test.
    SpriteButton* idle = button(400, 600);
    idle->setPressedUpHandler(nullptr);
    button(-200, 400);  // a screen slid away
    advanceFrames(1);
    EXPECT_EQ(focus()->pressTargets(), (std::vector<engine::Node*>{shown}));
    EXPECT_EQ(focus()->getFocused(), shown);

    // The focused one hidden: the focus moves to what is left, here the one shown again.
    hidden->setVisible(true);
    shown->setVisible(false);
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), hidden);
    // Two keys but one press: the first Activate shows the ring, the second presses.
    key(InputAction::Activate);
    key(InputAction::Activate);
    ASSERT_EQ(pressed().size(), 1u);
    EXPECT_EQ(pressed()[0], hidden);

    // A button that takes touches without a handler covers what lies under it.
    idle->setPosition(240, 390);
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), nullptr);
}

TEST_F(KeyFocusTest, AModalLayerOwnsTheFocusAndGivesItBackWhenItGoes) {
    button(240, 300);
    SpriteButton* below = button(240, 500);
    advanceFrames(1);
    // Both buttons are 100 from the middle height, so either could hold the first focus. The first
    // Up shows the ring, and the second ends on the upper button in both cases.
    key(InputAction::Up);
    key(InputAction::Up);
    ASSERT_EQ(focus()->getFocused(), below);

    Modal* modal = Modal::create();
    root_->addChild(modal, 10);
    SpriteButton* yes = button(160, 400, modal);
    SpriteButton* no = button(320, 400, modal);
    no->setBackButton(true);
    modal->addDelegate({yes, no});
    advanceFrames(1);
    EXPECT_EQ(focus()->pressTargets(), (std::vector<engine::Node*>{yes, no}));
    // Both buttons are 80 from the centre line, and the left one gets the focus. Back then presses
    // the other, so the back button need not be focused.
    EXPECT_EQ(focus()->getFocused(), yes);
    key(InputAction::Down);  // nothing of the modal below, and nothing behind it
    EXPECT_EQ(focus()->getFocused(), yes);
    key(InputAction::Back);  // the modal's way back
    ASSERT_EQ(pressed().size(), 1u);
    EXPECT_EQ(pressed()[0], no);

    // A modal that lets touches through (disabled) lets the focus through too.
    modal->setEnable(false);
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), below) << "the focus goes back to where it was";
    // The modal takes the focus again for a frame before it is removed, so going away is tested
    // apart from being disabled.
    modal->setEnable(true);
    advanceFrames(1);
    modal->removeFromParent();
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), below);
}

TEST_F(KeyFocusTest, AFirstButtonTakesTheFocusWhenItAppears) {
    SpriteButton* plain = button(240, 400);
    advanceFrames(1);
    key(InputAction::Activate);
    SpriteButton* first = button(240, 100);
    // Hidden before the first frame, so that being shown later counts as its appearance.
    first->setVisible(false);
    first->setFocusFirst(true);
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), plain);
    first->setVisible(true);  // as a screen slides in or a button is shown
    advanceFrames(1);
    EXPECT_EQ(focus()->getFocused(), first);
    // The claim is made once, on appearing. If it were renewed each frame, the focus could not
    // move up to the plain button.
    key(InputAction::Up);  // and lets it go again
    EXPECT_EQ(focus()->getFocused(), plain);
}

TEST_F(KeyFocusTest, KeysDoNothingWhileAFadeRunsOrAFingerIsDown) {
    SpriteButton* b = button(240, 400);
    advanceFrames(1);
    key(InputAction::Activate);  // shows the ring

    engine::Node* other = engine::Node::create();
    // At the same spot as the button of the old scene, so a press that leaked through the fade
    // would be recorded whichever scene it reached.
    SpriteButton* next = button(240, 400, other);
    auto* scene = engine::Scene::create();
    scene->addChild(other);
    director()->replaceScene(engine::TransitionFade::create(0.5f, scene));
    advanceFrames(2);
    ASSERT_TRUE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()));
    EXPECT_FALSE(focus()->isRingShown());
    key(InputAction::Activate);
    key(InputAction::Back);
    EXPECT_FALSE(focus()->tapAt(Vec2(240, 400)));
    EXPECT_TRUE(pressed().empty()) << "a key pressed a button during the fade";

    // Longer than the 0.5 seconds of the fade, so the new scene is running and its button has the
    // focus.
    advanceSeconds(0.6f);
    EXPECT_EQ(focus()->getFocused(), next);
    press(240, 400);  // a finger holds the button: a key's tap would cross it
    EXPECT_FALSE(focus()->tapAt(Vec2(240, 400)));
    // Ends the touch without a release, so the finger itself presses nothing and the one press
    // counted below is from tapAt.
    cancel();
    EXPECT_TRUE(pressed().empty());
    EXPECT_TRUE(focus()->tapAt(Vec2(240, 400)));
    ASSERT_EQ(pressed().size(), 1u);
    EXPECT_EQ(pressed()[0], next);
    (void)b;
}

TEST_F(KeyFocusTest, AFingerHidesTheRingAndTheNextKeyOnlyShowsIt) {
    SpriteButton* a = button(240, 400);
    SpriteButton* b = button(240, 200);
    advanceFrames(1);
    key(InputAction::Down);
    key(InputAction::Down);
    EXPECT_EQ(focus()->getFocused(), b);
    EXPECT_TRUE(focus()->isRingShown());
    // Away from both buttons, so it changes the input mode without pressing anything.
    tap(20, 20);
    EXPECT_FALSE(focus()->isKeysInUse());
    EXPECT_FALSE(focus()->isRingShown());
    key(InputAction::Up);
    EXPECT_TRUE(focus()->isRingShown());
    EXPECT_EQ(focus()->getFocused(), b) << "the first key after a touch moved the focus";
    key(InputAction::Up);
    EXPECT_EQ(focus()->getFocused(), a);
}

TEST_F(KeyFocusTest, TheRingIsDrawnAroundTheFocusedButtonOnlyWhileItShows) {
    SpriteButton* b = button(240, 400);
    advanceFrames(1);
    // Picks the ring out of the recorded quads by its colour, which the 200-grey button does not
    // share.
    auto ringQuads = [&] {
        std::vector<engine::Quad> ring;
        for (const auto& q : recorded().allQuads())
            if (q.tl.color == engine::KeyFocus::kRingColor) ring.push_back(q);
        return ring;
    };
    EXPECT_TRUE(ringQuads().empty());
    key(InputAction::Down);
    const auto ring = ringQuads();
    // One quad for each side of the frame around the button.
    ASSERT_EQ(ring.size(), 4u);
    const engine::Rect box = b->worldBoundingBox();
    // The start values lie far outside the screen, so the first quad replaces them. The span found
    // is the button's width plus a margin on either side.
    float x0 = 1e9f, x1 = -1e9f;
    for (const auto& q : ring) {
        x0 = std::min(x0, q.bl.position.x);
        x1 = std::max(x1, q.br.position.x);
    }
    EXPECT_FLOAT_EQ(x0, box.getMinX() - engine::KeyFocus::kRingMargin);
    EXPECT_FLOAT_EQ(x1, box.getMaxX() + engine::KeyFocus::kRingMargin);
}

TEST_F(KeyFocusTest, BackPressesTheScreensBackButtonElseThePhonesBackKey) {
    // Lives on the stack, so it has to be taken off the dispatcher before the test returns.
    BackCounter phone;
    director()->getKeypadDispatcher()->addDelegate(&phone);
    button(240, 400);
    advanceFrames(1);
    // Back acts on the first key, with no key spent on showing the ring. The ordinary button is
    // not used as a way back.
    key(InputAction::Back);
    EXPECT_EQ(phone.backs, 1);
    EXPECT_TRUE(pressed().empty());
    SpriteButton* back = button(70, 50);
    back->setBackButton(true);
    advanceFrames(1);
    key(InputAction::Back);
    EXPECT_EQ(phone.backs, 1);
    ASSERT_EQ(pressed().size(), 1u);
    EXPECT_EQ(pressed()[0], back);
    director()->getKeypadDispatcher()->removeDelegate(&phone);
}

TEST_F(KeyFocusTest, AHeldDirectionRepeatsOnTheGamesClock) {
    OwnCursor* board = OwnCursor::create();
    root_->addChild(board);
    button(240, 760);  // a button beside the board gets no ring and no directions
    advanceFrames(1);
    focus()->trigger(InputAction::Activate);  // keys in use
    // Drops whatever the Activate left, so the counts below start from the held key alone.
    board->actions.clear();
    focus()->press(InputAction::Down);
    EXPECT_EQ(board->actions.size(), 1u);
    // The press itself gave the first action. Stopping 0.05 seconds short of the delay gives no
    // repeat, and 0.1 more passes it and gives the second. Four intervals then add four, which
    // makes six.
    advanceSeconds(engine::KeyFocus::kRepeatDelay - 0.05f);
    EXPECT_EQ(board->actions.size(), 1u);
    advanceSeconds(0.1f);
    EXPECT_EQ(board->actions.size(), 2u);
    advanceSeconds(float(4 * engine::KeyFocus::kRepeatInterval));
    EXPECT_EQ(board->actions.size(), 6u);
    EXPECT_FALSE(focus()->isRingShown());
    focus()->release(InputAction::Down);
    // Time enough for further repeats if the release had not ended them.
    advanceSeconds(1);
    EXPECT_EQ(board->actions.size(), 6u);
    EXPECT_TRUE(std::all_of(board->actions.begin(), board->actions.end(), [](InputAction a) { return a == InputAction::Down; }));
    EXPECT_TRUE(pressed().empty());
}

}  // namespace
