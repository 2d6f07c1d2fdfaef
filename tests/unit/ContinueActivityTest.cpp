// application:continueUserActivity:restorationHandler: and the wrapped restoration handler:
// the proxy gets the activity with a callable that reaches the platform's handler for as long
// as anybody holds it, and the handler lives exactly as long as the last holder.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSUserActivity.h"
#include "support/ShellFixture.h"

namespace {

using objc::adoptRef;
using objc::id;
using objc::Ref;

// The arrays a handler was called with: none, or the objects it held.
using Calls = std::vector<std::optional<std::vector<id>>>;

// Returns a body that records nullopt for a null array or a copy of the array's items, so a test
// can compare every call afterwards; calls must outlive the handler.
auto recordingBody(Calls& calls) {
  return [&calls](NSArray* objects) {
    if (objects == nullptr) {
      calls.emplace_back();
    } else {
      calls.emplace_back(objects->items);
    }
  };
}

// Adds a tracked activity labelled act, and clears the log after making it so tests see only what
// the callback does.
class ContinueActivity : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    activity_ = test::makeTracked(
        test::trackedClass(NSUserActivity::classObject(), "TrackedActivity"), "act");
    test::trackLog().clear();
  }
  void TearDown() override {
    test::onTrackedDealloc() = nullptr;  // its captures belong to the finished test
    // Released before the base TearDown so the live-count check there includes it.
    objc::release(activity_);
    ShellTest::TearDown();
  }

  // Makes the proxy keep a copy of every wrapper it is given, and answer `answer`.
  void keepWrappersIn(std::vector<bridge::RestorationHandler>& kept, bool answer = true) {
    // Copies each wrapper into kept, making one more holder that keeps the platform handler alive
    // after the callback returns; kept must outlive the hook.
    test::proxyHooks().continueUserActivity = [&kept, answer](id, id, id,
                                                              const bridge::RestorationHandler& h) {
      kept.push_back(h);
      return answer;
    };
  }

  id activity_ = nullptr;
};

// Loops over true, false, true so the delegate's answer must follow the proxy's each time. The
// hook also checks it gets the shared proxy, the application and the activity unchanged.
TEST_F(ContinueActivity, AnswersWhatTheProxyAnswersAndPassesTheSameObjects) {
  Calls calls;
  RestorationHandlerBlock* handler = makeHandler("h", recordingBody(calls));
  for (bool answer : {true, false, true}) {
    int reached = 0;
    test::proxyHooks().continueUserActivity = [&](id self, id application, id activity,
                                                  const bridge::RestorationHandler&) {
      ++reached;
      EXPECT_EQ(self, proxy_);
      EXPECT_EQ(application, app_);
      EXPECT_EQ(activity, activity_);
      return answer;
    };
    EXPECT_EQ(continueActivity(activity_, handler), answer);
    EXPECT_EQ(reached, 1);
  }
  // The hook never calls the wrapper, so the handler must not run.
  EXPECT_TRUE(calls.empty());
  Block_release(handler);
}

TEST_F(ContinueActivity, WrapperNeitherCalledNorKeptGoesBeforeTheCallbackReturns) {
  Calls calls;
  RestorationHandlerBlock* handler = makeHandler("h", recordingBody(calls));
  test::trackLog().clear();
  std::string seenDuringCall;
  test::proxyHooks().continueUserActivity = [&](id, id, id, const bridge::RestorationHandler&) {
    seenDuringCall = test::trackLog();
    return false;
  };
  EXPECT_FALSE(continueActivity(activity_, handler));
  // Inside the call, the handler, app, activity and proxy have each been retained once.
  EXPECT_EQ(seenDuringCall, "retain(h) retain(app) retain(act) retain(p)");
  // After return each of the four is released once, leaving only the caller's reference to h.
  EXPECT_EQ(test::trackLog(),
            "retain(h) retain(app) retain(act) retain(p) "
            "release(app) release(act) release(h) release(p)");
  EXPECT_TRUE(calls.empty()) << "the platform's handler is never called";
  EXPECT_EQ(objc::retainCount(handler), 1u);
  Block_release(handler);
}

TEST_F(ContinueActivity,
       KeptWrapperCalledAfterReturnReachesTheHandlerWhichLivesUntilTheLastHolder) {
  Calls calls;
  RestorationHandlerBlock* handler = makeHandler("h", recordingBody(calls));
  std::vector<bridge::RestorationHandler> kept;
  keepWrappersIn(kept);
  EXPECT_TRUE(continueActivity(activity_, handler));
  // Leaves the kept wrapper as the handler's only holder.
  Block_release(handler);  // the platform lets go once the callback has returned
  EXPECT_EQ(test::countOf("dealloc", "h"), 0);

  Ref<objc::Object> tab = adoptRef(makeTrackedObject("tab"));
  RestorableObjects objects{tab};
  // Copying and then clearing kept shows that the shared wrapper, not one particular copy, keeps h
  // alive.
  bridge::RestorationHandler copy = kept.front();  // another holder, sharing the wrapper
  kept.clear();
  // Called after the callback returned, the copy still reaches h, with an array holding tab.
  copy(&objects);
  EXPECT_EQ(calls, Calls{std::vector<id>{tab.get()}});
  EXPECT_EQ(test::countOf("dealloc", "h"), 0);
  test::trackLog().clear();
  { auto last = std::move(copy); }
  EXPECT_EQ(test::trackLog(), "release(h) dealloc(h)");
}

