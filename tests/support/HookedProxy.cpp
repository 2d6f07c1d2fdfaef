/*
 * Builds a subclass of the bridge's delegate proxy whose open-URL and continue-activity methods
 * forward to process-wide std::function hooks. Every instance, including instances of subclasses
 * built on it, therefore runs whatever the test last stored.
 */
#include "support/HookedProxy.h"

namespace test {
namespace {

bool hookedOpenURL(objc::id self, objc::SEL, objc::id application, const URL& url,
                   const OpenURLOptions& options) {
  auto& hook = proxyHooks().openURL;
  // The hook is read at each call, so a test may swap it between sends; an empty one answers false
  // without calling anything.
  return hook ? hook(self, application, url, options) : false;
}

bool hookedContinue(objc::id self, objc::SEL, objc::id application, objc::id userActivity,
                    const bridge::RestorationHandler& restorationHandler) {
  auto& hook = proxyHooks().continueUserActivity;
  return hook ? hook(self, application, userActivity, restorationHandler) : false;
}

}  // namespace

ProxyHooks& proxyHooks() {
  static ProxyHooks hooks;
  return hooks;
}

objc::Class* hookedProxyClass() {
  // Built once, on the first call; the size stays the base's because the hooks keep no
  // per-instance state.
  static objc::Class* const cls = objc::defineClass(
      bridge::ApplicationDelegateProxy::classObject(), "HookedProxy",
      sizeof(bridge::ApplicationDelegateProxy),
      {{bridge::ApplicationDelegateProxy::selOpenURL()->name, objc::imp(hookedOpenURL)},
       {bridge::ApplicationDelegateProxy::selContinueUserActivity()->name,
        objc::imp(hookedContinue)}});
  return cls;
}

}  // namespace test
