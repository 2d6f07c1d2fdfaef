#pragma once
// A URL, as the platform object (NSURL) and as a plain value (URL) that its holder owns.
// The stand-in keeps the text as given: it neither parses nor checks it.

#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"

struct NSURL : NSObject {
  std::string absoluteString;

  static objc::Class* classObject();
  // A new URL object, owned by the caller.
  static NSURL* make(std::string_view text);
};

// The value form: owned by whoever holds it, copied like a string.
struct URL {
  std::string absoluteString;
};

// The value form of a URL object; both denote the same URL.
URL URLFromNSURL(const NSURL* url);
