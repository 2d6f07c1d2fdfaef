#pragma once
// Runs the application: makes the application object, makes the delegate from the class
// registered under `delegateClassName`, and runs the application loop. On the device it
// returns when the loop ends.

#include "platform/foundation/NSString.h"

int UIApplicationMain(int argc, char* argv[], NSString* principalClassName,
                      NSString* delegateClassName);
