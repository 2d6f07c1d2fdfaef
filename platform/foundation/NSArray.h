#pragma once
// An immutable ordered list of objects; it holds a reference to each.

#include <span>
#include <vector>

#include "platform/foundation/NSObject.h"

struct NSArray : NSObject {
  std::vector<objc::id> items;

  static objc::Class* classObject();
  // A new array holding the given objects in order, owned by the caller.
  static NSArray* make(std::span<const objc::id> objects);
};
