#pragma once
// What a notification center hands its observers: a name, the object it was posted with, and
// a dictionary of details. It holds a reference to each.

#include "platform/foundation/NSDictionary.h"

struct NSNotification : NSObject {
  NSString* name;
  objc::id object;         // may be none
  NSDictionary* userInfo;  // may be none
  bool ownsContents;       // false while it only borrows them (see makeBorrowing)

  static objc::Class* classObject();
  // A new notification, owned by the caller.
  static NSNotification* make(NSString* name, objc::id object, NSDictionary* userInfo);

  // For a post, which borrows its name and object from the poster for its length: most
  // notifications die with the post, so they need not take references of their own. Before
  // letting go of it, the post calls keepContentsIfKept, and the notification takes them
  // after all when an observer kept it.
  static NSNotification* makeBorrowing(NSString* name, objc::id object);
  void keepContentsIfKept();
};
