/*
 * Registers UIResponder under NSObject, adopting UIUserActivityRestoring, with an init of its own.
 */
#include "platform/uikit/UIResponder.h"

namespace {

objc::id init(objc::id self, objc::SEL cmd) {
  // sendSuper starts the lookup above UIResponder, so this reaches the superclass's init instead
  // of calling itself again.
  return objc::sendSuper<objc::id>(UIResponder::classObject(), self, cmd);
}

}  // namespace

objc::Class* UIResponder::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "UIResponder", sizeof(UIResponder),
                        {{"init", objc::imp(init)}}, {"UIUserActivityRestoring"});
  return cls;
}
