#include "platform/foundation/NSNotification.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* notification = static_cast<NSNotification*>(self);
  objc::release(notification->name);
  objc::release(notification->object);
  objc::release(notification->userInfo);
}

}  // namespace

objc::Class* NSNotification::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSNotification", sizeof(NSNotification),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSNotification* NSNotification::make(NSString* name, objc::id object, NSDictionary* userInfo) {
  auto* notification = static_cast<NSNotification*>(objc::createInstance(classObject()));
  notification->name = objc::retain(name);
  notification->object = objc::retain(object);
  notification->userInfo = objc::retain(userInfo);
  return notification;
}
