#include "platform/foundation/NSNotification.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* notification = static_cast<NSNotification*>(self);
  if (!notification->ownsContents) return;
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

NSNotification* NSNotification::makeBorrowing(NSString* name, objc::id object) {
  auto* notification = static_cast<NSNotification*>(objc::createInstance(classObject()));
  notification->name = name;
  notification->object = object;
  return notification;
}

void NSNotification::keepContentsIfKept() {
  // With only the post's reference left nobody else can take one, so nobody needs them.
  if (ownsContents || objc::retainCount(this) == 1) return;
  objc::retain(name);
  objc::retain(object);
  objc::retain(userInfo);
  ownsContents = true;  // published by the post's release, which the last release follows
}
