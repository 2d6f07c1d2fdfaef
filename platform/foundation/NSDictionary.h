#pragma once
// An immutable map from string keys to objects, in the order its entries were given. It holds
// a reference to every key and every value.

#include <span>
#include <utility>
#include <vector>

#include "platform/foundation/NSString.h"

struct NSDictionary : NSObject {
  std::vector<std::pair<NSString*, objc::id>> entries;

  static objc::Class* classObject();
  // A new dictionary, owned by the caller. A key given twice keeps its last value.
  static NSDictionary* make(std::span<const std::pair<NSString*, objc::id>> entries);
  // The value under that key, or none; not owned by the caller.
  objc::id objectForKey(std::string_view key) const;
};
