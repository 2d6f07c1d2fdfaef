// The cost of handing an opened URL or a continued activity to the proxy, measured against the
// conversions an opened URL needs anyway: the shell's own steps should add little to them.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/BenchRatios.h"
#include "bridge/ApplicationDelegateProxy.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSUserActivity.h"
#include "platform/uikit/UIApplication.h"

namespace {

using objc::adoptRef;
using objc::id;
using objc::Ref;

// Three objects made on the first call and kept for the process, so every restoration hands over
// the same list and no iteration pays for making it.
RestorableObjects& benchObjects() {
  static RestorableObjects objects = [] {
    RestorableObjects made;
    for (int i = 0; i < 3; ++i)
      made.push_back(adoptRef(objc::createInstance(NSObject::classObject())));
    return made;
  }();
  return objects;
}

// Answers true without reading its arguments, so BM_OpenURL times only the shell's own steps and
// its two conversions.
bool answerAtOnce(id, objc::SEL, id, const URL&, const OpenURLOptions&) {
  return true;
}

// Calls the handler once, synchronously; through the delegate's wrapper that turns the three
// objects into an array for the platform's block, so each iteration includes that conversion.
bool restoreThree(id, objc::SEL, id, id, const bridge::RestorationHandler& handler) {
  handler(&benchObjects());
  return true;
}

// A proxy that answers at once, and calls the restoration handler once with three objects.
Ref<bridge::ApplicationDelegateProxy> benchProxy() {
  // The subclass is defined once, overriding both proxy selectors; each call to benchProxy then
  // makes a new instance of it.
  static objc::Class* const cls = objc::defineClass(
      bridge::ApplicationDelegateProxy::classObject(), "BenchProxy",
      sizeof(bridge::ApplicationDelegateProxy),
      {{bridge::ApplicationDelegateProxy::selOpenURL()->name, objc::imp(answerAtOnce)},
       {bridge::ApplicationDelegateProxy::selContinueUserActivity()->name,
        objc::imp(restoreThree)}});
  return adoptRef(static_cast<bridge::ApplicationDelegateProxy*>(objc::createInstance(cls)));
}

// The proxy member is initialised before the constructor body runs, so it exists when it is
// installed as the shared instance. The destructor puts the default back before the members are
// released, so the slot never holds an instance the Shell has already let go.
struct Shell {
  Shell() {
    delegate = adoptRef(objc::send<id>(objc::createInstance(AppDelegateClass()), objc::selInit()));
    application = adoptRef<UIApplication>(UIApplication::make());
    bridge::ApplicationDelegateProxy::setShared(proxy.get());
  }
  ~Shell() { bridge::ApplicationDelegateProxy::setShared(nullptr); }

  Ref<bridge::ApplicationDelegateProxy> proxy = benchProxy();
  Ref<objc::Object> delegate;
  Ref<UIApplication> application;
};

Ref<NSURL> benchURL() {
  return adoptRef(NSURL::make("https://example.com/items/42?ref=mail"));
}

// Three entries, two with string values and one with a number.
Ref<NSDictionary> threeOptions() {
  auto source = adoptRef(NSString::make("UIApplicationOpenURLOptionsSourceApplicationKey"));
  auto inPlace = adoptRef(NSString::make("UIApplicationOpenURLOptionsOpenInPlaceKey"));
  auto custom = adoptRef(NSString::make("com.example.campaign"));
  auto mail = adoptRef(NSString::make("com.example.mail"));
  auto no = adoptRef(NSNumber::make(false));
  auto spring = adoptRef(NSString::make("spring"));
  std::pair<NSString*, id> entries[] = {
      {source.get(), mail.get()}, {inPlace.get(), no.get()}, {custom.get(), spring.get()}};
  return adoptRef(NSDictionary::make(entries));
}

// The whole path: runtime send to the delegate, both conversions, fetching and releasing the
// shared proxy, then answerAtOnce.
void BM_OpenURL(benchmark::State& state) {
  Shell shell;
  auto url = benchURL();
  auto options = threeOptions();
  objc::SEL sel = objc::sel<"application:openURL:options:">();
  for (auto _ : state) {
    benchmark::DoNotOptimize(objc::send<bool>(shell.delegate.get(), sel, shell.application.get(),
                                              url.get(), options.get()));
  }
}
BENCHMARK(BM_OpenURL);

// The denominator of the ratio: the same two conversions with nothing around them.
void BM_OpenURLConversions(benchmark::State& state) {
  auto url = benchURL();
  auto options = threeOptions();
  for (auto _ : state) {
    URL value = URLFromNSURL(url.get());
    OpenURLOptions converted = OpenURLOptionsFromNSDictionary(options.get());
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(converted);
  }
}
BENCHMARK(BM_OpenURLConversions);

// Each iteration copies the block, wraps it, and the wrapper's release drops that copy, so the
// block the bench made outlives the loop.
void BM_ContinueActivity(benchmark::State& state) {
  Shell shell;
  auto webpage = benchURL();
  auto activity = adoptRef(NSUserActivity::make("NSUserActivityTypeBrowsingWeb", webpage.get()));
  size_t restored = 0;
  // Adds three for every call, so after N iterations restored is 3N.
  RestorationHandlerBlock* handler = RestorationHandlerBlock::make(
      [&restored](NSArray* objects) { restored += objects->items.size(); });
  objc::SEL sel = objc::sel<"application:continueUserActivity:restorationHandler:">();
  for (auto _ : state) {
    benchmark::DoNotOptimize(objc::send<bool>(shell.delegate.get(), sel, shell.application.get(),
                                              activity.get(), static_cast<id>(handler)));
  }
  benchmark::DoNotOptimize(restored);
  Block_release(handler);
}
BENCHMARK(BM_ContinueActivity);

}  // namespace

// With conversions at 100 ns, BM_OpenURL passes at up to 130 ns.
int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"BM_OpenURL", "BM_OpenURLConversions", 1.3}});
}
