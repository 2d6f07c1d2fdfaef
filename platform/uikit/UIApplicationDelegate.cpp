/*
 * Looks up, once each, the application-delegate protocol object and the selectors for the
 * delegate's callbacks and its window property. Each function keeps its result in a function-local
 * static, so the first call does the lookup, which the language makes thread-safe, and every later
 * call returns that same value without looking it up again.
 */
#include "platform/uikit/UIApplicationDelegate.h"

const objc::Protocol* UIApplicationDelegateProtocol() {
  static const objc::Protocol* const p = objc::protocol("UIApplicationDelegate");
  return p;
}

objc::SEL selApplicationDidFinishLaunching() {
  static const objc::SEL s = objc::selector("application:didFinishLaunchingWithOptions:");
  return s;
}
objc::SEL selApplicationWillResignActive() {
  static const objc::SEL s = objc::selector("applicationWillResignActive:");
  return s;
}
objc::SEL selApplicationDidEnterBackground() {
  static const objc::SEL s = objc::selector("applicationDidEnterBackground:");
  return s;
}
objc::SEL selApplicationWillEnterForeground() {
  static const objc::SEL s = objc::selector("applicationWillEnterForeground:");
  return s;
}
objc::SEL selApplicationDidBecomeActive() {
  static const objc::SEL s = objc::selector("applicationDidBecomeActive:");
  return s;
}
objc::SEL selApplicationWillTerminate() {
  static const objc::SEL s = objc::selector("applicationWillTerminate:");
  return s;
}
objc::SEL selApplicationOpenURL() {
  static const objc::SEL s = objc::selector("application:openURL:options:");
  return s;
}
objc::SEL selApplicationContinueUserActivity() {
  static const objc::SEL s = objc::selector("application:continueUserActivity:restorationHandler:");
  return s;
}
objc::SEL selApplicationDidRegisterForRemoteNotifications() {
  static const objc::SEL s =
      objc::selector("application:didRegisterForRemoteNotificationsWithDeviceToken:");
  return s;
}
objc::SEL selApplicationDidFailToRegisterForRemoteNotifications() {
  static const objc::SEL s =
      objc::selector("application:didFailToRegisterForRemoteNotificationsWithError:");
  return s;
}
// window and setWindow: follow the property accessor pattern: the getter has no colon because it
// takes no argument, and the setter has one colon for its one argument.
objc::SEL selWindow() {
  static const objc::SEL s = objc::selector("window");
  return s;
}
objc::SEL selSetWindow() {
  static const objc::SEL s = objc::selector("setWindow:");
  return s;
}
