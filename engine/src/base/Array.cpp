/*
 * An ordered list of reference-counted objects. Null objects are not stored, and an index out of
 * range gives null, does nothing or, on insertion, means the end. Removal takes entries out of the
 * list before their references are dropped.
 */
#include "engine/base/Array.h"

namespace engine {

// The pool owns the first reference, so a caller that keeps the array must retain it before the
// next drain.
Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* a = create();
    a->items_.reserve(capacity);
    return a;
}

Array* Array::createWithArray(const Array* other) {
    Array* a = create();
    // Copies the list, not the objects: both arrays then share their elements.
    if (other) a->items_ = other->items_;
    return a;
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

Ref* Array::lastObject() const { return items_.empty() ? nullptr : items_.back().get(); }

// Compares addresses, so an equal but separate object is not found. The first of several
// duplicates wins.
long Array::indexOfObject(const Ref* object) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == object) return static_cast<long>(i);
    return -1;
}

void Array::addObject(Ref* object) {
    if (object) items_.emplace_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    // Copy first: other may be this array.
    Storage extra = other->items_;
    items_.insert(items_.end(), extra.begin(), extra.end());
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    // Index 9 in a list of 3 inserts at 3.
    if (index > items_.size()) index = items_.size();
    items_.insert(items_.begin() + static_cast<long>(index), RefPtr<Ref>(object));
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index >= items_.size()) return;
    // Keep the object alive until the list is consistent again: its destructor may look here.
    RefPtr<Ref> keep = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
}

void Array::removeLastObject() {
    if (!items_.empty()) removeObjectAtIndex(items_.size() - 1);
}

void Array::removeObject(const Ref* object) {
    long i = indexOfObject(object);
    if (i >= 0) removeObjectAtIndex(static_cast<std::size_t>(i));
}

void Array::removeAllObjects() {
    Storage old;
    // The list is already empty when old goes out of scope and drops the references.
    old.swap(items_);
}

}  // namespace engine