// Covers null, empty, reordered and duplicated lists. Each must reach the handler as an array of
// the same objects in the same order, and null stays null.
TEST_F(ContinueActivity, ListsBecomeNewArraysOfTheSameObjectsAndNoneStaysNone) {
  Ref<objc::Object> a = adoptRef(makeTrackedObject("a"));
  Ref<objc::Object> b = adoptRef(makeTrackedObject("b"));
  Ref<objc::Object> c = adoptRef(makeTrackedObject("c"));
  struct Case {
    std::optional<RestorableObjects> list;
    std::optional<std::vector<id>> expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {RestorableObjects{}, std::vector<id>{}},
      {RestorableObjects{c, a, b}, std::vector<id>{c.get(), a.get(), b.get()}},
      {RestorableObjects{a, a}, std::vector<id>{a.get(), a.get()}},
  };
  for (const Case& each : cases) {
    Ref<NSArray> given;
    Calls calls;
    RestorationHandlerBlock* handler = makeHandler("h", [&](NSArray* objects) {
      recordingBody(calls)(objects);
      // Holds the array past the call so its retain count after return can be checked.
      given = objc::retainRef(objects);  // to see whether the array outlives the call
    });
    // An absent list is passed as a null pointer.
    const RestorableObjects* list = each.list ? &*each.list : nullptr;
    std::vector<uint32_t> countsBefore;
    if (list != nullptr) {
      for (const auto& obj : *list) countsBefore.push_back(objc::retainCount(obj.get()));
    }
    test::proxyHooks().continueUserActivity = [&](id, id, id, const bridge::RestorationHandler& h) {
      h(list);
      return true;
    };
    continueActivity(activity_, handler);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], each.expected);
    if (given) {
      // A count of 1 means only `given` still holds the array, so the wrapper dropped its own
      // reference after the call.
      EXPECT_EQ(objc::retainCount(given.get()), 1u) << "the array is released after the call";
      given = nullptr;
    }
    if (list != nullptr) {
      std::vector<uint32_t> countsAfter;
      for (const auto& obj : *list) countsAfter.push_back(objc::retainCount(obj.get()));
      // Any references the wrapper took on the listed objects must be given back.
      EXPECT_EQ(countsAfter, countsBefore) << "the proxy's list is left as it was";
    }
    Block_release(handler);
  }
}

// Two calls in one callback must reach the handler twice, in order, first with null and then with
// a one-element array, leaving no extra reference on the handler.
TEST_F(ContinueActivity, EveryCallOfTheWrapperCallsTheHandlerAgain) {
  Calls calls;
  RestorationHandlerBlock* handler = makeHandler("h", recordingBody(calls));
  Ref<objc::Object> a = adoptRef(makeTrackedObject("a"));
  RestorableObjects one{a};
  test::proxyHooks().continueUserActivity = [&](id, id, id, const bridge::RestorationHandler& h) {
    h(nullptr);
    h(&one);
    return false;
  };
  EXPECT_FALSE(continueActivity(activity_, handler));
  EXPECT_EQ(calls, (Calls{std::nullopt, std::vector<id>{a.get()}}));
  EXPECT_EQ(objc::retainCount(handler), 1u);
  Block_release(handler);
}

// Separate callbacks get separate wrappers. Each kept wrapper reaches only its own handler, and
// dropping one frees only that handler.
TEST_F(ContinueActivity, TwoActivitiesGetTwoWrappersAroundTwoHandlers) {
  Calls first;
  Calls second;
  RestorationHandlerBlock* h1 = makeHandler("h1", recordingBody(first));
  RestorationHandlerBlock* h2 = makeHandler("h2", recordingBody(second));
  std::vector<bridge::RestorationHandler> kept;
  keepWrappersIn(kept);
  continueActivity(activity_, h1);
  continueActivity(activity_, h2);
  Block_release(h1);
  Block_release(h2);
  EXPECT_EQ(test::countOf("retain", "p"), 2) << "the proxy is fetched once for each";
  ASSERT_EQ(kept.size(), 2u);
  // Calling the second wrapper must reach h2 only.
  kept[1](nullptr);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.size(), 1u);
  kept[0](nullptr);
  EXPECT_EQ(first.size(), 1u);
  // The caller released h1 earlier, so erasing its wrapper drops the last holder.
  kept.erase(kept.begin());
  EXPECT_EQ(test::countOf("dealloc", "h1"), 1);
  EXPECT_EQ(test::countOf("dealloc", "h2"), 0);
  kept.clear();
  EXPECT_EQ(test::countOf("dealloc", "h2"), 1);
}

