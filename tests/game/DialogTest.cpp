// The yes/no dialog on the real assets: who it calls back, when, and how it lays out.
#include <gtest/gtest.h>

#include "Dialog.h"
#include "GameFixture.h"
#include "Tool.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

namespace {

using engine::Vec2;

// Parent and call-back target in one. Both handlers append to the same string, so a second call
// would show up as "yesyes" and a wrong one as "no".
class Owner : public engine::Layer {
public:
    // The layer comes back autoreleased, so it has to be put on stage before the pool drains;
    // SetUp does that before it advances a frame.
    static Owner* create() {
        auto* o = new Owner();
        o->init();
        o->autorelease();
        return o;
    }
    void onYes(engine::Ref* sender) { record("yes", sender); }
    void onNo(engine::Ref* sender) { record("no", sender); }
    void record(const char* what, engine::Ref* sender) {
        calls += what;
        // A sender that is not a Dialog casts to null and leaves the flag false. The state is
        // taken here because the dialog is already gone when the test looks at the result.
        auto* dialog = dynamic_cast<Dialog*>(sender);
        dialogWasOnStage = dialog && dialog->isRunning() && dialog->getParent() == this;
    }
    std::string calls;
    bool dialogWasOnStage = false;
};

class DialogTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
        owner_ = Owner::create();
        runNode(owner_);
        advanceFrames(1);
    }
    using Handler = void (Owner::*)(engine::Ref* sender);
    // Returns a dialog that has been on stage for 0.4 seconds. The order 10 keeps it above the
    // button that the slide-off test adds to the same owner later.
    Dialog* open(Handler yes, Handler no) {
        Dialog* dialog = Dialog::create(owner_, yes, no);
        owner_->addChild(dialog, 10);
        advanceSeconds(0.4f);
        return dialog;
    }
    // Gives the world position of the node's anchor point, which is where the tests aim their
    // touches.
    static Vec2 worldOf(engine::Node* node) { return node->convertToWorldSpaceAR(Vec2()); }
    Owner* owner_ = nullptr;
};

TEST_F(DialogTest, EachButtonCallsItsHandlerBeforeTheDialogLeaves) {
    struct Case {
        bool positive;
        const char* expected;
    };
    for (const Case& c : {Case{true, "yes"}, Case{false, "no"}}) {
        // One owner serves both rounds, so without this the second round would read "yesno".
        owner_->calls.clear();
        Dialog* dialog = open(&Owner::onYes, &Owner::onNo);
        // The position is read before the tap, since the tap ends with the dialog removed.
        const Vec2 at = worldOf(c.positive ? dialog->getBtnPositive() : dialog->getBtnNegative());
        tap(at.x, at.y);
        advanceFrames(2);
        EXPECT_EQ(owner_->calls, c.expected);
        EXPECT_TRUE(owner_->dialogWasOnStage) << "the call-back runs while the dialog is still there";
        EXPECT_TRUE(findAll<Dialog>().empty()) << "then the dialog is gone";
    }
}

TEST_F(DialogTest, NullHandlerClosesWithoutACallBack) {
    Dialog* dialog = open(&Owner::onYes, nullptr);
    const Vec2 at = worldOf(dialog->getBtnNegative());
    tap(at.x, at.y);
    advanceFrames(2);
    EXPECT_EQ(owner_->calls, "");
    EXPECT_TRUE(findAll<Dialog>().empty());
}

TEST_F(DialogTest, PressThatSlidesOffTheButtonDoesNotClose) {
    Dialog* dialog = open(&Owner::onYes, &Owner::onNo);
    const Vec2 at = worldOf(dialog->getBtnPositive());
    press(at.x, at.y);
    advanceFrames(1);
    // The finger leaves the button while still down, so the release lands 200 units above the
    // place of the press.
    move(at.x, at.y + 200);
    release(at.x, at.y + 200);
    advanceFrames(2);
    EXPECT_EQ(owner_->calls, "");
    EXPECT_EQ(findAll<Dialog>().size(), 1u);
    // Touches on the dimmed backdrop reach nothing below it.
    SpriteButton* below = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"));
    ASSERT_NE(below, nullptr);
    below->setPosition(240, 60);
    // The button shares the owner's onNo, so a touch that got through would turn the empty string
    // into "no".
    below->setPressedUpHandler(owner_, &Owner::onNo);
    owner_->addChild(below);
    tap(240, 60);
    advanceFrames(2);
    EXPECT_EQ(owner_->calls, "") << "the button under the dialog is dead";
    EXPECT_EQ(findAll<Dialog>().size(), 1u);
}

TEST_F(DialogTest, OneVisibleButtonIsCentred) {
    Dialog* dialog = open(nullptr, nullptr);
    // Positions are checked as fractions of the panel: a width of 400 gives 100 and 300 for two
    // buttons, and 200 for a single one.
    const float panelWidth = dialog->getBackground()->getContentSize().width;
    // Both visible: they stay as built, a quarter of the panel either side of its centre.
    dialog->updateDialogBtns();
    EXPECT_EQ(dialog->getBtnPositive()->getPosition(), Vec2(panelWidth / 4, 45));
    EXPECT_EQ(dialog->getBtnNegative()->getPosition(), Vec2(panelWidth * 3 / 4, 45));
    dialog->getBtnNegative()->setVisible(false);
    dialog->updateDialogBtns();
    EXPECT_FLOAT_EQ(dialog->getBtnPositive()->getPositionX(), panelWidth / 2);
    // A hidden button inside the dialog stays inert.
    const Vec2 hidden = worldOf(dialog->getBtnNegative());
    tap(hidden.x, hidden.y);
    advanceFrames(2);
    EXPECT_EQ(findAll<Dialog>().size(), 1u);
}

}  // namespace
