#pragma once
// Script values as platform objects and back: string <-> NSString, number and Boolean <->
// NSNumber, null <-> NSNull, array <-> NSArray, object <-> NSDictionary.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/runtime/Runtime.h"

namespace sim {

// Deeper values are refused when a line is read, so that converting and disposing of them
// never runs out of stack.
inline constexpr int kMaxJsonDepth = 64;
// Nesting depth of a value: 1 for a scalar.
int jsonDepth(const nlohmann::json& value);

// A new platform object for the value, owned by the caller.
objc::id platformObjectFromJson(const nlohmann::json& value);
// Appends the JSON text of a platform object that platformObjectFromJson could have made;
// objects of other classes appear as {"class": name}. Object keys come out sorted.
void appendPlatformObjectJson(std::string& out, objc::id object);

}  // namespace sim
