#pragma once
// The object model shared by everything the runtime manages.
//
// Every platform object starts with an `Object` header: its class and an atomic reference count.
// A class holds its registered name, its superclass, its own methods in the order they were
// added, its own class-level methods, the protocols it adopts, and a dispatch cache indexed by
// selector number that the runtime fills on first use (own or inherited implementation).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace objc {

struct Class;
struct Object;
struct Selector;

using id = Object*;
using SEL = const Selector*;
// Implementations are stored untyped and called through the exact type they were defined with.
using IMP = void (*)();

struct Object {
  Class* isa;
  std::atomic<uint32_t> refs;
};

struct Selector {
  const char* name;  // interned; lives as long as the process
  uint32_t index;    // dense, in registration order; indexes every class's dispatch cache
};

struct Method {
  SEL sel;
  IMP imp;
};

struct Protocol {
  const char* name;
};

// Selectors are few (the platform's and the shell's); a fixed cache size keeps a send to two
// dependent loads, class then implementation, like a virtual call.
inline constexpr uint32_t kMaxSelectors = 1024;

struct Class {
  std::string name;
  Class* superclass = nullptr;
  size_t instanceSize = sizeof(Object);
  std::vector<Method> methods;       // own instance methods, in the order they were added
  std::vector<Method> classMethods;  // own class-level methods
  std::vector<const Protocol*> protocols;
  IMP cxxDestruct = nullptr;           // own `.cxx_destruct`, if any
  void (*destroyer)(id) = nullptr;     // entry through which the runtime can destroy an instance
  std::atomic<bool> customRR = false;  // retain or release is overridden in this class's chain
  std::atomic<IMP> cache[kMaxSelectors];
};

}  // namespace objc
