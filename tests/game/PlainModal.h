// PlainModal: a touch-blocking layer with nothing of its own, for tests of what modal layers do.
#pragma once

#include "extension/advance/TouchDisableLayer.h"

class PlainModal : public TouchDisableLayer {
public:
    static PlainModal* create() {
        auto* m = new PlainModal();
        m->init();
        m->autorelease();
        return m;
    }
};
