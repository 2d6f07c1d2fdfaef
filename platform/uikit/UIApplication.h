#pragma once
// The application object. Its delegate is not owned by it: whoever created the delegate keeps
// it alive, as the platform does for the life of the process.

#include "platform/uikit/UIResponder.h"

struct UIApplication : UIResponder {
  objc::id delegate;

  static objc::Class* classObject();
  // A new application object, owned by the caller.
  static UIApplication* make();
};
