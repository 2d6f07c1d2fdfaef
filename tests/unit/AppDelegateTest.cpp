// The application delegate as the platform sees it: made from its class by name, reached by
// selector, destroyed by the runtime.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "support/HookedProxy.h"
#include "support/NotificationRecorder.h"
#include "support/Tracked.h"

namespace {

using objc::id;
using objc::SEL;

// Lets each test name a selector as a plain string.
SEL sel(const char* name) {
  return objc::selector(name);
}

// Turns selectors into names so a gtest failure prints readable strings rather than pointers.
std::vector<std::string> names(const std::vector<SEL>& selectors) {
  std::vector<std::string> out;
  for (SEL s : selectors) out.emplace_back(s->name);
  return out;
}

// Window subclass that logs retain, release and dealloc under its label; it is built once and
// reused by every test.
objc::Class* trackedWindowClass() {
  return test::trackedClass(UIWindow::classObject(), "TrackedWindow");
}

// Each test gets a fresh delegate made by init, plus an autorelease pool. TearDown releases the
// delegate, drains the pool, then compares the live-object count with the one taken in SetUp, so a
// leaked or over-released object fails the test.
class AppDelegateTest : public testing::Test {
 protected:
  void SetUp() override {
    test::trackLog().clear();
    live_ = objc::liveObjectCount();
    delegate_ = objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit());
  }
  void TearDown() override {
    objc::release(delegate_);
    // Drained after the delegate is released, so autoreleased window reads are given back before
    // the live count is checked.
    pool_.reset();
    test::onTrackedDealloc() = nullptr;
    EXPECT_EQ(objc::liveObjectCount(), live_) << "every test ends with what it started with";
  }

  id window() { return objc::send<id>(delegate_, sel("window")); }
  void setWindow(id w) { objc::send(delegate_, sel("setWindow:"), w); }
  id newWindow(const char* label) { return test::makeTracked(trackedWindowClass(), label); }

  // Engaged on construction; a test may reset it early to drain pending autoreleases before
  // checking the log.
  std::optional<objc::AutoreleasePool> pool_{std::in_place};
  int64_t live_ = 0;
  id delegate_ = nullptr;
};

// Unlike the table-only test, this list includes the URL and activity callbacks. It also checks
// the superclass, the single protocol and that the class can be found again by its name.
TEST(AppDelegateClass, OwnTableHoldsExactlyItsSelectorsInOrder) {
  objc::Class* cls = AppDelegateClass();
  EXPECT_EQ(names(objc::methodList(cls)),
            (std::vector<std::string>{
                "window", "setWindow:", "application:didFinishLaunchingWithOptions:",
                "applicationWillResignActive:", "applicationDidEnterBackground:",
                "applicationWillEnterForeground:", "applicationDidBecomeActive:",
                "applicationWillTerminate:", "application:openURL:options:",
                "application:continueUserActivity:restorationHandler:",
                "application:didRegisterForRemoteNotificationsWithDeviceToken:",
                "application:didFailToRegisterForRemoteNotificationsWithError:", "init",
                ".cxx_destruct"}));
  EXPECT_TRUE(objc::classMethodList(cls).empty());
  // The superclass must be UIResponder.
  EXPECT_EQ(cls->superclass, UIResponder::classObject());
  ASSERT_EQ(cls->protocols.size(), 1u);
  EXPECT_EQ(cls->protocols[0], UIApplicationDelegateProtocol());
  // Name to class and back must give the same class, so the class is registered under the name it
  // reports.
  EXPECT_EQ(NSClassFromString(NSStringFromClass(cls)), cls);
}

// Each listed selector must resolve to the very implementation UIResponder has, so the delegate
// overrides none of them, memory management included.
TEST(AppDelegateClass, EverythingElseIsWhatUIResponderAnswers) {
  objc::Class* cls = AppDelegateClass();
  objc::Class* responder = UIResponder::classObject();
  for (const char* name :
       {"dealloc", "retain", "release",
        "respondsToSelector:", "application:configurationForConnectingSceneSession:options:",
        "application:didReceiveRemoteNotification:fetchCompletionHandler:", "initWithCoder:"}) {
    EXPECT_EQ(objc::findMethod(cls, sel(name)), objc::findMethod(responder, sel(name))) << name;
  }
}

