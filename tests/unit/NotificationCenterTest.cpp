// The notification center, data and error stand-ins: delivery by name in the order observers
// were added, no lock held while observers run, and the conversions the shell relies on.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "support/NotificationRecorder.h"
#include "support/Tracked.h"

namespace {

using objc::adoptRef;
using objc::id;
using objc::Ref;

NSNotificationCenter* center() {
  return NSNotificationCenter::defaultCenter();
}

Ref<NSString> str(std::string_view text) {
  return adoptRef(NSString::make(text));
}

void post(NSString* name, id object) {
  objc::send(center(), selPostNotificationNameObject(), name, object);
}

// One more registration of a recorder's observer (name none: every name).
void listen(id observer, NSString* name) {
  objc::send(center(), selAddObserverSelectorNameObject(), observer, objc::selector("received:"),
             name, nullptr);
}

Ref<NSString> strOrNone(const char* text) {
  return text == nullptr ? nullptr : str(text);
}

std::vector<std::string> namesOf(const test::NotificationRecorder& recorder) {
  std::vector<std::string> names;
  for (const test::Delivery& d : recorder.deliveries()) names.push_back(d.name);
  return names;
}

TEST(NotificationCenter, DefaultCenterIsOneObjectThatDoesNotCountAsLive) {
  int64_t live = objc::liveObjectCount();
  NSNotificationCenter* first = NSNotificationCenter::defaultCenter();
  EXPECT_EQ(NSNotificationCenter::defaultCenter(), first);
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST(NotificationCenter, DeliversToObserversOfThatNameAndOfEveryNameInOrderAdded) {
  int64_t live = objc::liveObjectCount();
  {
    std::vector<std::string> order;
    auto x = str("x");
    auto object = adoptRef(objc::createInstance(NSObject::classObject()));
    test::NotificationRecorder forX(str("x").get());  // an equal name, not the same object
    test::NotificationRecorder forEvery;
    test::NotificationRecorder forY(str("y").get());
    test::NotificationRecorder forXAgain(x.get());
    forX.during = [&](NSNotification&) { order.push_back("forX"); };
    forEvery.during = [&](NSNotification&) { order.push_back("forEvery"); };
    forY.during = [&](NSNotification&) { order.push_back("forY"); };
    forXAgain.during = [&](NSNotification&) { order.push_back("forXAgain"); };

    post(x.get(), object.get());
    EXPECT_EQ(order, (std::vector<std::string>{"forX", "forEvery", "forXAgain"}));
    order.clear();
    post(str("y").get(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"forEvery", "forY"}));
    order.clear();
    post(str("z").get(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"forEvery"}));

    ASSERT_EQ(forX.deliveries().size(), 1u);
    EXPECT_EQ(forX.deliveries()[0].name, "x");
    EXPECT_EQ(forX.deliveries()[0].object, object.get());
    EXPECT_FALSE(forX.deliveries()[0].hasUserInfo);
    EXPECT_EQ(forEvery.deliveries()[1].object, nullptr);
  }
  EXPECT_EQ(objc::liveObjectCount(), live) << "notifications and stored names are all gone";
}

TEST(NotificationCenter, SenderFilterAndRemovalOfEveryRegistrationOfAnObserver) {
  auto name = str("n");
  auto sender = adoptRef(objc::createInstance(NSObject::classObject()));
  auto other = adoptRef(objc::createInstance(NSObject::classObject()));
  test::NotificationRecorder fromSender(name.get(), sender.get());
  test::NotificationRecorder anyone;
  // A second registration of the same observer, for every name from that sender.
  objc::send(center(), selAddObserverSelectorNameObject(), fromSender.observer(),
             objc::selector("received:"), nullptr, sender.get());

  post(name.get(), other.get());
  post(name.get(), nullptr);
  EXPECT_TRUE(fromSender.deliveries().empty());
  post(name.get(), sender.get());
  EXPECT_EQ(fromSender.deliveries().size(), 2u) << "once for the name, once for every name";

  objc::send(center(), selRemoveObserver(), fromSender.observer());
  post(name.get(), sender.get());
  EXPECT_EQ(fromSender.deliveries().size(), 2u);
  EXPECT_EQ(anyone.deliveries().size(), 4u) << "removing one observer leaves the others";
}

// An instrumented observer class that answers seen:.
objc::Class* trackedObserverClass() {
  static objc::Class* const cls = [] {
    objc::Class* made = test::trackedClass(NSObject::classObject(), "NcTrackedObserver");
    objc::addMethod(
        made, objc::selector("seen:"), +[](id, objc::SEL, id) {});
    return made;
  }();
  return cls;
}

