#pragma once
// An immutable string of UTF-8 bytes.

#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"

struct NSString : NSObject {
  std::string value;

  static objc::Class* classObject();
  // A new string, owned by the caller.
  static NSString* make(std::string_view text);
};

// The registered name of a class, as a string that the caller does not own.
NSString* NSStringFromClass(objc::Class* cls);
// The class registered under that name, or none.
objc::Class* NSClassFromString(NSString* name);
