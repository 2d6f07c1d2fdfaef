#pragma once
// A boxed Boolean, integer or floating-point number; it remembers which it was given.

#include <cstdint>

#include "platform/foundation/NSObject.h"

struct NSNumber : NSObject {
  enum class Kind : uint8_t { Bool, Integer, Unsigned, Double };
  Kind kind;
  union {
    bool boolValue;
    int64_t integerValue;
    uint64_t unsignedValue;
    double doubleValue;
  };

  static objc::Class* classObject();
  // New numbers, owned by the caller.
  static NSNumber* make(bool value);
  static NSNumber* make(int64_t value);
  static NSNumber* make(uint64_t value);
  static NSNumber* make(double value);
};
