#pragma once
// The open-URL options that come with a URL opened in the application: a map from option key
// to any platform object. A key holds a string; two keys are equal when their strings are, and
// a key hashes as its string. Any string makes a valid key, not only the predefined ones.

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/foundation/NSDictionary.h"

struct UIApplicationOpenURLOptionsKey {
  std::string rawValue;

  friend bool operator==(const UIApplicationOpenURLOptionsKey&,
                         const UIApplicationOpenURLOptionsKey&) = default;
};

template <>
struct std::hash<UIApplicationOpenURLOptionsKey> {
  size_t operator()(const UIApplicationOpenURLOptionsKey& key) const noexcept {
    return std::hash<std::string>{}(key.rawValue);
  }
};

// Each value is held by a reference of the map's own.
using OpenURLOptions = std::unordered_map<UIApplicationOpenURLOptionsKey, objc::Ref<objc::Object>>;

// One entry for each entry of the dictionary, under a key holding the same string, with the
// very same value object.
OpenURLOptions OpenURLOptionsFromNSDictionary(const NSDictionary* dictionary);

// A few of the keys the platform predefines.
const UIApplicationOpenURLOptionsKey& UIApplicationOpenURLOptionsSourceApplicationKey();
const UIApplicationOpenURLOptionsKey& UIApplicationOpenURLOptionsAnnotationKey();
