// Posting on the default notification center, and the registration-success callback end to end
// through the runtime. A post with one observer is meant to stay within a few atomic
// read-modify-write pairs: the lock, the notification's life, the observer's call.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/BenchRatios.h"
#include "bridge/RegistrationNotifications.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIApplication.h"

namespace {

using objc::id;

void received(id, objc::SEL, id notification) {
  benchmark::DoNotOptimize(notification);
}

objc::Class* listenerClass() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "BenchListener", sizeof(objc::Object),
                        {{"received:", objc::imp(received)}});
  return cls;
}

// One listener on the default center for the length of a benchmark.
class Listener {
 public:
  explicit Listener(NSString* name) : object_(objc::createInstance(listenerClass())) {
    objc::send(NSNotificationCenter::defaultCenter(), selAddObserverSelectorNameObject(), object_,
               objc::selector("received:"), name, nullptr);
  }
  ~Listener() {
    objc::send(NSNotificationCenter::defaultCenter(), selRemoveObserver(), object_);
    objc::release(object_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  id object_;
};

BENCHMARK(bench::atomicPair)->Name("BM_AtomicPair");

void postLoop(benchmark::State& state, bool withListener) {
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  auto name = objc::adoptRef(NSString::make("BenchNotification"));
  auto object = objc::adoptRef(objc::createInstance(NSObject::classObject()));
  std::optional<Listener> listener;
  if (withListener) listener.emplace(name.get());
  objc::SEL post = selPostNotificationNameObject();
  for (auto _ : state) objc::send(center, post, name.get(), object.get());
}

void BM_PostOneObserver(benchmark::State& state) {
  postLoop(state, true);
}
BENCHMARK(BM_PostOneObserver);

void BM_PostNoObserver(benchmark::State& state) {
  postLoop(state, false);
}
BENCHMARK(BM_PostNoObserver);

// One listener of the posted name among listeners of other names, each as long as the posted
// one, so that a post comparing names would pay for comparing whole strings.
void BM_PostOneOfManyObservers(benchmark::State& state) {
  constexpr int kOthers = 100;
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  auto name = objc::adoptRef(NSString::make("BenchNotification"));
  auto object = objc::adoptRef(objc::createInstance(NSObject::classObject()));
  std::vector<objc::Ref<NSString>> otherNames;
  std::deque<Listener> listeners;
  for (int i = 0; i < kOthers; ++i) {
    char other[32];
    std::snprintf(other, sizeof other, "BenchNotifica%04d", i);
    otherNames.push_back(objc::adoptRef(NSString::make(other)));
    if (i == kOthers / 2) listeners.emplace_back(name.get());
    listeners.emplace_back(otherNames.back().get());
  }
  objc::SEL post = selPostNotificationNameObject();
  for (auto _ : state) objc::send(center, post, name.get(), object.get());
}
BENCHMARK(BM_PostOneOfManyObservers);

void BM_RegisterSuccess(benchmark::State& state) {
  id application = UIApplication::make();
  id delegate = objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit());
  std::vector<uint8_t> bytes(32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  auto token = objc::adoptRef(NSDataFromBytes(bytes));
  NSString* name = bridge::registrationSuccessNotificationName();
  {
    Listener listener(name);
    objc::SEL sel = objc::sel<"application:didRegisterForRemoteNotificationsWithDeviceToken:">();
    for (auto _ : state) objc::send(delegate, sel, application, token.get());
  }
  objc::release(name);
  objc::release(delegate);
  objc::release(application);
}
BENCHMARK(BM_RegisterSuccess);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"BM_PostOneObserver", "BM_AtomicPair", 5.0},
                               {"BM_PostOneOfManyObservers", "BM_PostOneObserver", 1.5}});
}
