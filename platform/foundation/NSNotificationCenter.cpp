// The observer list is a vector in the order observers were added. A post copies the matching
// (observer, selector) pairs under the lock into a small buffer on the stack (the heap only past
// a handful of matches), taking a reference to each observer, lets go of the lock, and only
// then delivers.

#include "platform/foundation/NSNotificationCenter.h"

#include <array>

namespace {

using objc::id;
using objc::SEL;

NSNotificationCenter* center(id self) {
  return static_cast<NSNotificationCenter*>(self);
}

bool sameName(const NSString* a, const NSString* b) {
  return a == b || (a != nullptr && b != nullptr && a->value == b->value);
}

struct Target {
  id observer;
  SEL selector;
};

// The observers one post delivers to.
class Targets {
 public:
  void add(Target target) {
    if (size_ < inline_.size()) {
      inline_[size_++] = target;
    } else {
      more_.push_back(target);
    }
  }
  bool empty() const { return size_ == 0; }
  template <class F>
  void forEach(F&& f) const {
    for (size_t i = 0; i < size_; ++i) f(inline_[i]);
    for (const Target& target : more_) f(target);
  }

 private:
  std::array<Target, 8> inline_;
  size_t size_ = 0;
  std::vector<Target> more_;
};

void addObserver(id self, SEL, id observer, SEL selector, id name, id sender) {
  if (observer == nullptr || selector == nullptr) return;
  NSNotificationCenter::Observer entry{observer, selector,
                                       static_cast<NSString*>(objc::retain(name)), sender};
  std::lock_guard guard(center(self)->lock);
  center(self)->observers.push_back(entry);
}

void removeObserver(id self, SEL, id observer) {
  std::vector<NSString*> names;  // released once the lock is let go
  {
    std::lock_guard guard(center(self)->lock);
    auto& observers = center(self)->observers;
    std::erase_if(observers, [&](const NSNotificationCenter::Observer& entry) {
      if (entry.observer != observer) return false;
      names.push_back(entry.name);
      return true;
    });
  }
  for (NSString* name : names) objc::release(name);
}

void post(id self, SEL, id nameObject, id object) {
  auto* name = static_cast<NSString*>(nameObject);
  Targets targets;
  {
    std::lock_guard guard(center(self)->lock);
    for (const NSNotificationCenter::Observer& entry : center(self)->observers) {
      if (entry.name != nullptr && !sameName(entry.name, name)) continue;
      if (entry.sender != nullptr && entry.sender != object) continue;
      // Held for the delivery, so that an observer removed and let go on another thread
      // meanwhile is still alive when it is called.
      targets.add({objc::retain(entry.observer), entry.selector});
    }
  }
  if (targets.empty()) return;
  NSNotification* notification = NSNotification::makeBorrowing(name, object);
  targets.forEach([&](const Target& target) {
    objc::send(target.observer, target.selector, static_cast<id>(notification));
    objc::release(target.observer);
  });
  notification->keepContentsIfKept();
  objc::release(notification);
}

void cxxDestruct(id self, SEL) {
  for (const NSNotificationCenter::Observer& entry : center(self)->observers) {
    objc::release(entry.name);
  }
  std::destroy_at(&center(self)->observers);
  std::destroy_at(&center(self)->lock);
}

}  // namespace

objc::Class* NSNotificationCenter::classObject() {
  static objc::Class* const cls = objc::defineClass(
      NSObject::classObject(), "NSNotificationCenter", sizeof(NSNotificationCenter),
      {
          {"addObserver:selector:name:object:", objc::imp(addObserver)},
          {"removeObserver:", objc::imp(removeObserver)},
          {"postNotificationName:object:", objc::imp(post)},
          {".cxx_destruct", objc::imp(cxxDestruct)},
      });
  return cls;
}

NSNotificationCenter* NSNotificationCenter::defaultCenter() {
  static NSNotificationCenter* const shared = [] {
    auto* made = objc::create<NSNotificationCenter>(classObject());
    objc::makePermanent(made);
    return made;
  }();
  return shared;
}

objc::SEL selAddObserverSelectorNameObject() {
  static const objc::SEL s = objc::selector("addObserver:selector:name:object:");
  return s;
}
objc::SEL selRemoveObserver() {
  static const objc::SEL s = objc::selector("removeObserver:");
  return s;
}
objc::SEL selPostNotificationNameObject() {
  static const objc::SEL s = objc::selector("postNotificationName:object:");
  return s;
}
