/*
 * Turns an NSDictionary of open-URL options into an OpenURLOptions map, and provides two
 * predefined keys.
 */
#include "platform/uikit/UIApplicationOpenURLOptions.h"

OpenURLOptions OpenURLOptionsFromNSDictionary(const NSDictionary* dictionary) {
  OpenURLOptions options;
  // The dictionary must not be null, since it is dereferenced here; an empty one gives an empty
  // map.
  options.reserve(dictionary->entries.size());
  for (const auto& [key, value] : dictionary->entries) {
    options.emplace(UIApplicationOpenURLOptionsKey{key->value}, objc::retainRef(value));
  }
  return options;
}

const UIApplicationOpenURLOptionsKey& UIApplicationOpenURLOptionsSourceApplicationKey() {
  // Allocated once and never deleted, so the returned reference stays valid for the life of the
  // process.
  static const auto* const key =
      new UIApplicationOpenURLOptionsKey{"UIApplicationOpenURLOptionsSourceApplicationKey"};
  return *key;
}

const UIApplicationOpenURLOptionsKey& UIApplicationOpenURLOptionsAnnotationKey() {
  static const auto* const key =
      new UIApplicationOpenURLOptionsKey{"UIApplicationOpenURLOptionsAnnotationKey"};
  return *key;
}