// A holder may forget the wrapper from inside the handler; the handler must still finish before
// it goes.
TEST_F(ContinueActivity, HandlerThatDropsTheLastWrapperWhileRunningFinishesFirst) {
  std::vector<std::string> events;
  std::optional<bridge::RestorationHandler> kept;
  RestorationHandlerBlock* handler =
      makeHandler("h", [&kept, &events, tag = std::string("handler finished")](NSArray*) {
        // Drops the only wrapper while this body is still running. The handler must stay alive
        // until the body returns, or tag would be read from freed captures.
        kept.reset();
        events.push_back(tag);
      });
  // Only h is a tracked object destroyed before TearDown clears this hook.
  test::onTrackedDealloc() = [&](id) { events.emplace_back("handler gone"); };
  test::proxyHooks().continueUserActivity = [&](id, id, id, const bridge::RestorationHandler& h) {
    kept = h;
    return true;
  };
  continueActivity(activity_, handler);
  Block_release(handler);
  (*kept)(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"handler finished", "handler gone"}));
}

// With the shared proxy cleared, the default instance answers. It declines, never calls the
// wrapper, and leaves the handler with only the caller's reference.
TEST_F(ContinueActivity, WithoutAProxyOfItsOwnTheDefaultDeclinesAndNeverCalls) {
  bridge::ApplicationDelegateProxy::setShared(nullptr);
  Calls calls;
  RestorationHandlerBlock* handler = makeHandler("h", recordingBody(calls));
  EXPECT_FALSE(continueActivity(activity_, handler));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(objc::retainCount(handler), 1u);
  Block_release(handler);
}

class RestorationHandlerThreadTest : public ContinueActivity {};

// The wrapper is moved into the thread and both called and destroyed there. The handler must run
// on that thread and be freed once, by the time join returns.
TEST_F(RestorationHandlerThreadTest, KeptWrapperCalledAndDroppedOnAnotherThread) {
  std::atomic<int> calls{0};
  std::atomic<std::thread::id> ranOn{};
  RestorationHandlerBlock* handler = makeHandler("h", [&](NSArray* objects) {
    ranOn = std::this_thread::get_id();
    if (objects != nullptr && objects->items.size() == 1) ++calls;
  });
  std::vector<bridge::RestorationHandler> kept;
  keepWrappersIn(kept);
  EXPECT_TRUE(continueActivity(activity_, handler));
  Block_release(handler);
  Ref<objc::Object> tab = adoptRef(makeTrackedObject("tab"));
  std::thread bridgeThread([wrapper = std::move(kept.front()), tab]() mutable {
    RestorableObjects objects{tab};
    wrapper(&objects);
    { auto dropped = std::move(wrapper); }
  });
  // Clearing kept after the move leaves the thread's wrapper as the only holder.
  kept.clear();
  std::thread::id other = bridgeThread.get_id();
  bridgeThread.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(ranOn.load(), other);
  EXPECT_EQ(test::countOf("dealloc", "h"), 1);
}

// Copies held on two threads, called and dropped at once: the shared count must not lose a
// reference, so the handler goes exactly once, after both calls.
TEST_F(RestorationHandlerThreadTest, CopiesCalledAndDroppedOnTwoThreadsAtOnce) {
  // Fifty rounds give the two drops many chances to collide; a lost or doubled count shows as a
  // missing or repeated dealloc.
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> calls{0};
    RestorationHandlerBlock* handler = makeHandler("h", [&](NSArray*) { ++calls; });
    std::vector<bridge::RestorationHandler> kept;
    keepWrappersIn(kept);
    continueActivity(activity_, handler);
    Block_release(handler);
    test::trackLog().clear();
    bridge::RestorationHandler other = kept.front();
    // Both threads spin on go so their calls and drops start as close together as possible.
    std::atomic<bool> go{false};
    auto run = [&go](bridge::RestorationHandler wrapper) {
      while (!go) std::this_thread::yield();
      wrapper(nullptr);
    };
    std::thread a(run, std::move(kept.front()));
    std::thread b(run, std::move(other));
    // Cleared before go is set, so only the two thread copies still hold the handler.
    kept.clear();
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(calls.load(), 2);
    // Only the later of the two drops may release and free h, after both calls.
    EXPECT_EQ(test::trackLog(), "release(h) dealloc(h)");
  }
}

}  // namespace
