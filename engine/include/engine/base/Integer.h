// Integer: an int boxed as a reference-counted object, so that integers can live in an Array
// next to other engine objects (saved fragment lists, gem colour lists).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Integer : public Ref {
public:
    // Autoreleased.
    static Integer* create(int value);

    int getValue() const { return value_; }
    void setValue(int value) { value_ = value; }

private:
    explicit Integer(int value) : value_(value) {}
    int value_;
};

}  // namespace engine
