#pragma once
// The one object that stands for "no value" inside collections.

#include "platform/foundation/NSObject.h"

struct NSNull : NSObject {
  static objc::Class* classObject();
  // The shared instance; it lives as long as the process.
  static NSNull* null();
};
