// The bridge's proxy accessor: always an instance, with a reference of the caller's own; an
// installed instance is held by the bridge until it is replaced.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppDelegate.h"
#include "sim/ScriptedProxy.h"
#include "support/HookedProxy.h"
#include "support/Tracked.h"

namespace {

using bridge::ApplicationDelegateProxy;

TEST(ApplicationDelegateProxy, SharedIsNeverNoneAndComesWithTheCallersOwnReference) {
  ApplicationDelegateProxy* first = ApplicationDelegateProxy::shared();
  ASSERT_NE(first, nullptr);
  uint32_t held = objc::retainCount(first);
  ApplicationDelegateProxy* second = ApplicationDelegateProxy::shared();
  EXPECT_EQ(second, first);
  EXPECT_EQ(objc::retainCount(first), held + 1);
  objc::release(second);
  objc::release(first);
}

TEST(ApplicationDelegateProxy, InstalledInstanceIsHeldUntilReplaced) {
  int64_t live = objc::liveObjectCount();
  test::trackLog().clear();
  objc::id proxy =
      test::makeTracked(test::trackedClass(test::hookedProxyClass(), "TrackedProxy"), "p");
  ApplicationDelegateProxy::setShared(static_cast<ApplicationDelegateProxy*>(proxy));
  objc::release(proxy);
  ApplicationDelegateProxy* fetched = ApplicationDelegateProxy::shared();
  EXPECT_EQ(fetched, proxy);
  objc::release(fetched);
  EXPECT_EQ(test::trackLog(), "retain(p) release(p) retain(p) release(p)");
  ApplicationDelegateProxy::setShared(nullptr);
  EXPECT_EQ(test::countOf("dealloc", "p"), 1);
  EXPECT_EQ(objc::liveObjectCount(), live);

  ApplicationDelegateProxy* restored = ApplicationDelegateProxy::shared();
  EXPECT_EQ(restored->isa, ApplicationDelegateProxy::classObject()) << "the default is back";
  objc::release(restored);
}

// The proxy's operations take plain values where the delegate's callbacks take objects: a
// selector naming both would let a send meant for one run the other.
TEST(ApplicationDelegateProxy, NoProxyClassSharesASelectorWithTheDelegate) {
  const std::vector<objc::SEL> callbacks = objc::methodList(AppDelegateClass());
  for (objc::Class* proxyClass : {ApplicationDelegateProxy::classObject(), test::hookedProxyClass(),
                                  sim::ScriptedProxy::classObject()}) {
    for (objc::SEL sel : objc::methodList(proxyClass)) {
      if (sel == objc::selCxxDestruct()) continue;
      EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), sel), 0)
          << proxyClass->name << " " << sel->name;
    }
  }
}

}  // namespace
