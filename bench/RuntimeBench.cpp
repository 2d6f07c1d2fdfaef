// The runtime's hot paths against what they stand in for: a message send against a C++
// virtual call, retain + release against a bare atomic pair, a pending-release pool cycle
// against the same atomic pair. Steady state: caches warm, pools grown.

#include <atomic>
#include <cstdint>

#include "bench/BenchRatios.h"
#include "platform/foundation/NSObject.h"

namespace {

// ---- message send vs virtual call: same work behind both, a two-object Boolean question

bool sameObject(objc::id, objc::SEL, objc::id a, objc::id b) {
  return a == b;
}

// Kept out of line: inlined, its one-time setup takes a register from the measured loop.
[[gnu::noinline]] objc::Class* comparerClass() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "BenchComparer", sizeof(NSObject),
                        {{"object:isSameAs:", objc::imp(sameObject)}});
  return cls;
}

struct Comparer {
  virtual ~Comparer() = default;
  virtual bool compare(objc::Object* a, objc::Object* b) const = 0;
};

// Two implementations picked at run time, so the compiler cannot guess the target and turn
// the call into a compare and a direct call; noinline keeps the body a call of its own either way.
struct SameComparer final : Comparer {
  [[gnu::noinline]] bool compare(objc::Object* a, objc::Object* b) const override { return a == b; }
};
struct DifferentComparer final : Comparer {
  [[gnu::noinline]] bool compare(objc::Object* a, objc::Object* b) const override { return a != b; }
};

NSObject* newObject() {
  return objc::create<NSObject>(NSObject::classObject());
}

void BM_MessageSend(benchmark::State& state) {
  objc::id receiver = objc::createInstance(comparerClass());
  NSObject* a = newObject();
  NSObject* b = newObject();
  objc::SEL sel = objc::selector("object:isSameAs:");
  (void)objc::send<bool>(receiver, sel, a, b);  // fills the cache
  benchmark::DoNotOptimize(receiver);
  for (auto _ : state) {
    bool same = objc::send<bool>(receiver, sel, a, b);
    benchmark::DoNotOptimize(same);
  }
  objc::release(b);
  objc::release(a);
  objc::release(receiver);
}
BENCHMARK(BM_MessageSend);

void BM_VirtualCall(benchmark::State& state) {
  SameComparer same;
  DifferentComparer different;
  // Never true, but the compiler cannot know that.
  const Comparer* comparer = state.max_iterations == 0 ? static_cast<const Comparer*>(&different)
                                                       : static_cast<const Comparer*>(&same);
  benchmark::DoNotOptimize(comparer);
  NSObject* a = newObject();
  NSObject* b = newObject();
  for (auto _ : state) {
    bool result = comparer->compare(a, b);
    benchmark::DoNotOptimize(result);
  }
  objc::release(b);
  objc::release(a);
}
BENCHMARK(BM_VirtualCall);

// ---- reference counting

void BM_RetainRelease(benchmark::State& state) {
  NSObject* obj = newObject();
  benchmark::DoNotOptimize(obj);
  for (auto _ : state) {
    objc::retain(obj);
    objc::release(obj);
  }
  objc::release(obj);
}
BENCHMARK(BM_RetainRelease);

BENCHMARK(bench::atomicPair)->Name("BM_AtomicPair");

// ---- pending-release pool: push, one autorelease, drain

void BM_PoolCycle(benchmark::State& state) {
  NSObject* obj = newObject();
  benchmark::DoNotOptimize(obj);
  for (auto _ : state) {
    objc::AutoreleasePool pool;
    objc::autorelease(objc::retain(obj));
  }
  objc::release(obj);
}
BENCHMARK(BM_PoolCycle);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {
                                  {"BM_MessageSend", "BM_VirtualCall", 1.2},
                                  {"BM_RetainRelease", "BM_AtomicPair", 1.2},
                                  {"BM_PoolCycle", "BM_AtomicPair", 4.0},
                              });
}