TEST(NotificationCenter, KeepsNoReferenceToAnObserverOutsideADelivery) {
  test::trackLog().clear();
  id observer = test::makeTracked(trackedObserverClass(), "observer");
  objc::send(center(), selAddObserverSelectorNameObject(), observer, objc::selector("seen:"),
             nullptr, nullptr);
  EXPECT_EQ(test::trackLog(), "");
  post(str("n").get(), nullptr);
  EXPECT_EQ(test::trackLog(), "retain(observer) release(observer)") << "held only to deliver";
  objc::send(center(), selRemoveObserver(), observer);
  objc::release(observer);
  EXPECT_EQ(test::trackLog(),
            "retain(observer) release(observer) release(observer) dealloc(observer)");
}

TEST(NotificationCenter, ObserversMayPostAddAndRemoveDuringDelivery) {
  auto outer = str("outer");
  auto inner = str("inner");
  test::NotificationRecorder first;
  test::NotificationRecorder second;
  std::optional<test::NotificationRecorder> late;
  // Each of these would deadlock if the lock were held while delivering.
  first.during = [&](NSNotification& n) {
    if (n.name->value != "outer") return;
    post(inner.get(), nullptr);
    late.emplace();  // added now: misses this post, sees the next
    objc::send(center(), selRemoveObserver(), second.observer());
  };
  post(outer.get(), nullptr);
  EXPECT_EQ(namesOf(first), (std::vector<std::string>{"outer", "inner"}));
  // The nested post ran while it was still there; the outer one came to it after its removal.
  EXPECT_EQ(namesOf(second), (std::vector<std::string>{"inner"}));
  EXPECT_TRUE(late->deliveries().empty());
  post(inner.get(), nullptr);
  EXPECT_EQ(late->deliveries().size(), 1u);
  EXPECT_EQ(second.deliveries().size(), 1u);
}

// An earlier observer of the same post removes a later one, or lets its owner go altogether (as
// an owner that removes its observer in its destructor does), here or on another thread while it
// waits; the post must not call it. The observers after it are still called.
TEST(NotificationCenterThreads, ARegistrationRemovedBeforeItsTurnIsNotCalled) {
  enum class Removal { kObserver, kOwner };
  for (bool elsewhere : {false, true}) {
    for (Removal removal : {Removal::kObserver, Removal::kOwner}) {
      SCOPED_TRACE(std::string(removal == Removal::kObserver ? "observer removed" : "owner gone") +
                   (elsewhere ? " on another thread" : " here"));
      auto name = str("n");
      std::string order;
      test::NotificationRecorder first(name.get());
      auto middle = std::make_unique<test::NotificationRecorder>(name.get());
      test::NotificationRecorder last;
      auto remove = [&] {
        if (removal == Removal::kObserver) {
          objc::send(center(), selRemoveObserver(), middle->observer());
        } else {
          middle = nullptr;
        }
      };
      first.during = [&](NSNotification&) {
        order += "first ";
        if (elsewhere) {
          std::thread(remove).join();
        } else {
          remove();
        }
      };
      middle->during = [&](NSNotification&) { order += "middle "; };
      last.during = [&](NSNotification&) { order += "last "; };
      post(name.get(), nullptr);
      EXPECT_EQ(order, "first last ");
    }
  }
}

// Removed and added again within one post, an observer is not called by that post under its old
// registration, nor under the new one; the next post reaches it once, after the others.
TEST(NotificationCenter, ARegistrationAddedDuringAPostWaitsForTheNext) {
  auto name = str("n");
  std::string order;
  test::NotificationRecorder first(name.get());
  test::NotificationRecorder middle(name.get());
  test::NotificationRecorder last(name.get());
  bool again = false;
  first.during = [&](NSNotification&) {
    order += "first ";
    if (std::exchange(again, true)) return;
    objc::send(center(), selRemoveObserver(), middle.observer());
    listen(middle.observer(), name.get());
  };
  middle.during = [&](NSNotification&) { order += "middle "; };
  last.during = [&](NSNotification&) { order += "last "; };
  post(name.get(), nullptr);
  EXPECT_EQ(order, "first last ");
  order.clear();
  post(name.get(), nullptr);
  EXPECT_EQ(order, "first last middle ");
}

// An exception from an observer reaches the poster. The post lets go of the observers it had not
// reached and of the notification, which takes its contents if the observer kept it; the center
// goes on working.
TEST(NotificationCenter, AnExceptionFromAnObserverReachesThePosterAndLeaksNothing) {
  int64_t live = objc::liveObjectCount();
  {
    test::trackLog().clear();
    Ref<NSNotification> kept;
    test::NotificationRecorder thrower;
    thrower.during = [&](NSNotification& n) {
      kept = objc::retainRef(&n);
      throw std::runtime_error("observer failed");
    };
    id after = test::makeTracked(trackedObserverClass(), "after");
    objc::send(center(), selAddObserverSelectorNameObject(), after, objc::selector("seen:"),
               nullptr, nullptr);

    EXPECT_THROW(post(str("n").get(), nullptr), std::runtime_error);
    EXPECT_EQ(test::trackLog(), "retain(after) release(after)");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name->value, "n") << "the kept notification holds its name";

    thrower.during = nullptr;
    test::trackLog().clear();
    post(str("n").get(), nullptr);
    EXPECT_EQ(thrower.deliveries().size(), 2u);
    EXPECT_EQ(test::trackLog(), "retain(after) release(after)");
    objc::send(center(), selRemoveObserver(), after);
    objc::release(after);
  }
  EXPECT_EQ(objc::liveObjectCount(), live);
}

