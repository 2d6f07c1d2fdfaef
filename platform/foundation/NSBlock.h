#pragma once
// Blocks: callable platform objects. A block is a reference-counted object like any other; what
// it captured lives in a box that its member destruction destroys, so the captures go exactly
// when the last reference does. Every block here lives on the heap, so copying one
// (`Block_copy`) takes a reference to the same object and `Block_release` drops it.

#include <type_traits>
#include <utility>

#include "platform/foundation/NSObject.h"

struct NSBlock : NSObject {
  struct Captures {
    virtual ~Captures() = default;
  };
  objc::IMP invoke;    // called as the block's own signature gives it; see Block<R(A...)>
  Captures* captures;  // owned; destroyed in member destruction

  static objc::Class* classObject();
};

template <class Signature>
struct Block;

// A block with a known signature. It adds no fields to NSBlock, only the typed call.
template <class R, class... A>
struct Block<R(A...)> : NSBlock {
  // A new block running `body`, owned by the caller.
  template <class F>
  static Block* make(F body) {
    return fill(objc::createInstance(classObject()), std::move(body));
  }

  // Gives a new, initialized instance of NSBlock or of a subclass (which adds no fields before
  // its own) its body; answers the same object as a block.
  template <class F>
  static Block* fill(objc::id fresh, F body) {
    using Body = BodyOf<std::decay_t<F>>;
    auto* block = static_cast<Block*>(fresh);
    block->captures = new Body(std::move(body));
    block->invoke = reinterpret_cast<objc::IMP>(&Body::run);
    return block;
  }

  R operator()(A... args) {
    return reinterpret_cast<R (*)(NSBlock*, A...)>(invoke)(this, std::forward<A>(args)...);
  }

 private:
  template <class F>
  struct BodyOf final : Captures {
    explicit BodyOf(F f) : fn(std::move(f)) {}
    static R run(NSBlock* self, A... args) {
      return static_cast<BodyOf*>(self->captures)->fn(std::forward<A>(args)...);
    }
    F fn;
  };
};

// A copy that may outlive the caller's frame. Blocks here are heap blocks already, so the copy
// is the same object with one more reference.
template <class B>
requires std::is_base_of_v<NSBlock, B> B* Block_copy(B* block) {
  return objc::retain(block);
}

inline void Block_release(NSBlock* block) {
  objc::release(block);
}
