/*
 * Defines the root class, with no superclass, whose methods give the object life cycle and
 * selector queries that the other classes shown inherit.
 */
#include "platform/foundation/NSObject.h"

namespace {

// The root has no setup of its own, so init answers the receiver unchanged.
objc::id init(objc::id self, objc::SEL) {
  return self;
}

// Ignores its own selector and asks the runtime whether the receiver handles query.
bool respondsToSelector(objc::id self, objc::SEL, objc::SEL query) {
  return objc::respondsTo(self, query);
}

}  // namespace

objc::Class* NSObject::classObject() {
  static objc::Class* const cls =
      objc::defineClass(nullptr, "NSObject", sizeof(NSObject),
                        {
                            {"init", objc::imp(init)},
                            {"dealloc", objc::imp(objc::rootDealloc)},
                            {"retain", objc::imp(objc::rootRetain)},
                            {"release", objc::imp(objc::rootRelease)},
                            {"respondsToSelector:", objc::imp(respondsToSelector)},
                        },
                        {"NSObject"});
  return cls;
}
