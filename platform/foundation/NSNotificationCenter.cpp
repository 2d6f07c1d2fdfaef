// Observers of one name sit in a hash map keyed by that name, so that a post looks at no other
// name's observers; observers of every name have a list of their own. Each list stays in the
// order of registration, and a post merges the two by the number each registration carries. A
// key is a name the center holds itself, not a registration's, so removing the registration that
// brought it leaves the others of that name a live key; the name goes with its last observer.
//
// A post copies the matching registrations under the lock into a small buffer on the stack (the
// heap only past a handful of matches), taking a reference to each observer, lets go of the lock,
// and only then delivers. Before each delivery it checks that nothing was removed since it
// started; only if something was does it look, under the lock, for that registration's number in
// its list, which holds the numbers in increasing order.

#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>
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
  uint64_t added;
  bool named;  // registered for the posted name, not for every name
};

// The observers one post delivers to, each held until its turn is over. Whatever is left when it
// goes, after an observer threw, is let go then.
class Targets {
 public:
  Targets() = default;
  Targets(const Targets&) = delete;
  Targets& operator=(const Targets&) = delete;
  ~Targets() {
    for (size_t i = next_; i < size(); ++i) objc::release(at(i).observer);
  }

  void add(Target target) {
    if (size_ < inline_.size()) {
      inline_[size_++] = target;
    } else {
      more_.push_back(target);
    }
  }
  bool empty() const { return size_ == 0; }
  // Calls f on each target in turn and then lets go of it.
  template <class F>
  void deliverEach(F&& f) {
    while (next_ < size()) {
      const Target& target = at(next_);
      f(target);
      ++next_;
      objc::release(target.observer);
    }
  }

 private:
  size_t size() const { return size_ + more_.size(); }
  const Target& at(size_t i) const { return i < size_ ? inline_[i] : more_[i - size_]; }

  std::array<Target, 8> inline_;
  size_t size_ = 0;
  size_t next_ = 0;
  std::vector<Target> more_;
};

// A post's notification, let go when the post ends, however it ends.
class PostedNotification {
 public:
  PostedNotification(NSString* name, id object)
      : notification_(NSNotification::makeBorrowing(name, object)) {}
  PostedNotification(const PostedNotification&) = delete;
  PostedNotification& operator=(const PostedNotification&) = delete;
  ~PostedNotification() {
    notification_->keepContentsIfKept();
    objc::release(notification_);
  }
  id get() const { return notification_; }

 private:
  NSNotification* notification_;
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

// Whether the registration a post found is still there.
bool stillRegistered(NSNotificationCenter* c, NSString* name, const Target& target) {
  std::lock_guard guard(c->lock);
  std::span<const Observer> list = c->forEveryName;
  if (target.named) {
    auto it = c->byName.find(name);
    if (it == c->byName.end()) return false;
    list = it->second;
  }
  return std::ranges::binary_search(list, target.added, {}, &Observer::added);
}

void addObserver(id self, SEL, id observer, SEL selector, id nameObject, id sender) {
  if (observer == nullptr || selector == nullptr) return;
  auto* name = static_cast<NSString*>(nameObject);
  NSNotificationCenter* c = center(self);
  // The reference a new key needs is taken before the lock and given back after it if the name
  // is there already, so that no code of the name's class runs under the lock.
  objc::retain(name);
  bool keptName = false;
  {
    std::lock_guard guard(c->lock);
    c->lastName = nullptr;
    Observer entry{observer, selector, sender, c->registrations++};
    if (name == nullptr) {
      c->forEveryName.push_back(entry);
    } else {
      auto [it, made] = c->byName.try_emplace(name);
      keptName = made;
      it->second.push_back(entry);
    }
  }
  if (!keptName) objc::release(name);
}

void removeObserver(id self, SEL, id observer) {
  std::vector<NSString*> names;  // of the entries left empty, released once the lock is let go
  {
    NSNotificationCenter* c = center(self);
    std::lock_guard guard(c->lock);
    c->lastName = nullptr;
    auto isIt = [&](const Observer& entry) { return entry.observer == observer; };
    size_t removed = std::erase_if(c->forEveryName, isIt);
    for (auto it = c->byName.begin(); it != c->byName.end();) {
      removed += std::erase_if(it->second, isIt);
      if (it->second.empty()) {
        names.push_back(it->first);
        it = c->byName.erase(it);
      } else {
        ++it;
      }
    }
    if (removed != 0) c->removals.fetch_add(1, std::memory_order_relaxed);
  }
  for (NSString* name : names) objc::release(name);
}

void post(id self, SEL, id nameObject, id object) {
  auto* name = static_cast<NSString*>(nameObject);
  NSNotificationCenter* c = center(self);
  Targets targets;
  uint64_t removals = 0;
  {
    std::lock_guard guard(c->lock);
    auto take = [&](const Observer& entry, bool named) {
      if (entry.sender != nullptr && entry.sender != object) return;
      // Held for the delivery, so that an observer removed and let go on another thread
      // meanwhile is still alive when it is called.
      targets.add({objc::retain(entry.observer), entry.selector, entry.added, named});
    };
    std::span<const Observer> named = observersNamed(c, name);
    std::span<const Observer> every = c->forEveryName;
    if (named.empty() && every.empty()) return;
    // Each list is in the order of registration, and so is their merge.
    auto n = named.begin();
    auto e = every.begin();
    while (n != named.end() && e != every.end()) {
      if (n->added < e->added) {
        take(*n++, true);
      } else {
        take(*e++, false);
      }
    }
    for (; n != named.end(); ++n) take(*n, true);
    for (; e != every.end(); ++e) take(*e, false);
    removals = c->removals.load(std::memory_order_relaxed);
  }
  if (targets.empty()) return;
  PostedNotification notification(name, object);
  targets.deliverEach([&](const Target& target) {
    // A removal made before this turn, here or on a thread that told this one about it, shows in
    // the count; one still under way on another thread may miss this delivery.
    if (c->removals.load(std::memory_order_relaxed) != removals &&
        !stillRegistered(c, name, target)) {
      return;
    }
    objc::send(target.observer, target.selector, notification.get());
  });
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
