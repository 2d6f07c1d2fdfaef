#pragma once
// The root class. Its own table holds the behaviour every platform object inherits: `init`,
// the reference-counting selectors, `dealloc` (which disposes of the object) and
// `respondsToSelector:`.

#include "platform/runtime/Ref.h"

struct NSObject : objc::Object {
  static objc::Class* classObject();
};
