#pragma once
// What the shell's callback tests share: a delegate made as the platform makes it, an
// instrumented application object and an instrumented hooked proxy installed as the shared
// instance, and a check that nothing made during the test is still alive at its end.

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "platform/foundation/NSBlock.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIUserActivityRestoring.h"
#include "support/HookedProxy.h"
#include "support/Tracked.h"

namespace test {

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    liveAtStart_ = objc::liveObjectCount();
    delegate_ = objc::send<objc::id>(objc::createInstance(AppDelegateClass()), objc::selInit());
    app_ = makeTracked(trackedClass(UIApplication::classObject(), "TrackedApplication"), "app");
    proxy_ = makeTrackedProxy("p");
    bridge::ApplicationDelegateProxy::setShared(proxy_);
    trackLog().clear();
  }

  void TearDown() override {
    bridge::ApplicationDelegateProxy::setShared(nullptr);
    proxyHooks() = {};
    onTrackedDealloc() = nullptr;
    objc::release(proxy_);
    objc::release(app_);
    objc::release(delegate_);
    EXPECT_EQ(objc::liveObjectCount(), liveAtStart_) << "objects made by the test outlive it";
  }

  static bridge::ApplicationDelegateProxy* makeTrackedProxy(const char* label) {
    return static_cast<bridge::ApplicationDelegateProxy*>(
        makeTracked(trackedClass(hookedProxyClass(), "TrackedProxy"), label));
  }

  static objc::id makeTrackedObject(const char* label) {
    return makeTracked(trackedClass(NSObject::classObject(), "TrackedObject"), label);
  }

  // A new instrumented restoration handler running `body`, owned by the caller.
  template <class F>
  static RestorationHandlerBlock* makeHandler(const char* label, F body) {
    return RestorationHandlerBlock::fill(
        makeTracked(trackedClass(NSBlock::classObject(), "TrackedHandler"), label),
        std::move(body));
  }

  bool openURL(objc::id url, objc::id options) {
    return objc::send<bool>(delegate_, objc::sel<"application:openURL:options:">(), app_, url,
                            options);
  }
  bool continueActivity(objc::id activity, RestorationHandlerBlock* handler) {
    return objc::send<bool>(delegate_,
                            objc::sel<"application:continueUserActivity:restorationHandler:">(),
                            app_, activity, static_cast<objc::id>(handler));
  }

  objc::id delegate_ = nullptr;
  objc::id app_ = nullptr;
  bridge::ApplicationDelegateProxy* proxy_ = nullptr;

 private:
  int64_t liveAtStart_ = 0;
};

}  // namespace test
