#pragma once
// The hybrid-app bridge's application-delegate proxy: the shared instance to which the
// application shell hands opened URLs and continued user activities. Its two operations are
// runtime methods taking plain values; each answers a Boolean and borrows its arguments for the
// length of the call, so a proxy that keeps anything takes its own reference or copy. The
// default instance answers false to both; a subclass overrides them, and the device and tests
// install their own instance as the shared one.
//
// The operations have selectors of their own. The delegate's callbacks of the same purpose take
// objects where these take plain values, so a shared name would let a send of one form reach an
// implementation of the other.

#include "bridge/RestorationHandler.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIApplicationOpenURLOptions.h"

namespace bridge {

struct ApplicationDelegateProxy : NSObject {
  // application:openURLValue:options:, implemented as
  //   bool (id self, SEL, id application, const URL&, const OpenURLOptions&)
  // application:continueUserActivity:restorationCallable:, implemented as
  //   bool (id self, SEL, id application, id userActivity, const RestorationHandler&)
  static objc::SEL selOpenURL();
  static objc::SEL selContinueUserActivity();

  static objc::Class* classObject();

  // The current shared instance, never none, with a reference the caller releases. The
  // reference is taken under the slot's lock, the only code of the instance's class run under
  // it: a class that overrides `retain` must not fetch or install the shared instance from it,
  // nor wait for a thread that does.
  static ApplicationDelegateProxy* shared();
  // Makes `proxy` the shared instance, taking a reference of its own; none puts the default back.
  static void setShared(ApplicationDelegateProxy* proxy);

  bool openURL(objc::id application, const URL& url, const OpenURLOptions& options) {
    return objc::sendAs<bool, objc::id, const URL&, const OpenURLOptions&>(
        this, selOpenURL(), application, url, options);
  }
  bool continueUserActivity(objc::id application, objc::id userActivity,
                            const RestorationHandler& restorationHandler) {
    return objc::sendAs<bool, objc::id, objc::id, const RestorationHandler&>(
        this, selContinueUserActivity(), application, userActivity, restorationHandler);
  }
};

}  // namespace bridge
