// Dialog: the game's yes/no box. A dimmed backdrop, a panel with two buttons and a picture the
// caller places, and a call-back to the caller's target for the button pressed. The call-back
// runs before the dialog leaves the stage.
#pragma once

#include <string>

#include "engine/base/CallBack.h"
#include "extension/advance/TouchDisableLayer.h"

namespace engine {
class Action;
class TextLabel;
class Sprite;
}  // namespace engine
class SpriteButton;

class Dialog : public TouchDisableLayer {
public:
    static constexpr int kBackdropTag = 4;
    static constexpr int kResultPositive = 0;
    static constexpr int kResultNegative = 1;

    static Dialog* create();
    // Two member functions of the target, taking the dialog. Either may be null: that button
    // then only closes the dialog.
    template <class Target, class Positive, class Negative>
        requires engine::CallBackParts<Target, Positive, engine::Ref*> &&
                 engine::CallBackParts<Target, Negative, engine::Ref*>
    static Dialog* create(Target target, Positive positive, Negative negative) {
        return create(engine::CallBack<engine::Ref*>(target, positive), engine::CallBack<engine::Ref*>(target, negative));
    }
    static Dialog* create(engine::CallBack<engine::Ref*> positive, engine::CallBack<engine::Ref*> negative);

    bool init() override;
    virtual bool init(engine::CallBack<engine::Ref*> positive, engine::CallBack<engine::Ref*> negative);

    virtual SpriteButton* getBtnPositive() const { return m_positive.get(); }
    virtual void setBtnPositive(SpriteButton* button);
    virtual SpriteButton* getBtnNegative() const { return m_negative.get(); }
    virtual void setBtnNegative(SpriteButton* button);
    virtual engine::Sprite* getBackground() const { return m_background.get(); }
    virtual void setBackground(engine::Sprite* background);

    // Puts the node at the panel's centre moved by offset; null is ignored.
    void addNodeInCenter(engine::Node* node, const engine::Vec2& offset);
    // After a caller hid one button: centres the one left visible.
    void updateDialogBtns();
    void setTitle(const std::string& text);
    void setDialogPos(const engine::Vec2& position);
    engine::Vec2 getDialogPos() const;
    void dialogRunAction(engine::Action* action);
    int getResult() const { return m_result; }

    void onPositiveBtnPressed(engine::Ref* sender);
    void onNegativeBtnPressed(engine::Ref* sender);
    void action_fadeOut();
    void onDialogFadeOutFinished();

protected:
    Dialog() = default;

private:
    engine::RefPtr<SpriteButton> m_positive;
    engine::RefPtr<SpriteButton> m_negative;
    engine::RefPtr<engine::Sprite> m_background;
    engine::Size m_winSize;
    engine::CallBack<engine::Ref*> m_positiveCallBack;
    engine::CallBack<engine::Ref*> m_negativeCallBack;
    int m_result = -1;
    engine::TextLabel* m_title = nullptr;
};
