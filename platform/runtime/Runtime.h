#pragma once
// The platform's object runtime: selectors, the class table, dispatch, reference counting,
// the pending-release (autorelease) pool and disposal. One file a concern under this folder;
// this header is the one the rest of the project includes.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Object.h"

namespace objc {

// ---- selectors (Selectors.cpp)
// Interns a selector name; the same name always gives the same selector.
SEL selector(std::string_view name);

// A selector written in the code, as `objc::sel<"window">()`: interned on first use and then
// read from a cache of its own, so a name written in many places needs no helper of its own.
template <size_t N>
struct SelectorName {
  consteval SelectorName(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
    std::copy_n(text, N, chars);
  }
  char chars[N];
};
template <SelectorName Name>
SEL sel() {
  static const SEL s = selector(std::string_view(Name.chars, sizeof(Name.chars) - 1));
  return s;
}

// Selectors the runtime itself relies on.
inline SEL selInit() {
  return sel<"init">();
}
inline SEL selDealloc() {
  return sel<"dealloc">();
}
inline SEL selRetain() {
  return sel<"retain">();
}
inline SEL selRelease() {
  return sel<"release">();
}
inline SEL selCxxDestruct() {
  return sel<".cxx_destruct">();
}
inline SEL selRespondsToSelector() {
  return sel<"respondsToSelector:">();
}

// ---- protocols and the class table (ClassTable.cpp)
const Protocol* protocol(std::string_view name);

// Makes a class that is not yet visible by name; fill it in, then register it.
Class* allocateClass(Class* superclass, std::string_view name, size_t instanceSize);
// Makes the class findable by name, its cache and its retain/release path taken afresh from its
// superclasses as they are now. Fails loudly on a duplicate name.
void registerClass(Class* cls);
// The registered class of that name, or none.
Class* lookUpClass(std::string_view name);

// Adds to the class's own table, after what is there. False if the class has it already.
bool addMethod(Class* cls, SEL sel, IMP imp);
template <class F>
requires std::is_function_v<F>
bool addMethod(Class* cls, SEL sel, F* fn) {
  return addMethod(cls, sel, reinterpret_cast<IMP>(fn));
}
// Replaces the class's own implementation (adding it if absent); gives back the old one or none.
// Replacing with none removes the class's own, so handing back what a replacement gave restores
// the class as it was.
IMP replaceMethod(Class* cls, SEL sel, IMP imp);
template <class F>
requires std::is_function_v<F> IMP replaceMethod(Class* cls, SEL sel, F* fn) {
  return replaceMethod(cls, sel, reinterpret_cast<IMP>(fn));
}
void addProtocol(Class* cls, const Protocol* proto);

// The selectors of the class's own instance methods, in order.
std::vector<SEL> methodList(const Class* cls);
// The selectors of the class's own class-level methods (the stand-in registers none).
std::vector<SEL> classMethodList(const Class* cls);

// Builds and registers a class in one go: its own methods in the order given, then its protocols.
struct MethodEntry {
  std::string_view name;
  IMP imp;
};
template <class F>
requires std::is_function_v<F> IMP imp(F* fn) {
  return reinterpret_cast<IMP>(fn);
}
Class* defineClass(Class* superclass, std::string_view name, size_t instanceSize,
                   std::initializer_list<MethodEntry> methods,
                   std::initializer_list<std::string_view> protocols = {});

// The implementation a send of `sel` to an instance of `cls` runs, or none.
IMP findMethod(const Class* cls, SEL sel);
// Finds it and stores it in the class's dispatch cache, under the table's lock; none if absent.
IMP fillCache(Class* cls, SEL sel);

// ---- dispatch (Dispatch.cpp)
// Fills the cache on a miss; an unknown selector stops the process.
IMP lookUpSlow(Class* cls, SEL sel, id receiver);
[[noreturn]] void unrecognizedSelector(id receiver, SEL sel);

inline IMP lookUp(Class* cls, SEL sel, id receiver) {
  IMP imp = cls->cache[sel->index].load(std::memory_order_acquire);
  if (imp != nullptr) [[likely]] {
    return imp;
  }
  return lookUpSlow(cls, sel, receiver);
}

inline bool respondsTo(id obj, SEL sel) {
  return obj != nullptr && findMethod(obj->isa, sel) != nullptr;
}

// Parameter types as implementations declare them: every object pointer travels as `id`.
template <class T>
struct Param {
  using type = T;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct Param<T*> {
  using type = id;
};
template <>
struct Param<std::nullptr_t> {
  using type = id;
};

// Sends `sel` with exactly these parameter types; the implementation must have been defined as
// `R (*)(id, SEL, P...)`. A send to none answers a zero value, as on the platform.
template <class R, class... P>
R sendAs(id self, SEL sel, std::type_identity_t<P>... args) {
  if (self == nullptr) [[unlikely]] {
    if constexpr (!std::is_void_v<R>) {
      return R{};
    } else {
      return;
    }
  }
  using Result = typename Param<R>::type;
  auto imp = reinterpret_cast<Result (*)(id, SEL, P...)>(lookUp(self->isa, sel, self));
  if constexpr (std::is_void_v<R>) {
    imp(self, sel, args...);
  } else {
    return static_cast<R>(imp(self, sel, args...));
  }
}

template <class R = void, class... A>
R send(id self, SEL sel, A... args) {
  return sendAs<R, typename Param<A>::type...>(self, sel, args...);
}

// Sends to the implementation found above `cls`: the inherited behaviour of the class whose
// method is running.
template <class R = void, class... A>
R sendSuper(const Class* cls, id self, SEL sel, A... args) {
  IMP found = findMethod(cls->superclass, sel);
  if (found == nullptr) unrecognizedSelector(self, sel);
  using Result = typename Param<R>::type;
  auto imp = reinterpret_cast<Result (*)(id, SEL, typename Param<A>::type...)>(found);
  if constexpr (std::is_void_v<R>) {
    imp(self, sel, args...);
  } else {
    return static_cast<R>(imp(self, sel, args...));
  }
}

// ---- instances, reference counts and disposal (Instance.cpp)
// A new instance with its fields cleared and one reference, owned by the caller.
id createInstance(Class* cls);
// Builds `T` (its C++ members) in a new instance of `cls`, which must be laid out as `T`.
template <class T>
T* create(Class* cls);
// Runs each class's own `.cxx_destruct`, most derived first, once each, then frees the memory.
void dispose(id obj);
// Destroys through the class's destroyer if it has one, otherwise by sending `dealloc`.
void destroy(id obj);
// Objects made and not yet disposed of, minus those handed over as process-lifetime singletons.
int64_t liveObjectCount();
// Marks an object that lives as long as the process (a shared singleton): it stops counting as
// live, so that leak checks see only what a run leaves behind.
void makePermanent(id obj);

id retainSlow(id obj);
void releaseSlow(id obj);
void deallocate(id obj);

inline id retain(id obj) noexcept {
  if (obj == nullptr) return obj;
  if (obj->isa->customRR.load(std::memory_order_relaxed)) [[unlikely]] {
    return retainSlow(obj);
  }
  obj->refs.fetch_add(1, std::memory_order_relaxed);
  return obj;
}

inline void release(id obj) {
  if (obj == nullptr) return;
  if (obj->isa->customRR.load(std::memory_order_relaxed)) [[unlikely]] {
    releaseSlow(obj);
    return;
  }
  if (obj->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) deallocate(obj);
}

template <class T>
requires std::is_base_of_v<Object, T> T* retain(T* obj) noexcept {
  retain(static_cast<id>(obj));
  return obj;
}

inline uint32_t retainCount(id obj) {
  return obj->refs.load(std::memory_order_relaxed);
}

// The root implementations behind `retain`, `release` and `dealloc`.
id rootRetain(id self, SEL);
void rootRelease(id self, SEL);
void rootDealloc(id self, SEL);

// ---- pending-release pool (AutoreleasePool.cpp)
// Per-thread stack. Push gives a boundary; pop releases everything above it, newest first.
size_t poolPush();
void poolPop(size_t boundary);
id autorelease(id obj);
template <class T>
requires std::is_base_of_v<Object, T> T* autorelease(T* obj) {
  autorelease(static_cast<id>(obj));
  return obj;
}
// Objects waiting in this thread's pools.
size_t poolPendingCount();

class AutoreleasePool {
 public:
  AutoreleasePool() : boundary_(poolPush()) {}
  ~AutoreleasePool() { poolPop(boundary_); }
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

 private:
  size_t boundary_;
};

// ---- failures
// Stops the process with a message, after flushing what was written so far.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <class T>
T* create(Class* cls) {
  static_assert(std::is_base_of_v<Object, T>);
  id raw = createInstance(cls);
  Class* isa = raw->isa;
  T* obj = new (raw) T();
  obj->isa = isa;
  obj->refs.store(1, std::memory_order_relaxed);
  return obj;
}

}  // namespace objc
