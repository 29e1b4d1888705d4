// NotificationCenter: named broadcasts between parts that do not know each other. Observers
// are not retained; they must remove themselves before they die. Posting while observers are
// added or removed is safe: removed ones are not called, added ones wait for the next post.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/CallBack.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& shared();

    // object: when not null, only posts with that same object reach the observer.
    // Adding the same (target, name) twice is ignored.
    // The member function takes the posted object.
    template <class Target, class Method>
        requires CallBackParts<Target, Method, Ref*>
    void addObserver(Target target, Method method, const std::string& name, Ref* object = nullptr) {
        addObserver(CallBack<Ref*>(target, method), name, object);
    }
    void addObserver(CallBack<Ref*> callBack, const std::string& name, Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(Ref* target);
    // Calls each matching observer's call-back with the posted object.
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount() const;

private:
    struct Observer {
        Ref* target;
        CallBack<Ref*> callBack;
        std::string name;
        Ref* object;
        bool removed;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
    void compact();
};

}  // namespace engine