// respondsToSelector: answers yes for the two window accessors and no for a remote-notification
// callback the class does not define.
TEST_F(AppDelegateTest, AnswersYesForTheWindowAccessors) {
  SEL responds = objc::selRespondsToSelector();
  EXPECT_TRUE(objc::send<bool>(delegate_, responds, sel("window")));
  EXPECT_TRUE(objc::send<bool>(delegate_, responds, sel("setWindow:")));
  EXPECT_FALSE(
      objc::send<bool>(delegate_, responds, sel("application:didReceiveRemoteNotification:")));
}

// UIResponder's initializer, swapped in for one test at a time.
id gSeenWindowDuringBaseInit = reinterpret_cast<id>(1);
// What substitutingBaseInit hands back in place of the object; set before each send.
id gBaseInitAnswer = nullptr;
// Records what window answers while the inherited init is running, then continues the chain with a
// super send from UIResponder. The seen value starts as a non-null sentinel, so a value left
// unchanged shows this never ran.
id readingBaseInit(id self, SEL cmd) {
  gSeenWindowDuringBaseInit = objc::send<id>(self, sel("window"));
  return objc::sendSuper<id>(UIResponder::classObject(), self, cmd);
}
// Discards the object being initialized and answers something else, as an initializer may do; the
// delegate's init must pass that answer through unchanged.
id substitutingBaseInit(id self, SEL) {
  objc::release(self);
  return gBaseInitAnswer;
}

// Fills every byte after UIResponder's fields with a non-zero pattern. A window field that init
// failed to clear before calling the base would then read back as non-null.
TEST(AppDelegateInit, WindowReadsNoneWhileTheInheritedInitializerRuns) {
  objc::AutoreleasePool pool;
  objc::IMP original =
      objc::replaceMethod(UIResponder::classObject(), objc::selInit(), readingBaseInit);
  // Created without init so the fill reaches the delegate's fields before anything writes them.
  id raw = objc::createInstance(AppDelegateClass());
  // Whatever the fields held before, init must clear the window before the base runs.
  std::memset(reinterpret_cast<char*>(raw) + sizeof(UIResponder), 0xA5,
              AppDelegateClass()->instanceSize - sizeof(UIResponder));
  id made = objc::send<id>(raw, objc::selInit());
  // Restored right after the one send that needs the swap, so the release below and later tests
  // run the real initializer.
  objc::replaceMethod(UIResponder::classObject(), objc::selInit(), original);
  EXPECT_EQ(gSeenWindowDuringBaseInit, nullptr);
  EXPECT_EQ(made, raw);
  objc::release(made);
}

TEST(AppDelegateInit, ReturnsWhatTheInheritedInitializerReturns) {
  int64_t live = objc::liveObjectCount();
  objc::IMP original =
      objc::replaceMethod(UIResponder::classObject(), objc::selInit(), substitutingBaseInit);
  id other = objc::createInstance(NSObject::classObject());
  // First another object, then null. In both cases the delegate instance is released inside
  // substitutingBaseInit, so only `other` is left to free and the live count returns to where it
  // started.
  for (id answer : {other, static_cast<id>(nullptr)}) {
    gBaseInitAnswer = answer;
    EXPECT_EQ(objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit()), answer);
  }
  objc::replaceMethod(UIResponder::classObject(), objc::selInit(), original);
  objc::release(other);
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST_F(AppDelegateTest, ReadsNoneUntilAWindowIsSet) {
  // A fresh delegate reads null.
  EXPECT_EQ(window(), nullptr);
}

TEST_F(AppDelegateTest, GivesBackTheVeryWindowSet) {
  id a = newWindow("a");
  setWindow(a);
  EXPECT_EQ(window(), a);
  EXPECT_EQ(window(), a);
  objc::release(a);
  // The log's three retains are the setter's and the two reads'. Its releases are the caller's,
  // plus the two the reads left pending, which this drain performs. The delegate's reference is
  // the one left.
  pool_.reset();
  EXPECT_EQ(test::trackLog(), "retain(a) retain(a) retain(a) release(a) release(a) release(a)")
      << "two reads leave two pending releases, and the delegate keeps its own reference";
  EXPECT_EQ(objc::retainCount(a), 1u);
}

// The caller's reference is dropped first, so clearing removes the last one and dealloc follows at
// once, with nothing deferred to the pool.
TEST_F(AppDelegateTest, ClearingReleasesTheWindowAndDestroysItWhenLast) {
  id a = newWindow("a");
  setWindow(a);
  objc::release(a);
  setWindow(nullptr);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(test::trackLog(), "retain(a) release(a) release(a) dealloc(a)");
}

// Clearing an empty slot must neither retain nor release anything.
TEST_F(AppDelegateTest, ClearingWhenNoneIsStoredDoesNothing) {
  setWindow(nullptr);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(test::trackLog(), "");
}

