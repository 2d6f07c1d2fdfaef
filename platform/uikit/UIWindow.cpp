/*
 * Registers UIWindow as a UIResponder subclass with no methods of its own.
 */
#include "platform/uikit/UIWindow.h"

objc::Class* UIWindow::classObject() {
  static objc::Class* const cls =
      objc::defineClass(UIResponder::classObject(), "UIWindow", sizeof(UIWindow), {});
  return cls;
}
