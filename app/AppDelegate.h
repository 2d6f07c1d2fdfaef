#pragma once
// The application delegate. The platform reaches it only through the object runtime: by the
// registered name of its class, by selector, and through the class's destroyer.

#include "platform/runtime/Runtime.h"

// The class object of AppDelegate, registered with the runtime on the first call; every call
// gives the same class.
objc::Class* AppDelegateClass();