TEST_F(AppDelegateTest, SettingTheStoredWindowAgainKeepsItAliveAndItsCountUnchanged) {
  id a = newWindow("a");
  setWindow(a);
  objc::release(a);  // the delegate now holds the only reference
  test::trackLog().clear();
  // Retaining the new value before releasing the old keeps a above zero when both are the same
  // object; the opposite order would free it in the middle of the set.
  setWindow(a);
  EXPECT_EQ(test::trackLog(), "retain(a) release(a)") << "retained before the old is released";
  EXPECT_EQ(objc::retainCount(a), 1u);
  EXPECT_EQ(window(), a);
}

// The dealloc hook reads window() while a is being destroyed by the setter's release. It must
// already see b, so the stored value is replaced before the old one is released.
TEST_F(AppDelegateTest, AReplacedWindowsTeardownAlreadyReadsTheNewOne) {
  id a = newWindow("a");
  id b = newWindow("b");
  setWindow(a);
  objc::release(a);
  // A non-null sentinel, so a hook that never ran cannot pass as a read.
  id seen = reinterpret_cast<id>(1);
  test::onTrackedDealloc() = [&](id dying) {
    if (std::string(test::labelOf(dying)) == "a") seen = window();
  };
  test::trackLog().clear();
  setWindow(b);
  test::onTrackedDealloc() = nullptr;
  EXPECT_EQ(seen, b);
  // rfind at position 0 checks only that the log starts with this sequence; the read inside the
  // hook may add entries for b after it.
  EXPECT_EQ(test::trackLog().rfind("retain(b) release(a) dealloc(a)", 0), 0u) << test::trackLog();
  objc::release(b);
}

// A read hands back a retained and autoreleased window, so clearing the delegate inside the scope
// cannot free it. The dealloc happens only when the inner pool drains at the closing brace.
TEST_F(AppDelegateTest, AWindowReadStaysValidUntilTheCallersPoolDrains) {
  id a = newWindow("a");
  setWindow(a);
  objc::release(a);
  {
    objc::AutoreleasePool scope;
    id read = window();
    setWindow(nullptr);
    EXPECT_EQ(test::countOf("dealloc", "a"), 0);
    EXPECT_EQ(read, a);
  }
  EXPECT_EQ(test::countOf("dealloc", "a"), 1);
}

// Destruction: by the last release, or through the class's destroyer.
struct DestructionCase {
  const char* name;
  // Whether a window is stored first, which decides the expected log.
  bool withWindow;
  // True destroys through objc::destroy and the class's destroyer instead of dropping the last
  // reference.
  bool throughDestroyer;
};

// Lets gtest print a case as words instead of raw bytes.
void PrintTo(const DestructionCase& c, std::ostream* os) {
  *os << (c.withWindow ? "with a window" : "no window") << ", "
      << (c.throughDestroyer ? "through the destroyer" : "by the last release");
}

class AppDelegateDestruction : public testing::TestWithParam<DestructionCase> {};

// Both ways the stored window gets one release and, that being its last reference, one dealloc;
// with no window the log stays empty.
TEST_P(AppDelegateDestruction, ReleasesTheWindowExactlyOnce) {
  const DestructionCase& c = GetParam();
  test::trackLog().clear();
  int64_t live = objc::liveObjectCount();
  id delegate = objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit());
  if (c.withWindow) {
    id a = test::makeTracked(trackedWindowClass(), "a");
    objc::send(delegate, sel("setWindow:"), a);
    objc::release(a);
    // Cleared after setup so only entries caused by destroying the delegate are compared.
    test::trackLog().clear();
  }
  if (c.throughDestroyer) {
    // ASSERT ends the case early when the class has no destroyer to exercise.
    ASSERT_NE(AppDelegateClass()->destroyer, nullptr);
    objc::destroy(delegate);
  } else {
    objc::release(delegate);
  }
  EXPECT_EQ(test::trackLog(), c.withWindow ? "release(a) dealloc(a)" : "");
  EXPECT_EQ(objc::liveObjectCount(), live);
}

