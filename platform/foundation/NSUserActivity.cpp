/*
 * Makes NSUserActivity objects that own one reference to their type string and one to their page
 * URL. Disposal releases both.
 */
#include "platform/foundation/NSUserActivity.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* activity = static_cast<NSUserActivity*>(self);
  objc::release(activity->activityType);
  objc::release(activity->webpageURL);
}

}  // namespace

objc::Class* NSUserActivity::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSUserActivity", sizeof(NSUserActivity),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSUserActivity* NSUserActivity::make(std::string_view activityType, NSURL* webpageURL) {
  // createInstance only zeroes the fields. Both members are plain pointers, so null is a valid
  // starting value before they are set.
  auto* activity = static_cast<NSUserActivity*>(objc::createInstance(classObject()));
  activity->activityType = NSString::make(activityType);
  activity->webpageURL = objc::retain(webpageURL);
  return activity;
}
