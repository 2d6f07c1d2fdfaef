#pragma once
// The base of everything that takes part in the platform's event handling, the application
// delegate included.

#include "platform/foundation/NSObject.h"

struct UIResponder : NSObject {
  static objc::Class* classObject();
};

// The platform's protocol that application delegates adopt.
inline const objc::Protocol* UIApplicationDelegateProtocol() {
  return objc::protocol("UIApplicationDelegate");
}
