#pragma once
// What the runtime keeps for each thread: its pending-release stack and its share of the
// live-object count. They live in one thread-local object so that their teardown order is
// fixed: the pool drains first (disposing of objects, which still counts them), then the
// thread's count is handed over to the process total.
//
// Counting a thread's share without a locked instruction keeps allocation and disposal cheap;
// only the owning thread writes its share, and readers add the shares up.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/Object.h"

namespace objc::detail {

struct PoolStack {
  id* items = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  void push(id obj) {
    if (size == capacity) grow();
    items[size++] = obj;
  }
  void grow();
  void popTo(size_t boundary);
  ~PoolStack();
};

class LiveShare {
 public:
  LiveShare();
  ~LiveShare();
  LiveShare(const LiveShare&) = delete;
  LiveShare& operator=(const LiveShare&) = delete;

  void add(int64_t delta) {
    if (handedOver_) [[unlikely]] {
      addToRetired(delta);
      return;
    }
    value_.store(value_.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
  }
  int64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  static void addToRetired(int64_t delta);
  std::atomic<int64_t> value_{0};
  bool handedOver_ = false;
};

struct ThreadState {
  LiveShare live;  // declared first, so destroyed after the pool has drained
  PoolStack pool;
};

extern thread_local ThreadState tThreadState;

}  // namespace objc::detail
