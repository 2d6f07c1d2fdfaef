// Class table: registered classes by name, and the protocols by name. A class is built with
// allocateClass, given its methods, then made findable with registerClass. One lock guards the
// table, every class's method lists and every fill of a dispatch cache. A method added, replaced
// or removed later flushes that selector from the cache of every registered class that inherits
// it; since fills take the same lock, a fill cannot store an answer that a replacement has just
// flushed. Registering a class starts its cache and its retain/release path afresh from the
// chain as it is then.

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/runtime/Runtime.h"

namespace objc {
namespace {

struct ClassTable {
  std::mutex lock;
  std::vector<Class*> all;
  std::unordered_map<std::string_view, Class*> byName;
  std::deque<std::string> protocolNames;
  std::deque<Protocol> protocols;
  std::unordered_map<std::string_view, const Protocol*> protocolsByName;
};

ClassTable& table() {
  static auto* const t = new ClassTable();  // lives as long as the process
  return *t;
}

bool inChain(const Class* cls, const Class* ancestor) {
  for (; cls != nullptr; cls = cls->superclass) {
    if (cls == ancestor) return true;
  }
  return false;
}

// The rest run with the table locked.

IMP findLocked(const Class* cls, SEL sel) {
  for (; cls != nullptr; cls = cls->superclass) {
    for (const Method& m : cls->methods) {
      if (m.sel == sel) return m.imp;
    }
  }
  return nullptr;
}

// The root implementations are what the inline fast path does anyway; only an override sends
// retain and release as messages.
bool overridesRetainOrRelease(const Class* cls) {
  auto overrides = [cls](SEL sel, IMP root) {
    IMP found = findLocked(cls, sel);
    return found != nullptr && found != root;
  };
  return overrides(selRetain(), objc::imp(rootRetain)) ||
         overrides(selRelease(), objc::imp(rootRelease));
}

// `cls` changed its own implementation of `sel`.
void methodsChanged(Class* cls, SEL sel) {
  bool rr = sel == selRetain() || sel == selRelease();
  auto refresh = [&](Class* c) {
    c->cache[sel->index].store(nullptr, std::memory_order_release);
    if (rr) c->customRR.store(overridesRetainOrRelease(c), std::memory_order_relaxed);
  };
  refresh(cls);  // also while it is being built and not yet registered
  for (Class* c : table().all) {
    if (c != cls && inChain(c, cls)) refresh(c);
  }
  if (sel == selCxxDestruct()) {
    cls->cxxDestruct = nullptr;
    for (const Method& m : cls->methods) {
      if (m.sel == sel) cls->cxxDestruct = m.imp;
    }
  }
}

std::vector<SEL> selectorsOf(const std::vector<Method>& methods) {
  std::vector<SEL> out;
  out.reserve(methods.size());
  for (const Method& m : methods) out.push_back(m.sel);
  return out;
}

}  // namespace

const Protocol* protocol(std::string_view name) {
  ClassTable& t = table();
  std::lock_guard guard(t.lock);
  if (auto it = t.protocolsByName.find(name); it != t.protocolsByName.end()) return it->second;
  const std::string& stored = t.protocolNames.emplace_back(name);
  const Protocol& proto = t.protocols.emplace_back(Protocol{stored.c_str()});
  t.protocolsByName.emplace(stored, &proto);
  return &proto;
}

Class* allocateClass(Class* superclass, std::string_view name, size_t instanceSize) {
  auto* cls = new Class();  // classes live as long as the process
  cls->name = name;
  cls->superclass = superclass;
  cls->instanceSize = instanceSize;
  if (superclass != nullptr) {
    cls->customRR.store(superclass->customRR.load(std::memory_order_relaxed),
                        std::memory_order_relaxed);
  }
  return cls;
}

void registerClass(Class* cls) {
  ClassTable& t = table();
  std::lock_guard guard(t.lock);
  if (!t.byName.emplace(cls->name, cls).second) {
    fatal("*** a class named '%s' is registered already", cls->name.c_str());
  }
  // Changes to its superclasses while it was being built reached registered classes only.
  for (std::atomic<IMP>& slot : cls->cache) slot.store(nullptr, std::memory_order_release);
  cls->customRR.store(overridesRetainOrRelease(cls), std::memory_order_relaxed);
  t.all.push_back(cls);
}

Class* lookUpClass(std::string_view name) {
  ClassTable& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

bool addMethod(Class* cls, SEL sel, IMP imp) {
  std::lock_guard guard(table().lock);
  for (const Method& m : cls->methods) {
    if (m.sel == sel) return false;
  }
  cls->methods.push_back(Method{sel, imp});
  methodsChanged(cls, sel);
  return true;
}

IMP replaceMethod(Class* cls, SEL sel, IMP imp) {
  std::lock_guard guard(table().lock);
  auto it = std::find_if(cls->methods.begin(), cls->methods.end(),
                         [sel](const Method& m) { return m.sel == sel; });
  IMP old = nullptr;
  if (it != cls->methods.end()) {
    old = it->imp;
    if (imp != nullptr) {
      it->imp = imp;
    } else {
      cls->methods.erase(it);
    }
  } else if (imp != nullptr) {
    cls->methods.push_back(Method{sel, imp});
  }
  methodsChanged(cls, sel);
  return old;
}

void addProtocol(Class* cls, const Protocol* proto) {
  std::lock_guard guard(table().lock);
  cls->protocols.push_back(proto);
}

std::vector<SEL> methodList(const Class* cls) {
  std::lock_guard guard(table().lock);
  return selectorsOf(cls->methods);
}

std::vector<SEL> classMethodList(const Class* cls) {
  std::lock_guard guard(table().lock);
  return selectorsOf(cls->classMethods);
}

IMP findMethod(const Class* cls, SEL sel) {
  std::lock_guard guard(table().lock);
  return findLocked(cls, sel);
}

IMP fillCache(Class* cls, SEL sel) {
  std::lock_guard guard(table().lock);
  IMP imp = findLocked(cls, sel);
  if (imp != nullptr) cls->cache[sel->index].store(imp, std::memory_order_release);
  return imp;
}

Class* defineClass(Class* superclass, std::string_view name, size_t instanceSize,
                   std::initializer_list<MethodEntry> methods,
                   std::initializer_list<std::string_view> protocols) {
  Class* cls = allocateClass(superclass, name, instanceSize);
  for (const MethodEntry& m : methods) {
    if (!addMethod(cls, selector(m.name), m.imp)) {
      fatal("*** %.*s: method '%.*s' given twice", static_cast<int>(name.size()), name.data(),
            static_cast<int>(m.name.size()), m.name.data());
    }
  }
  for (std::string_view p : protocols) addProtocol(cls, protocol(p));
  registerClass(cls);
  return cls;
}

}  // namespace objc
