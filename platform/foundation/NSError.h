#pragma once
// An error: a domain, a code within it, and a dictionary of details, of which the description
// sits under NSLocalizedDescriptionKey. It holds a reference to its domain and its details.

#include <cstdint>
#include <string_view>

#include "platform/foundation/NSDictionary.h"

inline constexpr std::string_view NSLocalizedDescriptionKey = "NSLocalizedDescription";

struct NSError : NSObject {
  NSString* domain;
  int64_t code;
  NSDictionary* userInfo;  // may be none

  static objc::Class* classObject();
  // A new error, owned by the caller.
  static NSError* make(NSString* domain, int64_t code, NSDictionary* userInfo);
};

// The error as a platform object, owned by the caller. A platform error object is already one,
// so the answer is that same object.
objc::id NSErrorToObject(NSError* error);
