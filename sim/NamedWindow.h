#pragma once
// The device's windows: a UIWindow with the name the script gave it, which tells its session
// when it is destroyed.

#include <string>

#include "platform/uikit/UIWindow.h"

namespace sim {

class Session;

struct NamedWindow : UIWindow {
  std::string name;
  Session* session;

  static objc::Class* classObject();
  // A new window, owned by the caller.
  static NamedWindow* make(std::string name, Session* session);
};

}  // namespace sim
