/*
 * Registers the UIApplication class with the runtime as a UIResponder subclass, with a delegate
 * getter and a setDelegate: setter that read and write the struct's delegate field; make allocates
 * an instance and sends it init.
 */
#include "platform/uikit/UIApplication.h"

namespace {

objc::id getDelegate(objc::id self, objc::SEL) {
  return static_cast<UIApplication*>(self)->delegate;
}

void setDelegate(objc::id self, objc::SEL, objc::id value) {
  static_cast<UIApplication*>(self)->delegate = value;
}

}  // namespace

objc::Class* UIApplication::classObject() {
  // The class is defined on the first call only, and its instance size is the C++ struct's, so
  // every instance has room for the delegate field.
  static objc::Class* const cls = objc::defineClass(
      UIResponder::classObject(), "UIApplication", sizeof(UIApplication),
      {{"delegate", objc::imp(getDelegate)}, {"setDelegate:", objc::imp(setDelegate)}});
  return cls;
}

UIApplication* UIApplication::make() {
  return objc::send<UIApplication*>(objc::createInstance(classObject()), objc::selInit());
}
