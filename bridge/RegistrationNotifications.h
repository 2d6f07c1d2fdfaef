#pragma once
// The bridge's names for the outcome of a remote-notification registration, under which its
// push-notification plugin listens on the default notification center. Each call answers a
// reference the caller owns and releases.

#include "platform/foundation/NSString.h"

namespace bridge {

NSString* registrationSuccessNotificationName();
NSString* registrationFailureNotificationName();

}  // namespace bridge
