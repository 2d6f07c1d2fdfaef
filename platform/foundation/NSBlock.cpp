/*
 * Registers the block class, whose member-destruction step deletes the captures box through its
 * virtual destructor.
 */
#include "platform/foundation/NSBlock.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  delete static_cast<NSBlock*>(self)->captures;
}

}  // namespace

objc::Class* NSBlock::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSBlock", sizeof(NSBlock),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}
