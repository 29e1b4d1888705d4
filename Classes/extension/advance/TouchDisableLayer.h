// TouchDisableLayer: the base of every modal layer. While on the stage it takes every touch
// ahead of buttons and ordinary layers and hands it only to its registered delegates (its own
// buttons), so whatever lies below is dead to touches. Disabled, or under a hidden ancestor,
// it lets touches through.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"

class TouchDisableLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -99;

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Objects that cannot take touches, null ones and ones already registered are skipped.
    virtual void addDelegate(std::initializer_list<engine::Ref*> delegates);
    virtual void removeDelegate(std::initializer_list<engine::Ref*> delegates);
    virtual void removeAllDelegate();
    virtual bool getEnable() const { return m_enable; }
    virtual void setEnable(bool enable) { m_enable = enable; }

    bool isAllParentVisible() const;
    // Keys: while it takes touches, only its own buttons can be pressed, and nothing below.
    engine::Rect addPressTargets(std::vector<engine::Node*>& out) override;
    std::size_t getDelegateCount() const { return m_delegates.size(); }

protected:
    TouchDisableLayer() = default;
    // Offers a touch begin to every delegate in registration order, remembering the takers.
    bool offerBeganToDelegates(engine::Touch* touch, const char* source);
    void passToClaimed(engine::Touch* touch, int phase);
    void clearClaimed() { m_claimed.clear(); }

    enum { kMoved, kEnded, kCancelled };

private:
    bool m_enable = true;
    std::vector<engine::RefPtr<engine::Ref>> m_delegates;
    std::vector<engine::RefPtr<engine::Ref>> m_claimed;
};
