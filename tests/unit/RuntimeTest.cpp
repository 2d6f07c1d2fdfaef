// The object runtime: dispatch, disposal, reference counting and the pending-release pool.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/runtime/Ref.h"
#include "support/Tracked.h"

namespace {

using objc::id;
using objc::SEL;

// The destructor functions append to this string, so a test can read which ran and in what order.
std::string gDisposeLog;

// The return values 1, 3 and 7 tell the test which implementation answered.
int baseWho(id, SEL) {
  return 1;
}
int derivedWho(id, SEL) {
  return 3;
}
int replacedWho(id, SEL) {
  return 7;
}
void baseDestruct(id, SEL) {
  gDisposeLog += "Base ";
}
void derivedDestruct(id, SEL) {
  gDisposeLog += "Derived ";
}

struct Chain {
  objc::Class* base;
  objc::Class* middle;
  objc::Class* derived;
};

// Base -> Middle (nothing of its own) -> Derived
const Chain& chain() {
  // The classes are built once per process; C++ guarantees that a static local is initialised only
  // once.
  static const Chain c = [] {
    Chain made{};
    made.base = objc::defineClass(
        NSObject::classObject(), "RtBase", sizeof(objc::Object),
        {{"who", objc::imp(baseWho)}, {".cxx_destruct", objc::imp(baseDestruct)}});
    // Middle defines nothing, so both who and disposal fall through to Base.
    made.middle = objc::defineClass(made.base, "RtMiddle", sizeof(objc::Object), {});
    made.derived = objc::defineClass(
        made.middle, "RtDerived", sizeof(objc::Object),
        {{"who", objc::imp(derivedWho)}, {".cxx_destruct", objc::imp(derivedDestruct)}});
    return made;
  }();
  return c;
}

// A subclass adding nothing, made once a process so that tests can run repeatedly in one.
objc::Class* emptySubclass(objc::Class* superclass, const char* name) {
  // If the class already exists it is reused, so a repeated run does not define the name a second
  // time.
  if (objc::Class* made = objc::lookUpClass(name)) return made;
  // The subclass adds no fields, so it takes the superclass's instance size.
  return objc::defineClass(superclass, name, superclass->instanceSize, {});
}

TEST(Dispatch, FindsTheNearestImplementationUpTheChain) {
  const Chain& c = chain();
  auto base = objc::adoptRef(objc::createInstance(c.base));
  auto middle = objc::adoptRef(objc::createInstance(c.middle));
  auto derived = objc::adoptRef(objc::createInstance(c.derived));
  SEL who = objc::selector("who");
  EXPECT_EQ(objc::send<int>(base.get(), who), 1);
  EXPECT_EQ(objc::send<int>(middle.get(), who), 1);
  EXPECT_EQ(objc::send<int>(derived.get(), who), 3);
  // A super send from Derived starts at Middle, which has no who of its own, so Base answers 1.
  EXPECT_EQ(objc::sendSuper<int>(c.derived, derived.get(), who), 1);
  EXPECT_TRUE(objc::send<bool>(middle.get(), objc::selRespondsToSelector(), who));
  EXPECT_FALSE(objc::send<bool>(middle.get(), objc::selRespondsToSelector(),
                                objc::selector("nothingAnswersThis")));
  EXPECT_EQ(objc::lookUpClass("RtMiddle"), c.middle);
  EXPECT_EQ(objc::lookUpClass("NoSuchClass"), nullptr);
}

TEST(Dispatch, ReplacingAMethodReachesSubclassesThatCachedIt) {
  const Chain& c = chain();
  objc::Class* cls = emptySubclass(c.base, "RtReplaced");
  auto obj = objc::adoptRef(objc::createInstance(cls));
  SEL who = objc::selector("who");
  EXPECT_EQ(objc::send<int>(obj.get(), who), 1);  // now cached
  // old is Base's own baseWho; handing it back below brings the answer back to 1.
  objc::IMP old = objc::replaceMethod(c.base, who, replacedWho);
  EXPECT_EQ(objc::send<int>(obj.get(), who), 7);
  objc::replaceMethod(c.base, who, old);
  EXPECT_EQ(objc::send<int>(obj.get(), who), 1);
}

TEST(Dispatch, SelectorsAreInternedByName) {
  // A selector built at run time from pieces is the same interned selector. The trailing colon
  // makes a different one.
  EXPECT_EQ(objc::selector("who"), objc::selector(std::string("w") + "ho"));
  EXPECT_NE(objc::selector("who"), objc::selector("who:"));
}

TEST(DispatchDeathTest, UnknownSelectorStopsNamingClassAndSelector) {
  // The object is made outside EXPECT_DEATH, and the statement dies in a child process, so the
  // parent still owns it and releases it.
  id obj = objc::createInstance(chain().middle);
  EXPECT_DEATH(objc::send(obj, objc::selector("frobnicate:with:")),
               "-\\[RtMiddle frobnicate:with:\\]: unrecognized selector");
  objc::release(obj);
}

TEST(Disposal, RunsEachOwnMemberDestructionMostDerivedFirstOnce) {
  int64_t live = objc::liveObjectCount();
  gDisposeLog.clear();
  id obj = objc::createInstance(chain().derived);
  EXPECT_EQ(objc::liveObjectCount(), live + 1);
  objc::release(obj);
  // Middle has no destructor of its own, so exactly two run: Derived, then Base.
  EXPECT_EQ(gDisposeLog, "Derived Base ");
  EXPECT_EQ(objc::liveObjectCount(), live);
}

// Because the tracked class overrides retain and release, each call reaches it and is logged. The
// second release drops the count to zero and frees the object.
TEST(ReferenceCounts, RetainAndReleaseAreSentToClassesThatOverrideThem) {
  test::trackLog().clear();
  objc::Class* cls = test::trackedClass(NSObject::classObject(), "RtTracked");
  id a = test::makeTracked(cls, "a");
  objc::retain(a);
  objc::release(a);
  objc::release(a);
  EXPECT_EQ(test::trackLog(), "retain(a) release(a) release(a) dealloc(a)");
}

TEST(Ref, AdoptTakesOverAndRetainTakesItsOwn) {
  test::trackLog().clear();
  objc::Class* cls = test::trackedClass(NSObject::classObject(), "RtTracked");
  id a = test::makeTracked(cls, "a");
  {
    auto adopted = objc::adoptRef(a);
    auto retained = objc::retainRef(a);
    auto copy = retained;
    // Self-assignment logs the third retain and the first release, and the object stays alive.
    copy = copy;  // self-assignment keeps it
    auto moved = std::move(copy);
    EXPECT_EQ(moved.get(), a);
  }
  // Retains come from retainRef, the copy and the self-assignment. Releases come from the
  // self-assignment, then moved, retained and adopted at the end of the scope; the moved-from copy
  // releases nothing.
  EXPECT_EQ(test::trackLog(),
            "retain(a) retain(a) retain(a) release(a) release(a) release(a) release(a) dealloc(a)");
}

TEST(Ref, AssignmentStoresTheNewObjectBeforeReleasingTheOld) {
  test::trackLog().clear();
  objc::Class* cls = test::trackedClass(NSObject::classObject(), "RtTracked");
  objc::Ref<objc::Object> slot = objc::adoptRef(test::makeTracked(cls, "a"));
  objc::id seenDuringTeardown = nullptr;
  // The hook runs while a is being freed, so it sees what the slot holds at that moment.
  test::onTrackedDealloc() = [&](objc::id) { seenDuringTeardown = slot.get(); };
  id b = test::makeTracked(cls, "b");
  slot = objc::adoptRef(b);
  test::onTrackedDealloc() = nullptr;
  // The slot already held b while a was freed.
  EXPECT_EQ(seenDuringTeardown, b);
  slot = nullptr;
  EXPECT_EQ(test::trackLog(), "release(a) dealloc(a) release(b) dealloc(b)");
}

TEST(Pool, DrainsNewestFirstDownToItsBoundaryOnly) {
  test::trackLog().clear();
  objc::Class* cls = test::trackedClass(NSObject::classObject(), "RtTracked");
  objc::AutoreleasePool outer;
  objc::autorelease(test::makeTracked(cls, "outer"));
  {
    objc::AutoreleasePool inner;
    objc::autorelease(test::makeTracked(cls, "a"));
    objc::autorelease(test::makeTracked(cls, "b"));
  }
  // Only the inner pool's objects are released, newest first. "outer" is still pending, which the
  // next check sees; it goes when outer ends with the test.
  EXPECT_EQ(test::trackLog(), "release(b) dealloc(b) release(a) dealloc(a)");
  EXPECT_EQ(objc::poolPendingCount() > 0, true);
}

TEST(Pool, ObjectAutoreleasedDuringDrainIsDrainedToo) {
  test::trackLog().clear();
  objc::Class* cls = test::trackedClass(NSObject::classObject(), "RtTracked");
  int64_t live = objc::liveObjectCount();
  {
    objc::AutoreleasePool pool;
    id late = test::makeTracked(cls, "late");
    // When "first" is freed during the drain, the hook autoreleases late into the same pool, and
    // the pool drains it too.
    test::onTrackedDealloc() = [late](objc::id dying) {
      if (std::string(test::labelOf(dying)) == "first") objc::autorelease(late);
    };
    objc::autorelease(test::makeTracked(cls, "first"));
  }
  test::onTrackedDealloc() = nullptr;
  EXPECT_EQ(test::trackLog(), "release(first) dealloc(first) release(late) dealloc(late)");
  // The count is back, so late was freed and not left behind.
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST(Threads, CountsStayExactAcrossThreads) {
  int64_t live = objc::liveObjectCount();
  id shared = objc::createInstance(NSObject::classObject());
  auto work = [shared] {
    for (int i = 0; i < 10000; ++i) {
      // A pool per iteration drains each autorelease straight away. Two threads each do 10000
      // retain and release pairs, so any lost update shows in the count below.
      objc::AutoreleasePool pool;
      objc::autorelease(objc::retain(shared));
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_EQ(objc::retainCount(shared), 1u);
  objc::release(shared);
  EXPECT_EQ(objc::liveObjectCount(), live);
}

TEST(ReferenceCounts, OrdinaryObjectsTakeTheFastPath) {
  EXPECT_FALSE(NSObject::classObject()->customRR.load());
  objc::Class* tracked = test::trackedClass(NSObject::classObject(), "RtTracked");
  // A class that overrides retain and release turns customRR on; plain NSObject keeps it off.
  EXPECT_TRUE(tracked->customRR.load());
}

id ownRetain(id self, SEL cmd) {
  return objc::rootRetain(self, cmd);
}

TEST(ReferenceCounts, HandingBackWhatAReplacementGaveRestoresTheClass) {
  objc::Class* base = emptySubclass(NSObject::classObject(), "RtRestored");
  objc::Class* sub = emptySubclass(base, "RtRestoredSub");
  auto obj = objc::adoptRef(objc::createInstance(sub));
  // The root retain is cached in the subclass before the base changes.
  objc::retain(obj.get());  // caches the root retain in the subclass
  objc::release(obj.get());
  objc::IMP old = objc::replaceMethod(base, objc::selRetain(), objc::imp(ownRetain));
  // A class with no method of its own gives back null, and handing back null removes the entry
  // again.
  EXPECT_EQ(old, nullptr) << "the class had no retain of its own";
  EXPECT_TRUE(sub->customRR.load());
  objc::replaceMethod(base, objc::selRetain(), old);
  EXPECT_TRUE(objc::methodList(base).empty());
  EXPECT_FALSE(base->customRR.load());
  EXPECT_FALSE(sub->customRR.load()) << "back on the fast path";
  // The subclass's cached entry is refreshed, so it finds the root retain once more.
  EXPECT_EQ(objc::findMethod(sub, objc::selRetain()), objc::imp(objc::rootRetain));
}

int gCountedRetains = 0;
id countedRetain(id self, SEL cmd) {
  ++gCountedRetains;
  return objc::rootRetain(self, cmd);
}

// A subclass allocated but not yet registered, under a base whose methods a test replaces; the
// base gets them back at the end. Each run allocates a new name, so runs can repeat.
class LateRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = emptySubclass(chain().base, "RtLateBase");
    // The counter is shared across tests, so it is reset for each one.
    gCountedRetains = 0;
  }
  void TearDown() override { handBack(); }
  objc::Class* allocate() {
    static int made = 0;
    // The counter makes the names unique in the process, RtLateSub1, RtLateSub2 and so on; the
    // class is allocated but left unregistered.
    return objc::allocateClass(base_, "RtLateSub" + std::to_string(++made), base_->instanceSize);
  }
  void replaceInBase(SEL sel, objc::IMP imp) {
    replaced_.emplace_back(sel, objc::replaceMethod(base_, sel, imp));
  }
  void handBack() {
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
      objc::replaceMethod(base_, it->first, it->second);
    }
    // Cleared so that TearDown's handBack does nothing after a test has already called it.
    replaced_.clear();
  }

  objc::Class* base_ = nullptr;
  std::vector<std::pair<SEL, objc::IMP>> replaced_;
};

TEST_F(LateRegistration, RetainReplacedInTheSuperclassMeanwhileIsSent) {
  objc::Class* sub = allocate();
  replaceInBase(objc::selRetain(), objc::imp(countedRetain));
  // The retain was replaced after allocation but before registration, and the registered class
  // must still send it.
  objc::registerClass(sub);
  auto obj = objc::adoptRef(objc::createInstance(sub));
  objc::retain(obj.get());
  objc::release(obj.get());
  EXPECT_EQ(gCountedRetains, 1);
}

TEST_F(LateRegistration, RetainHandedBackMeanwhileTakesTheFastPath) {
  replaceInBase(objc::selRetain(), objc::imp(countedRetain));
  objc::Class* sub = allocate();
  // The replacement was in place when the class was allocated but is gone before registration, so
  // the class must not be left marked custom.
  handBack();
  objc::registerClass(sub);
  EXPECT_FALSE(sub->customRR.load());
}

TEST_F(LateRegistration, AnswerCachedBeforeTheSuperclassChangedIsForgotten) {
  objc::Class* sub = allocate();
  auto obj = objc::adoptRef(objc::createInstance(sub));
  SEL who = objc::selector("who");
  // The answer is cached while the class is unregistered; the replacement has to flush it.
  EXPECT_EQ(objc::send<int>(obj.get(), who), 1);  // cached while the class is being built
  replaceInBase(who, objc::imp(replacedWho));
  objc::registerClass(sub);
  EXPECT_EQ(objc::send<int>(obj.get(), who), 7);
}

// A fill racing a replacement must not put back the answer the replacement flushed. The senders
// keep that race going: each changes the middle class in a way no answer depends on, which
// flushes the raced class below it, then sends twice, to fill the cache and to read what the fill
// left there. A send answers as the last replacement done before it began, unless another began
// meanwhile. Half a second lets a single processor, which meets the race only when a sender is
// preempted inside it, fail too.
TEST(Threads, ReplacingAMethodWhileOtherThreadsSendIsSeenAtOnce) {
  objc::Class* middle = emptySubclass(chain().base, "RtRacedMiddle");
  objc::Class* cls = emptySubclass(middle, "RtRaced");
  auto obj = objc::adoptRef(objc::createInstance(cls));
  SEL who = objc::selector("who");
  auto sendWho = [&] { return objc::send<int>(obj.get(), who); };
  // Even: that many replacements are done; odd: one is under way.
  std::atomic<uint64_t> version = 0;
  // For an even v, v/2 is the number of replacements done, and an odd count means replacedWho is
  // installed. v = 0 gives 1, v = 2 gives 7, v = 4 gives 1.
  auto answerAt = [](uint64_t v) { return v / 2 % 2 == 1 ? 7 : 1; };
  std::atomic<bool> done = false;
  std::atomic<int> stale = 0;
  auto sender = [&] {
    for (bool own = true; !done.load(std::memory_order_relaxed); own = !own) {
      // Middle toggles between its own baseWho and none; either way Base's answer, 1, reaches cls,
      // but each toggle flushes cls.
      objc::replaceMethod(middle, who, own ? objc::imp(baseWho) : nullptr);
      (void)sendWho();
      uint64_t before = version.load(std::memory_order_acquire);
      int answer = sendWho();
      // A read counts only if no replacement was under way before it and none finished during it;
      // otherwise the expected answer is unknown.
      if (before % 2 == 0 && version.load(std::memory_order_acquire) == before &&
          answer != answerAt(before)) {
        ++stale;
      }
    }
  };
  std::thread senders[] = {std::thread(sender), std::thread(sender)};
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (uint64_t k = 0; stale.load() == 0 && std::chrono::steady_clock::now() < until; ++k) {
    // An odd version marks a replacement under way, so senders ignore their reads.
    version.store(2 * k + 1, std::memory_order_release);
    objc::replaceMethod(cls, who, k % 2 == 0 ? objc::imp(replacedWho) : nullptr);
    version.store(2 * k + 2, std::memory_order_release);
    // The main thread checks once after each replacement; v = 2k + 2 gives 7 when k is even.
    if (sendWho() != answerAt(2 * k + 2)) ++stale;
  }
  done = true;
  for (std::thread& t : senders) t.join();
  // The own methods are removed so that later tests in this process find Base's who.
  objc::replaceMethod(cls, who, nullptr);
  objc::replaceMethod(middle, who, nullptr);
  EXPECT_EQ(stale.load(), 0);
}

TEST(Threads, LiveCountStaysExactWhenObjectsCrossThreadsAndThreadsEnd) {
  int64_t live = objc::liveObjectCount();
  std::vector<objc::id> made;
  std::thread maker([&made] {
    for (int i = 0; i < 100; ++i) made.push_back(objc::createInstance(NSObject::classObject()));
    // Left in the thread's pool with none pushed: it goes when the thread ends.
    objc::autorelease(objc::createInstance(NSObject::classObject()));
  });
  // Joining orders the maker's writes to made before this thread reads it.
  maker.join();
  // Only the 100 remain. The autoreleased object went when the maker thread ended.
  EXPECT_EQ(objc::liveObjectCount(), live + 100);
  std::thread releaser([&made] {
    // Objects made on one thread and released on another still bring the count back exactly.
    for (objc::id obj : made) objc::release(obj);
  });
  releaser.join();
  EXPECT_EQ(objc::liveObjectCount(), live);
}

}  // namespace
