/*
 * Registers the dictionary class and builds dictionaries that keep first-seen key order and hold
 * references to their keys and values; its member-destruction step gives those back.
 */
#include "platform/foundation/NSDictionary.h"

#include <unordered_map>

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* dict = static_cast<NSDictionary*>(self);
  for (auto& [key, value] : dict->entries) {
    objc::release(key);
    objc::release(value);
  }
  std::destroy_at(&dict->entries);
}

}  // namespace

objc::Class* NSDictionary::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NSDictionary", sizeof(NSDictionary),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSDictionary* NSDictionary::make(std::span<const std::pair<NSString*, objc::id>> entries) {
  auto* dict = objc::create<NSDictionary>(classObject());
  dict->entries.reserve(entries.size());
  // Maps each key's text to its index in entries, so a repeated key is found by hash rather than
  // by scanning.
  std::unordered_map<std::string_view, size_t> positions;
  positions.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    objc::retain(value);
    auto [it, added] = positions.emplace(key->value, dict->entries.size());
    if (added) {
      dict->entries.emplace_back(objc::retain(key), value);
    } else {
      // A repeat keeps its first position and key object; only the value is replaced, and the old
      // value's reference is released, so (a,1),(b,2),(a,3) gives a→3 then b→2.
      objc::release(std::exchange(dict->entries[it->second].second, value));
    }
  }
  return dict;
}

objc::id NSDictionary::objectForKey(std::string_view key) const {
  // A linear scan comparing text.
  for (const auto& [k, value] : entries) {
    if (k->value == key) return value;
  }
  return nullptr;
}
