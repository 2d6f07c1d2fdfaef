#pragma once
// A user activity handed over to the application, a universal link for instance: its type and,
// for web browsing, the page's URL.

#include <string_view>

#include "platform/foundation/NSString.h"
#include "platform/foundation/NSURL.h"

struct NSUserActivity : NSObject {
  NSString* activityType;
  NSURL* webpageURL;  // none unless the activity browses the web

  static objc::Class* classObject();
  // A new activity, owned by the caller; it takes its own reference to `webpageURL`.
  static NSUserActivity* make(std::string_view activityType, NSURL* webpageURL);
};
