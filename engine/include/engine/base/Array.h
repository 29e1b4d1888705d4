// Array: an ordered list of engine objects that retains what it holds and releases it when
// the object leaves the list or the list dies. Null entries are refused, so every slot holds
// a live object; index lookups out of range give nullptr instead of failing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array : public Ref {
public:
    using Storage = std::vector<RefPtr<Ref>>;

    // Autoreleased.
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    // A new autoreleased array holding the same objects (not copies of them).
    static Array* createWithArray(const Array* other);

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    Ref* objectAtIndex(std::size_t index) const;
    Ref* lastObject() const;
    // The object at index cast to T, or nullptr when out of range or of another type.
    template <class T>
    T* at(std::size_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }

    // Index of the first occurrence, or -1.
    long indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }

    // Null objects are ignored.
    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    // An index past the end appends.
    void insertObject(Ref* object, std::size_t index);

    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    // Removes the first occurrence only.
    void removeObject(const Ref* object);
    void removeAllObjects();

    // Stable for the duration of a loop only if the loop does not change the array; callers
    // that may change it iterate over a copy (createWithArray).
    Storage::const_iterator begin() const { return items_.begin(); }
    Storage::const_iterator end() const { return items_.end(); }

private:
    Array() = default;
    Storage items_;
};

}  // namespace engine
