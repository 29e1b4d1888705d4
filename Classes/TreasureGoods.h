// TreasureGoods: one of the twelve artifacts, both the small picture node that shows it
// (65 x 65) and the record of the fragments the player holds. Complete when it holds as many
// fragments as its type needs; the bonuses that brings are applied where each rule lives.
#pragma once

#include "engine/base/Array.h"
#include "engine/scene/Node.h"

class TreasureGoods : public engine::Node {
public:
    static constexpr int kTypeCount = 12;

    static TreasureGoods* create();
    // nullptr only when creation fails; a missing picture leaves the node without a sprite.
    static TreasureGoods* createWithType(int type);

    virtual int getGoodsType() const { return m_goodsType; }
    virtual void setGoodsType(int type) { m_goodsType = type; }
    virtual int getMaxFragmentsNum() const { return m_maxFragmentsNum; }
    virtual void setMaxFragmentsNum(int count) { m_maxFragmentsNum = count; }
    // engine::Integer fragment indices, in the order received.
    virtual engine::Array* getFragments() const { return m_fragments.get(); }
    virtual void setFragments(engine::Array* fragments);
    bool init() override;
    virtual bool initWithType(int type);

    // 3, 5, 6 or 9 by type; any other type leaves the maximum as it is.
    void setDefaultMaxFragsNum(int type);
    // Appends while there is room; repeats are the caller's business.
    void addFragment(int index);
    int getFragmentsNum() const;
    bool isCompleteItem() const;

protected:
    TreasureGoods();

private:
    int m_goodsType = -1;
    int m_maxFragmentsNum = 0;
    engine::RefPtr<engine::Array> m_fragments;
};
