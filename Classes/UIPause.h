// UIPause: the modal layer over a halted round: continue, restart the layer (back to the skill
// choice), help (pushed over the game and popped back here) and the main menu after a
// confirmation, with the sound switch. It keeps no state of its own: the round stays halted
// (PassStatus 4) while it is up.
#pragma once

#include "extension/advance/TouchDisableLayer.h"

class SpriteButton;

class UIPause : public TouchDisableLayer {
public:
    static constexpr int kTag = 5501;  // the playfield finds its pause layer by this tag
    static constexpr int kTitleTag = 1;  // "Paused"
    // The four choices' buttons, top to bottom: continue, restart, help, main menu.
    static constexpr int kTagFirstChoice = 5510;

    static UIPause* create();
    bool init() override;

    void onContinuePressed(engine::Ref* sender);
    void onAgainPressed(engine::Ref* sender);
    void onHelpPressed(engine::Ref* sender);
    void onBackPressed(engine::Ref* sender);
    void onBackYpressed(engine::Ref* sender);
    void onBackNpressed(engine::Ref* sender);
    // Keys: Pause again goes on with the round, as its button does.
    bool onInputAction(engine::InputAction action) override;

protected:
    UIPause() = default;

private:
    // After a restart or the way out, the layer only waits to go: no button answers any more.
    void retire();

    SpriteButton* m_pContinueBtn = nullptr;  // a child
};
