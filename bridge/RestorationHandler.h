#pragma once
// The callable that the application-delegate proxy receives in place of the platform's
// restoration handler. Like a closure it is a function and a reference-counted context: every
// copy calls the same function and shares the one context, whose count is atomic because a
// holder may call or drop its copy on any thread. The last copy to go destroys the context.

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/uikit/UIUserActivityRestoring.h"

namespace bridge {

class RestorationHandler {
 public:
  // What the maker puts behind the callable; the maker derives from it to add its fields.
  struct Context {
    explicit Context(void (*destroy)(Context*)) : destroy(destroy) {}
    std::atomic<uint32_t> refs{1};
    void (*const destroy)(Context*);  // runs once, when the last reference goes
  };
  // Called with the context and the list of restorable objects, or none when absent.
  using Entry = void (*)(const Context* context, const RestorableObjects* objects);

  // Takes over the maker's one reference to `context`.
  RestorationHandler(Entry entry, Context* context) : entry_(entry), context_(context) {}
  RestorationHandler(const RestorationHandler& other)
      : entry_(other.entry_), context_(other.context_) {
    context_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  RestorationHandler(RestorationHandler&& other) noexcept
      : entry_(other.entry_), context_(std::exchange(other.context_, nullptr)) {}
  RestorationHandler& operator=(RestorationHandler other) noexcept {
    std::swap(entry_, other.entry_);
    std::swap(context_, other.context_);
    return *this;
  }
  ~RestorationHandler() { drop(context_); }

  // The list is lent for the call. The context is kept alive across the call, since the call
  // may drop the last outside reference (a holder that forgets the handler from inside it).
  void operator()(const RestorableObjects* objects) const {
    Context* context = context_;
    context->refs.fetch_add(1, std::memory_order_relaxed);
    entry_(context, objects);
    drop(context);
  }

 private:
  static void drop(Context* context) {
    if (context != nullptr && context->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      context->destroy(context);
    }
  }

  Entry entry_;
  Context* context_;
};

}  // namespace bridge
