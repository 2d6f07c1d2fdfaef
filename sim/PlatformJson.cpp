/*
 * Converts parsed JSON values into platform objects and writes platform objects back out as JSON
 * text. jsonDepth measures nesting with an explicit stack, while platformObjectFromJson and
 * appendPlatformObjectJson recurse once per level, so their stack use is bounded by a depth the
 * reader has already checked. Both converters agree on the mapping: a string maps to NSString, the
 * three number kinds and Boolean map to NSNumber, null maps to NSNull, and arrays and objects map
 * to NSArray and NSDictionary.
 */
#include "sim/PlatformJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "sim/JsonText.h"

namespace sim {

int jsonDepth(const nlohmann::json& value) {
  // Iterative, so that a hostile line cannot overflow the stack while being measured.
  int deepest = 0;
  // Each entry pairs a node with its depth. For [1,[2]] the outer array is at depth 1, the scalar
  // 1 and the inner array are at depth 2, and the scalar 2 is at depth 3, so the answer is 3; pop
  // order does not matter because only the maximum is kept.
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    // Only arrays and objects push children, and iterating an object yields its values, not its
    // keys; an empty array or object therefore stays at depth 1.
    if (node->is_structured()) {
      for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
  }
  return deepest;
}

objc::id platformObjectFromJson(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::string:
      // get_ref reads the stored string in place instead of copying it out first.
      return NSString::make(value.get_ref<const std::string&>());
    case Type::boolean:
      return NSNumber::make(value.get<bool>());
    // The integer, unsigned and float kinds stay distinct so appendPlatformObjectJson can write
    // each one back in the same kind.
    case Type::number_integer:
      return NSNumber::make(value.get<int64_t>());
    case Type::number_unsigned:
      return NSNumber::make(value.get<uint64_t>());
    case Type::number_float:
      return NSNumber::make(value.get<double>());
    case Type::array: {
      std::vector<objc::id> items;
      items.reserve(value.size());
      for (const auto& item : value) items.push_back(platformObjectFromJson(item));
      NSArray* array = NSArray::make(items);
      // Each recursive result is created owned by this function, so this function's references are
      // given up once the array has been made; the array goes to the caller.
      for (objc::id item : items) objc::release(item);
      return array;
    }
    case Type::object: {
      std::vector<std::pair<NSString*, objc::id>> entries;
      entries.reserve(value.size());
      for (const auto& [key, item] : value.items()) {
        entries.emplace_back(NSString::make(key), platformObjectFromJson(item));
      }
      NSDictionary* dict = NSDictionary::make(entries);
      // Both the key strings and the converted values were made here, so both are released after
      // the dictionary is built.
      for (auto& [key, item] : entries) {
        objc::release(key);
        objc::release(item);
      }
      return dict;
    }
    default:
      // The default case covers null and any other value type. It retains the shared NSNull so
      // that every branch hands the caller one reference to release.
      return objc::retain(NSNull::null());
  }
}

void appendPlatformObjectJson(std::string& out, objc::id object) {
  // isa is read only for a non-null object.
  objc::Class* cls = object == nullptr ? nullptr : object->isa;
  // Classes are matched by exact pointer equality, so an instance of a subclass of any of these
  // classes falls through to the final {"class": name} branch.
  if (object == nullptr || cls == NSNull::classObject()) {
    out += "null";
  } else if (cls == NSString::classObject()) {
    appendJsonString(out, static_cast<NSString*>(object)->value);
  } else if (cls == NSNumber::classObject()) {
    auto* number = static_cast<NSNumber*>(object);
    switch (number->kind) {
      case NSNumber::Kind::Bool:
        appendJsonBool(out, number->boolValue);
        break;
      case NSNumber::Kind::Integer:
        appendJsonInt(out, number->integerValue);
        break;
      case NSNumber::Kind::Unsigned:
        // Unsigned values are written in decimal with std::to_string.
        out += std::to_string(number->unsignedValue);
        break;
      case NSNumber::Kind::Double:
        appendJsonDouble(out, number->doubleValue);
        break;
    }
  } else if (cls == NSArray::classObject()) {
    out += '[';
    bool first = true;
    for (objc::id item : static_cast<NSArray*>(object)->items) {
      if (!first) out += ',';
      first = false;
      appendPlatformObjectJson(out, item);
    }
    out += ']';
  } else if (cls == NSDictionary::classObject()) {
    // Pointers to the entries are sorted rather than the entries themselves. std::string
    // comparison is bytewise, so a key "B" comes before a key "a".
    std::vector<const std::pair<NSString*, objc::id>*> sorted;
    for (const auto& entry : static_cast<NSDictionary*>(object)->entries) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->first->value < b->first->value; });
    out += '{';
    bool first = true;
    for (const auto* entry : sorted) {
      if (!first) out += ',';
      first = false;
      appendJsonString(out, entry->first->value);
      out += ':';
      appendPlatformObjectJson(out, entry->second);
    }
    out += '}';
  } else {
    out += "{\"class\":";
    appendJsonString(out, cls->name);
    out += '}';
  }
}

}  // namespace sim