// The last argument names each instantiation after its name field, such as
// Ways/AppDelegateDestruction.ReleasesTheWindowExactlyOnce/Destroyer.
INSTANTIATE_TEST_SUITE_P(Ways, AppDelegateDestruction,
                         testing::Values(DestructionCase{"LastRelease", true, false},
                                         DestructionCase{"Destroyer", true, true},
                                         DestructionCase{"LastReleaseNoWindow", false, false},
                                         DestructionCase{"DestroyerNoWindow", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Launch and the life cycle: answers only, no effect on anything.
class LaunchAndLifeCycle : public AppDelegateTest {
 protected:
  // Installs a hooked proxy whose hooks only count calls, plus a recorder listening for every name
  // from any sender, so TearDown can check that the delegate reached neither.
  void SetUp() override {
    AppDelegateTest::SetUp();
    app_ = test::makeTracked(test::trackedClass(UIApplication::classObject(), "TrackedApp"), "app");
    // Anything reaching the bridge's proxy or the notification center would be an effect.
    test::proxyHooks() = {};
    // The comma expression bumps the counter and then answers true.
    test::proxyHooks().openURL = [this](auto&&...) { return ++proxyCalls_, true; };
    test::proxyHooks().continueUserActivity = [this](auto&&...) { return ++proxyCalls_, true; };
    // Not tracked, so its retains and releases stay out of the log the tests compare.
    proxy_ = objc::createInstance(test::hookedProxyClass());
    bridge::ApplicationDelegateProxy::setShared(
        static_cast<bridge::ApplicationDelegateProxy*>(proxy_));
    recorder_.emplace();
  }
  void TearDown() override {
    // Checked before the recorder is destroyed, since deliveries() needs it alive.
    EXPECT_EQ(proxyCalls_, 0) << "the proxy is never called";
    EXPECT_TRUE(recorder_->deliveries().empty()) << "nothing is posted";
    recorder_.reset();
    bridge::ApplicationDelegateProxy::setShared(nullptr);
    objc::release(proxy_);
    test::proxyHooks() = {};
    objc::release(app_);
    AppDelegateTest::TearDown();
  }
  bool launch(id options) {
    return objc::send<bool>(delegate_, sel("application:didFinishLaunchingWithOptions:"), app_,
                            options);
  }
  id app_ = nullptr;
  id proxy_ = nullptr;
  int proxyCalls_ = 0;
  std::optional<test::NotificationRecorder> recorder_;
};

// The five life-cycle callbacks, which the loop below visits in a shifting order.
const char* const kLifeCycle[] = {
    "applicationWillResignActive:", "applicationDidEnterBackground:",
    "applicationWillEnterForeground:", "applicationDidBecomeActive:", "applicationWillTerminate:"};

// The window is set first so the test can check launch leaves it in place. Options is a tracked
// dictionary, so any retain or release of it shows in the log.
TEST_F(LaunchAndLifeCycle, LaunchAnswersTrueWithAnyOptionsAndTouchesNothing) {
  id w = newWindow("w");
  setWindow(w);
  objc::release(w);
  test::trackLog().clear();
  objc::Class* trackedDict = test::trackedClass(NSDictionary::classObject(), "TrackedOptions");
  id options = test::makeTracked(trackedDict, "options");
  int64_t live = objc::liveObjectCount();
  // Autorelease is not logged, so an argument or result put in the pool would show up only in this
  // count.
  size_t pending = objc::poolPendingCount();
  EXPECT_TRUE(launch(nullptr));
  EXPECT_TRUE(launch(options));
  EXPECT_TRUE(launch(options));
  EXPECT_EQ(test::trackLog(), "") << "no reference taken or dropped on any argument";
  EXPECT_EQ(objc::liveObjectCount(), live);
  EXPECT_EQ(objc::poolPendingCount(), pending);
  EXPECT_EQ(window(), w);
  objc::release(options);
}

TEST_F(LaunchAndLifeCycle, LifeCycleCallbacksInAnyOrderAndNumberHaveNoEffect) {
  for (bool withWindow : {false, true}) {
    if (withWindow) {
      id w = newWindow("w");
      setWindow(w);
      objc::release(w);
    }
    id before = window();
    test::trackLog().clear();
    int64_t live = objc::liveObjectCount();
    size_t pending = objc::poolPendingCount();
    for (int round = 0; round < 3; ++round) {
      for (int i = 4; i >= 0; --i)
        objc::send(delegate_, sel(kLifeCycle[(i * 3 + round) % 5]), app_);
      // A launch between rounds shows launch, too, may come any number of times at any point.
      EXPECT_TRUE(launch(nullptr));
    }
    EXPECT_EQ(test::trackLog(), "");
    EXPECT_EQ(objc::liveObjectCount(), live);
    EXPECT_EQ(objc::poolPendingCount(), pending);
    // The stored window, or its absence, is unchanged.
    EXPECT_EQ(window(), before);
  }
}

}  // namespace
