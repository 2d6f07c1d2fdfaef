/*
 * Registers the NSArray class with a member-destruction step, and builds arrays that take a
 * reference to each element, given back when that step runs.
 */
#include "platform/foundation/NSArray.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* array = static_cast<NSArray*>(self);
  // Each item's reference is given back before the vector is destroyed in place, since freeing the
  // vector does not release what it points to.
  for (objc::id item : array->items) objc::release(item);
  std::destroy_at(&array->items);
}

}  // namespace

objc::Class* NSArray::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSArray", sizeof(NSArray),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSArray* NSArray::make(std::span<const objc::id> objects) {
  auto* array = objc::create<NSArray>(classObject());
  array->items.reserve(objects.size());
  for (objc::id obj : objects) array->items.push_back(objc::retain(obj));
  return array;
}
