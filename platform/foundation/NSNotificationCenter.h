#pragma once
// A notification center: observers register an object and a selector for one name (or for
// every name), optionally for one sender, and a post calls them synchronously, in the order
// they were added, with a new NSNotification.
//
// The center keeps no reference to its observers: whoever adds one removes it before letting it
// go. A post delivers to the registrations there when it started that are still there when their
// turn comes: one added during the post waits for the next post, and one removed before its turn,
// from an earlier observer or on another thread, is not called. A removal does not wait for
// deliveries already begun on other threads: a delivery that has begun may still finish. The
// post holds each observer for the length of its delivery, so an observer removed and let go
// meanwhile is still alive if it is called.
//
// The lists are guarded by a lock. The one call made under it that a class can override is the
// `retain` by which a post takes its hold on each observer (so that no removal can free one
// between being found and being held): a class that overrides `retain` must not use the center
// from it, nor wait for a thread that does. Everything else runs without the lock, deliveries
// included, so observers may add, remove and post from inside a delivery. An exception from an
// observer reaches the poster, after the post has let go of what it held.
//
// Observers are kept by name, so that a post never visits those of other names, and those of
// every name apart. Each registration carries the order it was added in, so that a post keeps
// that order across the two.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/foundation/NSNotification.h"

struct NSNotificationCenter : NSObject {
  struct Observer {
    objc::id observer;
    objc::SEL selector;
    objc::id sender;  // not owned; none for any sender
    uint64_t added;   // increases with each registration
  };
  // Names are hashed and compared by value; the same object needs no comparing.
  struct NameHash {
    size_t operator()(const NSString* name) const;
  };
  struct SameName {
    bool operator()(const NSString* a, const NSString* b) const;
  };

  std::mutex lock;
  // Each key is a name the center holds, released when its last observer goes.
  std::unordered_map<NSString*, std::vector<Observer>, NameHash, SameName> byName;
  // What a post last found: a name the map holds and its observers. Posts mostly repeat one name,
  // often the very same object, so such a post needs no hashing. Forgotten whenever an observer is
  // added or removed, which is when the name may go or the list move.
  const NSString* lastName = nullptr;
  std::span<const Observer> lastObservers;
  std::vector<Observer> forEveryName;
  uint64_t registrations = 0;
  // Counts removals that took something out. A post that finds it unchanged since it started
  // knows each registration it found is still there, without taking the lock again.
  std::atomic<uint64_t> removals = 0;

  static objc::Class* classObject();
  // The process's one default center. It lives as long as the process; callers do not own it.
  static NSNotificationCenter* defaultCenter();
};

// addObserver:selector:name:object: (observer, selector, name or none, sender or none).
// The selector is sent to the observer with the notification as its one argument.
objc::SEL selAddObserverSelectorNameObject();
// removeObserver: (observer): removes every registration of that observer.
objc::SEL selRemoveObserver();
// postNotificationName:object: (name, object or none).
objc::SEL selPostNotificationNameObject();
