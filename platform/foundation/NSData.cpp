/*
 * Registers the data class and converts between data objects and byte vectors, copying the bytes
 * in each direction.
 */
#include "platform/foundation/NSData.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  // Only the vector needs destroying in place, which frees its buffer.
  std::destroy_at(&static_cast<NSData*>(self)->bytes);
}

}  // namespace

objc::Class* NSData::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSData", sizeof(NSData),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

std::vector<uint8_t> NSDataToBytes(const NSData* data) {
  // No data object gives an empty vector, so callers need not check for none.
  if (data == nullptr) return {};
  return data->bytes;
}

NSData* NSDataFromBytes(std::span<const uint8_t> bytes) {
  auto* data = objc::create<NSData>(NSData::classObject());
  data->bytes.assign(bytes.begin(), bytes.end());
  return data;
}
