/*
 * Registers the number class and boxes each of four value types, recording in kind which union
 * member was written.
 */
#include "platform/foundation/NSNumber.h"

objc::Class* NSNumber::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSNumber", sizeof(NSNumber), {});
  return cls;
}

NSNumber* NSNumber::make(bool value) {
  auto* n = static_cast<NSNumber*>(objc::createInstance(classObject()));
  // Each overload sets kind together with its matching member; a reader must check kind first,
  // since only that member holds a value.
  n->kind = Kind::Bool;
  n->boolValue = value;
  return n;
}

NSNumber* NSNumber::make(int64_t value) {
  auto* n = static_cast<NSNumber*>(objc::createInstance(classObject()));
  n->kind = Kind::Integer;
  n->integerValue = value;
  return n;
}

NSNumber* NSNumber::make(uint64_t value) {
  auto* n = static_cast<NSNumber*>(objc::createInstance(classObject()));
  n->kind = Kind::Unsigned;
  n->unsignedValue = value;
  return n;
}

NSNumber* NSNumber::make(double value) {
  auto* n = static_cast<NSNumber*>(objc::createInstance(classObject()));
  n->kind = Kind::Double;
  n->doubleValue = value;
  return n;
}
