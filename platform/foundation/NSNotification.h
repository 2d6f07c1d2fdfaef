#pragma once
// What a notification center hands its observers: a name, the object it was posted with, and
// a dictionary of details. It holds a reference to each.

#include "platform/foundation/NSDictionary.h"

struct NSNotification : NSObject {
  NSString* name;
  objc::id object;         // may be none
  NSDictionary* userInfo;  // may be none

  static objc::Class* classObject();
  // A new notification, owned by the caller.
  static NSNotification* make(NSString* name, objc::id object, NSDictionary* userInfo);
};
