#pragma once
// The application-delegate protocol: the callbacks the platform sends to the application's
// delegate, by selector, and the protocol object that delegate classes adopt.

#include "platform/runtime/Runtime.h"

const objc::Protocol* UIApplicationDelegateProtocol();

// application:didFinishLaunchingWithOptions: (application, options or none) -> bool
objc::SEL selApplicationDidFinishLaunching();
// applicationWillResignActive: and the other life-cycle callbacks (application)
objc::SEL selApplicationWillResignActive();
objc::SEL selApplicationDidEnterBackground();
objc::SEL selApplicationWillEnterForeground();
objc::SEL selApplicationDidBecomeActive();
objc::SEL selApplicationWillTerminate();
// application:openURL:options: (application, NSURL, NSDictionary) -> bool
objc::SEL selApplicationOpenURL();
// application:continueUserActivity:restorationHandler: (application, activity, block) -> bool
objc::SEL selApplicationContinueUserActivity();
// application:didRegisterForRemoteNotificationsWithDeviceToken: (application, NSData)
objc::SEL selApplicationDidRegisterForRemoteNotifications();
// application:didFailToRegisterForRemoteNotificationsWithError: (application, NSError)
objc::SEL selApplicationDidFailToRegisterForRemoteNotifications();
// The delegate's window property: window -> UIWindow or none; setWindow: (UIWindow or none)
objc::SEL selWindow();
objc::SEL selSetWindow();
