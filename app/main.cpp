// Process entry: hand the arguments and the delegate's class name to the platform, which runs
// the application inside UIApplicationMain.

#include "app/AppDelegate.h"
#include "platform/uikit/UIApplicationMain.h"

int main(int argc, char* argv[]) {
  objc::Class* delegateClass = AppDelegateClass();
  // Taken from the class at run time, so it is always the name the runtime registered.
  NSString* delegateClassName = objc::retain(NSStringFromClass(delegateClass));
  (void)UIApplicationMain(argc, argv, nullptr, delegateClassName);
  objc::release(delegateClassName);
  return 0;
}
