// LightningTimer: a clock reading beside the lightning, "+1 in 4:59" under a counter or
// "Enough in 24:59" on a notice, for as long as time is still to bring the lightning (below the
// refill's cap, or below the amount a notice asks). While it is up the refill goes on: when
// lightning came back it sets the counter it was given.
#pragma once

#include "engine/scene/DigitLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class LightningTimer : public engine::Node {
public:
    // Where the camp and the level choice put it: under the lightning bar of their top bar.
    static constexpr float kUnderCounterX = 350, kUnderCounterBelowTop = 66;

    // Under a counter: the wait for the next lightning. counter may be null.
    static LightningTimer* createForNext(engine::DigitLabel* counter);
    // On a notice: the wait until the player holds `amount`.
    static LightningTimer* createForAmount(int amount);

    // The caption picture and the digit atlas of the reading.
    struct Look {
        const char* caption;
        const char* digits;
        int glyphWidth, glyphHeight;
    };

    // Brings the refill to now and shows the wait; hidden when there is none.
    void refresh(float dt = 0);
    // The wait as shown ("4:59"), empty while hidden.
    std::string getWaitText() const;

protected:
    LightningTimer() = default;

private:
    static LightningTimer* create(engine::DigitLabel* counter, int amount, const Look& look);
    bool initWith(engine::DigitLabel* counter, int amount, const Look& look);

    engine::RefPtr<engine::DigitLabel> m_counter;
    engine::Sprite* m_caption = nullptr;
    engine::DigitLabel* m_wait = nullptr;
    int m_amount = 0;  // 0: the next one
};
