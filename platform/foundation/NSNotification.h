#pragma once
// What a notification center hands its observers: a name, the object it was posted with, and
// a dictionary of details. One that outlives its post holds a reference to each.

#include "platform/foundation/NSDictionary.h"

struct NSNotification : NSObject {
  NSString* name;
  objc::id object;         // may be none
  NSDictionary* userInfo;  // may be none
  bool ownsContents;       // false while it only borrows them (see makeBorrowing)

  static objc::Class* classObject();

  // A new notification for a post, owned by the caller. It borrows its name and object from the
  // poster for the length of the post: most notifications die with the post, so they need not
  // take references of their own. Before letting go of it, the post calls keepContentsIfKept,
  // and the notification takes them after all when an observer kept it.
  static NSNotification* makeBorrowing(NSString* name, objc::id object);
  void keepContentsIfKept();
};
