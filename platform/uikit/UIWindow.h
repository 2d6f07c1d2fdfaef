#pragma once
// A window. The stand-in carries no view hierarchy: the shell only stores and hands back the
// reference.

#include "platform/uikit/UIResponder.h"

struct UIWindow : UIResponder {
  static objc::Class* classObject();
};
