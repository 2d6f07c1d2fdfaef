/*
 * Makes NSString objects that hold a std::string, and maps classes to and from their registered
 * names. The class registers `.cxx_destruct` to destroy `value`, because disposal frees the memory
 * without running C++ destructors.
 */
#include "platform/foundation/NSString.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  std::destroy_at(&static_cast<NSString*>(self)->value);
}

}  // namespace

objc::Class* NSString::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSString", sizeof(NSString),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSString* NSString::make(std::string_view text) {
  auto* s = objc::create<NSString>(classObject());
  s->value = text;
  return s;
}

NSString* NSStringFromClass(objc::Class* cls) {
  // The new string's one reference goes to this thread's pending-release pool, which releases it
  // when that pool pops.
  return objc::autorelease(NSString::make(cls->name));
}

objc::Class* NSClassFromString(NSString* name) {
  return name == nullptr ? nullptr : objc::lookUpClass(name->value);
}
