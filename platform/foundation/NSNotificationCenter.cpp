// Observers of one name sit in a hash map keyed by that name, so that a post looks at no other
// name's observers; observers of every name have a list of their own. Each list stays in the
// order of registration, and a post merges the two by the number each registration carries. A
// key is a name the center holds itself, not a registration's, so removing the registration that
// brought it leaves the others of that name a live key; the name goes with its last observer.
//
// A post copies the matching (observer, selector) pairs under the lock into a small buffer on the
// stack (the heap only past a handful of matches), taking a reference to each observer, lets go
// of the lock, and only then delivers.

#include "platform/foundation/NSNotificationCenter.h"

#include <array>
#include <string_view>

namespace {

using objc::id;
using objc::SEL;
using Observer = NSNotificationCenter::Observer;

NSNotificationCenter* center(id self) {
  return static_cast<NSNotificationCenter*>(self);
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

// Under the lock: the observers of that name (none for no name).
std::span<const Observer> observersNamed(NSNotificationCenter* c, NSString* name) {
  if (name == nullptr) return {};
  const NSString* last = c->lastName;
  if (last != nullptr && (name == last || name->value == last->value)) [[likely]] {
    return c->lastObservers;
  }
  if (c->byName.empty()) return {};
  auto it = c->byName.find(name);
  if (it == c->byName.end()) return {};
  c->lastName = it->first;
  c->lastObservers = it->second;
  return it->second;
}

void addObserver(id self, SEL, id observer, SEL selector, id nameObject, id sender) {
  if (observer == nullptr || selector == nullptr) return;
  auto* name = static_cast<NSString*>(nameObject);
  NSNotificationCenter* c = center(self);
  std::lock_guard guard(c->lock);
  c->lastName = nullptr;
  Observer entry{observer, selector, sender, c->registrations++};
  if (name == nullptr) {
    c->forEveryName.push_back(entry);
    return;
  }
  auto [it, made] = c->byName.try_emplace(name);
  if (made) objc::retain(name);
  it->second.push_back(entry);
}

void removeObserver(id self, SEL, id observer) {
  std::vector<NSString*> names;  // of the entries left empty, released once the lock is let go
  {
    NSNotificationCenter* c = center(self);
    std::lock_guard guard(c->lock);
    c->lastName = nullptr;
    auto isIt = [&](const Observer& entry) { return entry.observer == observer; };
    std::erase_if(c->forEveryName, isIt);
    for (auto it = c->byName.begin(); it != c->byName.end();) {
      std::erase_if(it->second, isIt);
      if (it->second.empty()) {
        names.push_back(it->first);
        it = c->byName.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (NSString* name : names) objc::release(name);
}

void post(id self, SEL, id nameObject, id object) {
  auto* name = static_cast<NSString*>(nameObject);
  NSNotificationCenter* c = center(self);
  Targets targets;
  {
    std::lock_guard guard(c->lock);
    auto take = [&](const Observer& entry) {
      if (entry.sender != nullptr && entry.sender != object) return;
      // Held for the delivery, so that an observer removed and let go on another thread
      // meanwhile is still alive when it is called.
      targets.add({objc::retain(entry.observer), entry.selector});
    };
    std::span<const Observer> named = observersNamed(c, name);
    std::span<const Observer> every = c->forEveryName;
    if (named.empty() && every.empty()) return;
    // Each list is in the order of registration, and so is their merge.
    auto n = named.begin();
    auto e = every.begin();
    while (n != named.end() && e != every.end()) take(n->added < e->added ? *n++ : *e++);
    for (; n != named.end(); ++n) take(*n);
    for (; e != every.end(); ++e) take(*e);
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
  NSNotificationCenter* c = center(self);
  for (auto& [name, observers] : c->byName) objc::release(name);
  std::destroy_at(&c->byName);
  std::destroy_at(&c->forEveryName);
  std::destroy_at(&c->lock);
}

}  // namespace

size_t NSNotificationCenter::NameHash::operator()(const NSString* name) const {
  return std::hash<std::string_view>{}(name->value);
}

bool NSNotificationCenter::SameName::operator()(const NSString* a, const NSString* b) const {
  return a == b || a->value == b->value;
}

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
  return objc::sel<"addObserver:selector:name:object:">();
}
objc::SEL selRemoveObserver() {
  return objc::sel<"removeObserver:">();
}
objc::SEL selPostNotificationNameObject() {
  return objc::sel<"postNotificationName:object:">();
}
