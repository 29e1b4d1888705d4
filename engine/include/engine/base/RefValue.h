// RefValue: a plain value (number, string, dictionary...) in a reference-counted box, for
// places that carry a Ref: the data of a call-back action, a node's user object, the object
// of a notification. The box owns its value and frees it with itself.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class RefValue : public Ref {
public:
    static RefValue* create(Value value) {
        auto* r = new RefValue(std::move(value));
        r->autorelease();
        return r;
    }
    const Value& getValue() const { return value_; }
    void setValue(Value value) { value_ = std::move(value); }
    int asInt() const { return value_.asInt(); }

private:
    explicit RefValue(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace engine
