// Class table: registered classes by name, and the protocols by name. A class is built with
// allocateClass, given its methods, then made findable with registerClass. Methods added or
// replaced later flush that selector from every class's dispatch cache, since subclasses may
// have cached the old answer.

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

// Called with the table locked after `cls` changed its own implementation of `sel`.
void methodsChanged(Class* cls, SEL sel, IMP imp) {
  // The root implementations are what the inline fast path does anyway; only an override
  // sends retain and release as messages.
  bool rr = (sel == selRetain() && imp != objc::imp(rootRetain)) ||
            (sel == selRelease() && imp != objc::imp(rootRelease));
  for (Class* c : table().all) {
    if (!inChain(c, cls)) continue;
    c->cache[sel->index].store(nullptr, std::memory_order_release);
    if (rr) c->customRR.store(true, std::memory_order_relaxed);
  }
  if (rr) cls->customRR.store(true, std::memory_order_relaxed);
  if (sel == selCxxDestruct()) {
    for (const Method& m : cls->methods) {
      if (m.sel == sel) cls->cxxDestruct = m.imp;
    }
  }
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
  methodsChanged(cls, sel, imp);
  return true;
}

IMP replaceMethod(Class* cls, SEL sel, IMP imp) {
  std::lock_guard guard(table().lock);
  IMP old = nullptr;
  bool found = false;
  for (Method& m : cls->methods) {
    if (m.sel == sel) {
      old = std::exchange(m.imp, imp);
      found = true;
    }
  }
  if (!found) cls->methods.push_back(Method{sel, imp});
  methodsChanged(cls, sel, imp);
  return old;
}

bool addClassMethod(Class* cls, SEL sel, IMP imp) {
  std::lock_guard guard(table().lock);
  for (const Method& m : cls->classMethods) {
    if (m.sel == sel) return false;
  }
  cls->classMethods.push_back(Method{sel, imp});
  return true;
}

void addProtocol(Class* cls, const Protocol* proto) {
  std::lock_guard guard(table().lock);
  cls->protocols.push_back(proto);
}

bool conformsTo(const Class* cls, const Protocol* proto) {
  std::lock_guard guard(table().lock);
  for (; cls != nullptr; cls = cls->superclass) {
    for (const Protocol* p : cls->protocols) {
      if (p == proto) return true;
    }
  }
  return false;
}

namespace {

using MethodTable = std::vector<Method> Class::*;

std::vector<SEL> selectorsOf(const Class* cls, MethodTable table) {
  std::lock_guard guard(objc::table().lock);
  std::vector<SEL> out;
  for (const Method& m : cls->*table) out.push_back(m.sel);
  return out;
}

IMP findUpTheChain(const Class* cls, SEL sel, MethodTable table) {
  std::lock_guard guard(objc::table().lock);
  for (; cls != nullptr; cls = cls->superclass) {
    for (const Method& m : cls->*table) {
      if (m.sel == sel) return m.imp;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<SEL> methodList(const Class* cls) {
  return selectorsOf(cls, &Class::methods);
}

std::vector<SEL> classMethodList(const Class* cls) {
  return selectorsOf(cls, &Class::classMethods);
}

IMP findMethod(const Class* cls, SEL sel) {
  return findUpTheChain(cls, sel, &Class::methods);
}

IMP findClassMethod(const Class* cls, SEL sel) {
  return findUpTheChain(cls, sel, &Class::classMethods);
}

}  // namespace objc

namespace objc {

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
