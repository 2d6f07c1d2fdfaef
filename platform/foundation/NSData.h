#pragma once
// An immutable run of bytes, and its conversions to and from a byte buffer with value
// semantics.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/foundation/NSObject.h"

struct NSData : NSObject {
  std::vector<uint8_t> bytes;

  static objc::Class* classObject();
};

// A copy of the data object's bytes, in order; none gives no bytes.
std::vector<uint8_t> NSDataToBytes(const NSData* data);
// A new data object holding a copy of the bytes, owned by the caller.
NSData* NSDataFromBytes(std::span<const uint8_t> bytes);
