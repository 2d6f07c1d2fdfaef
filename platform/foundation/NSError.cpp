/*
 * Registers the error class and builds errors holding their own references to domain and details,
 * which its member-destruction step gives back.
 */
#include "platform/foundation/NSError.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* error = static_cast<NSError*>(self);
  objc::release(error->domain);
  objc::release(error->userInfo);
}

}  // namespace

objc::Class* NSError::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSError", sizeof(NSError),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSError* NSError::make(NSString* domain, int64_t code, NSDictionary* userInfo) {
  auto* error = static_cast<NSError*>(objc::createInstance(classObject()));
  error->domain = objc::retain(domain);
  error->code = code;
  // Retained like the domain, because member destruction releases both.
  error->userInfo = objc::retain(userInfo);
  return error;
}

objc::id NSErrorToObject(NSError* error) {
  // The same object with one more reference, which the caller releases apart from its own.
  return objc::retain(error);
}
