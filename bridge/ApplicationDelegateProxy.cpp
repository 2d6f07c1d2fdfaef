#include "bridge/ApplicationDelegateProxy.h"

#include <mutex>

namespace bridge {
namespace {

// The default instance handles nothing.
bool declineURL(objc::id, objc::SEL, objc::id, const URL&, const OpenURLOptions&) {
  return false;
}

bool declineActivity(objc::id, objc::SEL, objc::id, objc::id, const RestorationHandler&) {
  return false;
}

// The shared slot. Fetching takes the reference under the lock, so an instance being replaced
// on another thread cannot go between reading the slot and retaining it (see shared() on what
// that asks of a class that overrides `retain`). Installing retains and releases outside it.
struct SharedSlot {
  std::mutex lock;
  ApplicationDelegateProxy* current;
};

ApplicationDelegateProxy* defaultProxy() {
  static ApplicationDelegateProxy* const proxy = [] {
    auto* made = static_cast<ApplicationDelegateProxy*>(
        objc::createInstance(ApplicationDelegateProxy::classObject()));
    objc::makePermanent(made);
    return made;
  }();
  return proxy;
}

SharedSlot& slot() {
  // The slot holds a reference of its own, as it does to any instance installed later.
  static auto* const s = new SharedSlot{{}, objc::retain(defaultProxy())};
  return *s;
}

}  // namespace

objc::SEL ApplicationDelegateProxy::selOpenURL() {
  return objc::sel<"application:openURLValue:options:">();
}

objc::SEL ApplicationDelegateProxy::selContinueUserActivity() {
  return objc::sel<"application:continueUserActivity:restorationCallable:">();
}

objc::Class* ApplicationDelegateProxy::classObject() {
  static objc::Class* const cls = objc::defineClass(
      NSObject::classObject(), "ApplicationDelegateProxy", sizeof(ApplicationDelegateProxy),
      {{selOpenURL()->name, objc::imp(declineURL)},
       {selContinueUserActivity()->name, objc::imp(declineActivity)}});
  return cls;
}

ApplicationDelegateProxy* ApplicationDelegateProxy::shared() {
  SharedSlot& s = slot();
  std::lock_guard guard(s.lock);
  return objc::retain(s.current);
}

void ApplicationDelegateProxy::setShared(ApplicationDelegateProxy* proxy) {
  if (proxy == nullptr) proxy = defaultProxy();
  objc::retain(proxy);
  ApplicationDelegateProxy* old;
  {
    SharedSlot& s = slot();
    std::lock_guard guard(s.lock);
    old = std::exchange(s.current, proxy);
  }
  // Outside the lock: the old instance's teardown may fetch or install the shared instance.
  objc::release(old);
}

}  // namespace bridge
