/*
 * Registers a class with no methods of its own and makes its one shared instance.
 */
#include "platform/foundation/NSNull.h"

objc::Class* NSNull::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSNull", sizeof(NSNull), {});
  return cls;
}

NSNull* NSNull::null() {
  static NSNull* const shared = [] {
    auto* n = static_cast<NSNull*>(objc::createInstance(classObject()));
    // Made permanent so that holders' releases never free it.
    objc::makePermanent(n);
    return n;
  }();
  return shared;
}
