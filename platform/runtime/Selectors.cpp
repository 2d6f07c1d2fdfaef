// Selector table: an interning map from name to selector, under one lock. Selectors are never
// freed; their numbers are dense so that every class can index its dispatch cache with them.

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/runtime/Runtime.h"

namespace objc {
namespace {

struct SelectorTable {
  std::mutex lock;
  std::deque<std::string> names;  // stable addresses for the interned names
  std::deque<Selector> selectors;
  std::unordered_map<std::string_view, const Selector*> byName;
};

SelectorTable& table() {
  static auto* const t = new SelectorTable();  // lives as long as the process
  return *t;
}

}  // namespace

SEL selector(std::string_view name) {
  SelectorTable& t = table();
  std::lock_guard guard(t.lock);
  if (auto it = t.byName.find(name); it != t.byName.end()) return it->second;
  if (t.selectors.size() >= kMaxSelectors) {
    fatal("*** too many selectors: cannot register '%.*s'", static_cast<int>(name.size()),
          name.data());
  }
  const std::string& stored = t.names.emplace_back(name);
  const Selector& sel =
      t.selectors.emplace_back(Selector{stored.c_str(), static_cast<uint32_t>(t.selectors.size())});
  t.byName.emplace(stored, &sel);
  return &sel;
}

}  // namespace objc
