#pragma once
// The restorable objects that the scripted proxy hands to a restoration handler: plain platform
// objects adopting UIUserActivityRestoring, with the name the script gave them.

#include <string>

#include "platform/foundation/NSObject.h"

namespace sim {

struct NamedRestorable : NSObject {
  std::string name;

  static objc::Class* classObject();
  // A new object, owned by the caller.
  static NamedRestorable* make(std::string name);
};

}  // namespace sim
