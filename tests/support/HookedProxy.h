#pragma once
// An application-delegate proxy whose two operations run whatever the test sets. The hooks
// live outside the instances, so instrumented subclasses (trackedClass) work unchanged.

#include <functional>

#include "bridge/ApplicationDelegateProxy.h"

namespace test {

struct ProxyHooks {
  std::function<bool(objc::id self, objc::id application, const URL& url,
                     const OpenURLOptions& options)>
      openURL;
  std::function<bool(objc::id self, objc::id application, objc::id userActivity,
                     const bridge::RestorationHandler& restorationHandler)>
      continueUserActivity;
};

// The hooks every instance of the class runs; an unset hook answers false.
ProxyHooks& proxyHooks();

// Registered as "HookedProxy", a subclass of ApplicationDelegateProxy.
objc::Class* hookedProxyClass();

}  // namespace test
