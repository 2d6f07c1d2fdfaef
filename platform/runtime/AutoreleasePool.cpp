// Pending-release pool: one stack of objects a thread. A push answers the current height as
// the boundary; a pop releases newest first down to that boundary, re-reading the top at every
// step because a release (a dealloc that autoreleases) may put more objects on the stack.
// Objects autoreleased with no pool pushed wait until the thread ends.

#include <cstdlib>

#include "platform/runtime/Runtime.h"

namespace objc {
namespace {

struct PoolStack {
  id* items = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  void push(id obj) {
    if (size == capacity) grow();
    items[size++] = obj;
  }
  void grow() {
    size_t next = capacity == 0 ? 64 : capacity * 2;
    void* mem = std::realloc(static_cast<void*>(items), next * sizeof(objc::Object*));
    if (mem == nullptr) fatal("*** out of memory growing the pending-release pool");
    items = static_cast<id*>(mem);
    capacity = next;
  }
  void popTo(size_t boundary) {
    while (size > boundary) release(items[--size]);
  }
  ~PoolStack() {
    popTo(0);
    std::free(items);
  }
};

thread_local PoolStack tPool;

}  // namespace

size_t poolPush() {
  return tPool.size;
}

void poolPop(size_t boundary) {
  tPool.popTo(boundary);
}

id autorelease(id obj) {
  if (obj != nullptr) tPool.push(obj);
  return obj;
}

size_t poolPendingCount() {
  return tPool.size;
}

}  // namespace objc
