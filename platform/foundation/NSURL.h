#pragma once
// A URL, as the platform object (NSURL) and as the plain value that Swift-side code takes (URL).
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

  friend bool operator==(const URL&, const URL&) = default;
};

// The conversions between the two forms; both denote the same URL.
URL URLFromNSURL(const NSURL* url);
// A new URL object, owned by the caller.
NSURL* NSURLFromURL(const URL& url);
