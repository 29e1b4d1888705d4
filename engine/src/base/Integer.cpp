/*
 * Boxes an int in an autoreleased, reference-counted object.
 */
#include "engine/base/Integer.h"

namespace engine {

Integer* Integer::create(int value) {
    auto* i = new Integer(value);
    i->autorelease();
    return i;
}

}  // namespace engine
