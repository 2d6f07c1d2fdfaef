// AppDelegate: a UIResponder adopting UIApplicationDelegate, whose one field is the window.
// Launch answers true and the life-cycle callbacks do nothing; the window is stored for
// plugins that read it through the application's delegate.

#include "app/AppDelegate.h"

#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UIWindow.h"

namespace {

using objc::id;
using objc::SEL;

struct AppDelegate : UIResponder {
  UIWindow* window;
};

AppDelegate* self_(id self) {
  return static_cast<AppDelegate*>(self);
}

// The caller does not own the answer; it stays valid until the caller's pool drains.
id window(id self, SEL) {
  UIWindow* current = self_(self)->window;
  if (current == nullptr) return nullptr;
  return objc::autorelease(objc::retain(current));
}

// Store first, then retain the new window, then release the old one: storing the same window
// keeps it alive, and an old window's teardown already reads the new value.
void setWindow(id self, SEL, id value) {
  UIWindow* old = self_(self)->window;
  self_(self)->window = static_cast<UIWindow*>(value);
  objc::retain(value);
  objc::release(old);
}

bool didFinishLaunching(id, SEL, id, id) {
  return true;
}

void willResignActive(id, SEL, id) {}
void didEnterBackground(id, SEL, id) {}
void willEnterForeground(id, SEL, id) {}
void didBecomeActive(id, SEL, id) {}
void willTerminate(id, SEL, id) {}

id init(id self, SEL cmd) {
  self_(self)->window = nullptr;
  return objc::sendSuper<id>(AppDelegateClass(), self, cmd);
}

// Member destruction; the runtime runs it once while it disposes of the object.
void cxxDestruct(id self, SEL) {
  objc::release(self_(self)->window);
}

void destroyer(id self) {
  objc::sendSuper(AppDelegateClass(), self, objc::selDealloc());
}

objc::Class* makeClass() {
  objc::Class* cls =
      objc::allocateClass(UIResponder::classObject(), "App.AppDelegate", sizeof(AppDelegate));
  const objc::MethodEntry methods[] = {
      {"window", objc::imp(window)},
      {"setWindow:", objc::imp(setWindow)},
      {"application:didFinishLaunchingWithOptions:", objc::imp(didFinishLaunching)},
      {"applicationWillResignActive:", objc::imp(willResignActive)},
      {"applicationDidEnterBackground:", objc::imp(didEnterBackground)},
      {"applicationWillEnterForeground:", objc::imp(willEnterForeground)},
      {"applicationDidBecomeActive:", objc::imp(didBecomeActive)},
      {"applicationWillTerminate:", objc::imp(willTerminate)},
      {"init", objc::imp(init)},
      {".cxx_destruct", objc::imp(cxxDestruct)},
  };
  for (const objc::MethodEntry& m : methods) objc::addMethod(cls, objc::selector(m.name), m.imp);
  objc::addProtocol(cls, UIApplicationDelegateProtocol());
  cls->destroyer = destroyer;
  objc::registerClass(cls);
  return cls;
}

}  // namespace

objc::Class* AppDelegateClass() {
  static objc::Class* const cls = makeClass();
  return cls;
}
