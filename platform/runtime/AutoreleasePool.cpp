// Pending-release pool: one stack of objects a thread. A push answers the current height as
// the boundary; a pop releases newest first down to that boundary, re-reading the top at every
// step because a release (a dealloc that autoreleases) may put more objects on the stack.
// Objects autoreleased with no pool pushed wait until the thread ends. The stack itself is
// part of the thread's state (ThreadState.h).

#include "platform/runtime/Runtime.h"
#include "platform/runtime/ThreadState.h"

namespace objc {

using detail::tThreadState;

size_t poolPush() {
  return tThreadState.pool.size;
}

void poolPop(size_t boundary) {
  tThreadState.pool.popTo(boundary);
}

id autorelease(id obj) {
  if (obj != nullptr) tThreadState.pool.push(obj);
  return obj;
}

size_t poolPendingCount() {
  return tThreadState.pool.size;
}

}  // namespace objc