// A center let go while observers of several names are still registered gives back every name
// it held.
TEST(NotificationCenter, APrivateCenterLetGoWithRegistrationsLeftReleasesItsNames) {
  int64_t live = objc::liveObjectCount();
  {
    auto observer = adoptRef(test::makeTracked(trackedObserverClass(), "observer"));
    auto* own = objc::create<NSNotificationCenter>(NSNotificationCenter::classObject());
    for (const char* name : {"x", "y", "x", "z", static_cast<const char*>(nullptr)}) {
      objc::send(own, selAddObserverSelectorNameObject(), observer.get(), objc::selector("seen:"),
                 strOrNone(name).get(), nullptr);
    }
    objc::send(own, selPostNotificationNameObject(), str("x").get(), nullptr);
    objc::release(own);
  }
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST(NotificationCenter, ManyObserversAreAllCalledInOrder) {
  std::vector<int> order;
  std::vector<std::unique_ptr<test::NotificationRecorder>> recorders;
  for (int i = 0; i < 20; ++i) {
    recorders.push_back(std::make_unique<test::NotificationRecorder>());
    recorders.back()->during = [&order, i](NSNotification&) { order.push_back(i); };
  }
  post(str("n").get(), nullptr);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

// Observers of a name and observers of every name are kept apart, yet a post reaches them in the
// order they were added, across several names and with a sender filter among them. Each
// registration brings its own name object, equal to the others and to the posted one.
TEST(NotificationCenter, InterleavesObserversOfANameAndOfEveryNameInOrderAdded) {
  auto sender = adoptRef(objc::createInstance(NSObject::classObject()));
  struct Registration {
    const char* name;  // none: every name
    bool fromSenderOnly;
  };
  const std::vector<Registration> registrations = {
      {"a", false}, {nullptr, false}, {"b", false},  {"a", false},     {nullptr, true},
      {"b", false}, {"a", true},      {"ab", false}, {nullptr, false}, {"a", false}};
  std::vector<size_t> order;
  std::vector<std::unique_ptr<test::NotificationRecorder>> recorders;
  for (size_t i = 0; i < registrations.size(); ++i) {
    recorders.push_back(std::make_unique<test::NotificationRecorder>(
        strOrNone(registrations[i].name).get(),
        registrations[i].fromSenderOnly ? sender.get() : nullptr));
    recorders.back()->during = [&order, i](NSNotification&) { order.push_back(i); };
  }

  struct Case {
    const char* name;
    bool fromSender;
    std::vector<size_t> expected;
  };
  const std::vector<Case> cases = {
      {"a", false, {0, 1, 3, 8, 9}}, {"a", true, {0, 1, 3, 4, 6, 8, 9}},
      {"b", false, {1, 2, 5, 8}},    {"ab", true, {1, 4, 7, 8}},
      {"c", false, {1, 8}},          {nullptr, true, {1, 4, 8}},
  };
  for (const Case& c : cases) {
    order.clear();
    post(strOrNone(c.name).get(), c.fromSender ? sender.get() : nullptr);
    EXPECT_EQ(order, c.expected) << (c.name == nullptr ? "no name" : c.name)
                                 << (c.fromSender ? ", from the sender" : "");
  }

  // Added again, an observer comes after all the others.
  objc::send(center(), selRemoveObserver(), recorders[0]->observer());
  listen(recorders[0]->observer(), str("a").get());
  order.clear();
  post(str("a").get(), nullptr);
  EXPECT_EQ(order, (std::vector<size_t>{1, 3, 8, 9, 0}));
}

// Removing an observer takes out each of its registrations and nothing else. Here it was the first
// to observe x and y, and the only one to observe z: x and y still reach their other observers,
// z reaches nobody until someone observes it again, and each name goes with its last observer.
TEST(NotificationCenter, RemovalLeavesOtherObserversAndNamesIntact) {
  int64_t live = objc::liveObjectCount();
  {
    test::NotificationRecorder gone(str("x").get());
    listen(gone.observer(), str("y").get());
    listen(gone.observer(), str("z").get());
    listen(gone.observer(), nullptr);
    test::NotificationRecorder forX(str("x").get());
    test::NotificationRecorder forY(str("y").get());
    test::NotificationRecorder forEvery;

    objc::send(center(), selRemoveObserver(), gone.observer());
    for (const char* name : {"x", "y", "z"}) post(str(name).get(), nullptr);
    test::NotificationRecorder forZ(str("z").get());
    post(str("z").get(), nullptr);

    EXPECT_TRUE(gone.deliveries().empty());
    EXPECT_EQ(namesOf(forX), (std::vector<std::string>{"x"}));
    EXPECT_EQ(namesOf(forY), (std::vector<std::string>{"y"}));
    EXPECT_EQ(namesOf(forZ), (std::vector<std::string>{"z"}));
    EXPECT_EQ(namesOf(forEvery), (std::vector<std::string>{"x", "y", "z", "z"}));
  }
  EXPECT_EQ(objc::liveObjectCount(), live) << "no name is left behind";
}

// Posts of the very name object the observers were added with, while observers of that name come
// and go between them: each post reaches exactly the observers of its moment.
TEST(NotificationCenter, RepeatedPostsOfOneNameObjectFollowObserversComingAndGoing) {
  auto name = str("n");
  std::string seen;  // whom each post reached, each post ended by a dot
  auto observe = [&](std::optional<test::NotificationRecorder>& slot, char who) {
    slot.emplace(name.get());
    slot->during = [&seen, who](NSNotification&) { seen += who; };
  };
  auto postOnce = [&] {
    post(name.get(), nullptr);
    seen += '.';
  };
  std::optional<test::NotificationRecorder> a;
  std::optional<test::NotificationRecorder> b;
  observe(a, 'a');
  postOnce();
  observe(b, 'b');
  postOnce();
  a.reset();
  postOnce();
  b.reset();
  postOnce();
  observe(a, 'a');
  postOnce();
  EXPECT_EQ(seen, "a.ab.b..a.");
}

TEST(NotificationCenter, NotificationKeptByAnObserverKeepsItsNameAndObject) {
  int64_t live = objc::liveObjectCount();
  Ref<NSNotification> kept;
  {
    test::NotificationRecorder recorder;
    recorder.during = [&](NSNotification& n) { kept = objc::retainRef(&n); };
    post(str("n").get(), adoptRef(NSDataFromBytes(std::vector<uint8_t>{7})).get());
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->name->value, "n");
  EXPECT_EQ(NSDataToBytes(static_cast<NSData*>(kept->object)), std::vector<uint8_t>{7});
  kept = nullptr;
  EXPECT_EQ(objc::liveObjectCount(), live);
}

std::atomic<int> gThreadDeliveries{0};

void countDelivery(id, objc::SEL, id) {
  gThreadDeliveries.fetch_add(1, std::memory_order_relaxed);
}

TEST(NotificationCenterThreads, AddRemoveAndPostFromManyThreads) {
  int64_t live = objc::liveObjectCount();
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NcThreadCounter", sizeof(objc::Object),
                        {{"count:", objc::imp(countDelivery)}});
  auto name = str("threads");
  auto steady = adoptRef(objc::createInstance(cls));
  objc::send(center(), selAddObserverSelectorNameObject(), steady.get(), objc::selector("count:"),
             name.get(), nullptr);
  gThreadDeliveries = 0;
  constexpr int kPosts = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPosts; ++i) {
        post(name.get(), nullptr);
        // A listener of its own comes and goes while the others post: a post that picked it up
        // must still find it alive.
        id passer = objc::createInstance(cls);
        objc::send(center(), selAddObserverSelectorNameObject(), passer, objc::selector("count:"),
                   name.get(), nullptr);
        objc::send(center(), selRemoveObserver(), passer);
        objc::release(passer);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  objc::send(center(), selRemoveObserver(), steady.get());
  steady = nullptr;
  name = nullptr;
  // Every post reached the steady listener; a passer may have seen some of the others' posts.
  EXPECT_GE(gThreadDeliveries.load(), 4 * kPosts);
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST(NSData, BytesConvertToAValueAndBackUnchanged) {
  std::vector<uint8_t> large(1000);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7);
  const std::vector<std::vector<uint8_t>> cases = {{}, {0}, {0xff, 0x00, 0x80}, large};
  for (const auto& bytes : cases) {
    auto data = adoptRef(NSDataFromBytes(bytes));
    EXPECT_EQ(NSDataToBytes(data.get()), bytes);
  }
  EXPECT_TRUE(NSDataToBytes(nullptr).empty());
}

TEST(NSError, ConvertsToItselfWithAReferenceForTheCaller) {
  auto error = adoptRef(NSError::make(str("d").get(), 3, nullptr));
  id object = NSErrorToObject(error.get());
  EXPECT_EQ(object, error.get());
  EXPECT_EQ(objc::retainCount(error.get()), 2u);
  objc::release(object);
}

}  // namespace
