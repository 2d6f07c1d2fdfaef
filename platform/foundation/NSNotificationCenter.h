#pragma once
// A notification center: observers register an object and a selector for one name (or for
// every name), optionally for one sender, and a post calls them synchronously, in the order
// they were added, with a new NSNotification.
//
// The center keeps no reference to its observers: whoever adds one removes it before letting it
// go. A post holds each observer it delivers to for the length of the delivery, so removing an
// observer while another thread posts is safe; that post may still reach it. The list is
// guarded by a lock that is never held while an observer runs, so observers may add, remove and
// post from inside a delivery. A post delivers to the observers registered when it started.

#include <mutex>
#include <vector>

#include "platform/foundation/NSNotification.h"

struct NSNotificationCenter : NSObject {
  struct Observer {
    objc::id observer;
    objc::SEL selector;
    NSString* name;   // owned; none for every name
    objc::id sender;  // not owned; none for any sender
  };

  std::mutex lock;
  std::vector<Observer> observers;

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
