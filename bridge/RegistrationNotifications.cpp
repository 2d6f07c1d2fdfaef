#include "bridge/RegistrationNotifications.h"

namespace bridge {
namespace {

// The names live as long as the process, as the bridge's constants do.
NSString* permanentName(std::string_view text) {
  NSString* name = NSString::make(text);
  objc::makePermanent(name);
  return name;
}

}  // namespace

NSString* registrationSuccessNotificationName() {
  static NSString* const name = permanentName("BridgeDidRegisterForRemoteNotifications");
  return objc::retain(name);
}

NSString* registrationFailureNotificationName() {
  static NSString* const name = permanentName("BridgeDidFailToRegisterForRemoteNotifications");
  return objc::retain(name);
}

}  // namespace bridge
