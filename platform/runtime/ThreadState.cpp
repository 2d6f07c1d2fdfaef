// Per-thread runtime state and the registry of live-object shares. A thread's share is
// registered when the thread first makes or disposes of an object, and folded into the
// retired total when the thread ends.

#include "platform/runtime/ThreadState.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace objc {
namespace detail {
namespace {

struct ShareRegistry {
  std::mutex lock;
  std::vector<const LiveShare*> shares;
  std::atomic<int64_t> retired{0};
};

ShareRegistry& registry() {
  static auto* const r = new ShareRegistry();  // outlives every thread
  return *r;
}

}  // namespace

thread_local ThreadState tThreadState;

void PoolStack::grow() {
  size_t next = capacity == 0 ? 64 : capacity * 2;
  void* mem = std::realloc(static_cast<void*>(items), next * sizeof(objc::Object*));
  if (mem == nullptr) fatal("*** out of memory growing the pending-release pool");
  items = static_cast<id*>(mem);
  capacity = next;
}

void PoolStack::popTo(size_t boundary) {
  while (size > boundary) release(items[--size]);
}

PoolStack::~PoolStack() {
  popTo(0);
  std::free(items);
}

LiveShare::LiveShare() {
  ShareRegistry& r = registry();
  std::lock_guard guard(r.lock);
  r.shares.push_back(this);
}

LiveShare::~LiveShare() {
  ShareRegistry& r = registry();
  std::lock_guard guard(r.lock);
  r.retired.fetch_add(value(), std::memory_order_relaxed);
  std::erase(r.shares, this);
  // Objects disposed of later on this thread (by other thread-local teardown) count directly
  // in the retired total.
  handedOver_ = true;
}

void LiveShare::addToRetired(int64_t delta) {
  registry().retired.fetch_add(delta, std::memory_order_relaxed);
}

}  // namespace detail

int64_t liveObjectCount() {
  detail::ShareRegistry& r = detail::registry();
  std::lock_guard guard(r.lock);
  int64_t total = r.retired.load(std::memory_order_relaxed);
  for (const detail::LiveShare* share : r.shares) total += share->value();
  return total;
}

}  // namespace objc
