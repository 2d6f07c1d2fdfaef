#pragma once
// A strong reference to a platform object: retains on copy, releases on destruction.
// `adopt` takes over a reference the caller already owns (a new object, a +1 result);
// `retain` takes a reference of its own to something borrowed. Assignment builds the new value
// first and swaps, so a slot never holds an object that was released.

#include <utility>

#include "platform/runtime/Runtime.h"

namespace objc {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): none converts implicitly
  Ref(const Ref& other) : ptr_(other.ptr_) { objc::retain(static_cast<id>(ptr_)); }
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~Ref() { objc::release(static_cast<id>(ptr_)); }

  static Ref adopt(T* ptr) { return Ref(ptr); }
  static Ref retain(T* ptr) {
    objc::retain(static_cast<id>(ptr));
    return Ref(ptr);
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  explicit Ref(T* ptr) : ptr_(ptr) {}
  T* ptr_ = nullptr;
};

template <class T>
Ref<T> adoptRef(T* ptr) {
  return Ref<T>::adopt(ptr);
}
template <class T>
Ref<T> retainRef(T* ptr) {
  return Ref<T>::retain(ptr);
}

}  // namespace objc
