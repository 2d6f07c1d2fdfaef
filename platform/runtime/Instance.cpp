// Instances: allocation with cleared fields, the root retain/release/dealloc, disposal, and the
// live-object counter. Disposal runs each class's own `.cxx_destruct`, most derived first, each
// once, and only then frees the memory.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/ThreadState.h"

namespace objc {
id createInstance(Class* cls) {
  // calloc zeroes the whole instance, so trivial fields start as zero or null.
  void* mem = std::calloc(1, cls->instanceSize);
  if (mem == nullptr) fatal("*** out of memory allocating an instance of %s", cls->name.c_str());
  auto* obj = static_cast<id>(mem);
  obj->isa = cls;
  obj->refs.store(1, std::memory_order_relaxed);
  // The new object counts in this thread's share of the live total.
  detail::tThreadState.live.add(1);
  return obj;
}

void dispose(id obj) {
  // Runs the most derived class first; classes without their own `.cxx_destruct` are skipped.
  for (Class* cls = obj->isa; cls != nullptr; cls = cls->superclass) {
    if (cls->cxxDestruct != nullptr) {
      reinterpret_cast<void (*)(id, SEL)>(cls->cxxDestruct)(obj, selCxxDestruct());
    }
  }
  std::free(obj);
  detail::tThreadState.live.add(-1);
}

void destroy(id obj) {
  // A destroyer bypasses dispatch, and with it any `dealloc` override.
  if (obj->isa->destroyer != nullptr) {
    obj->isa->destroyer(obj);
  } else {
    send(obj, selDealloc());
  }
}

void makePermanent(id obj) {
  (void)obj;
  // Only the count changes; the object is neither retained nor freed.
  detail::tThreadState.live.add(-1);
}

id retainSlow(id obj) {
  return send<id>(obj, selRetain());
}
void releaseSlow(id obj) {
  send(obj, selRelease());
}
void deallocate(id obj) {
  send(obj, selDealloc());
}

id rootRetain(id self, SEL) {
  self->refs.fetch_add(1, std::memory_order_relaxed);
  return self;
}

void rootRelease(id self, SEL) {
  // Only the decrement that takes the count from 1 to 0 deallocates, so it happens once. acq_rel
  // orders other threads' earlier writes before disposal.
  if (self->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) deallocate(self);
}

void rootDealloc(id self, SEL) {
  dispose(self);
}

void fatal(const char* format, ...) {
  // Flushed first so that normal output appears before the message on stderr.
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace objc
