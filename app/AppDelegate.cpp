// AppDelegate: a UIResponder adopting UIApplicationDelegate, whose one field is the window.
// Launch answers true and the life-cycle callbacks do nothing; the window is stored for
// plugins that read it through the application's delegate. Opened URLs and continued user
// activities go to the bridge's application-delegate proxy, whose answer goes back unchanged;
// registration outcomes are posted on the default notification center for the bridge's
// push-notification plugin.

#include "app/AppDelegate.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "bridge/ApplicationDelegateProxy.h"
#include "bridge/RegistrationNotifications.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIApplicationOpenURLOptions.h"
#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UIUserActivityRestoring.h"
#include "platform/uikit/UIWindow.h"

namespace {

using objc::id;
using objc::SEL;

struct AppDelegate : UIResponder {
  UIWindow* window;
};

AppDelegate* delegateOf(id self) {
  return static_cast<AppDelegate*>(self);
}

// Ends a value's life at this step rather than at the end of the scope: what it held goes with
// the temporary it is moved into.
template <class T>
void disposeNow(T& value) {
  [[maybe_unused]] T gone = std::move(value);
}

// The caller does not own the answer; it stays valid until the caller's pool drains.
id window(id self, SEL) {
  UIWindow* current = delegateOf(self)->window;
  if (current == nullptr) return nullptr;
  return objc::autorelease(objc::retain(current));
}

// Store first, then retain the new window, then release the old one: storing the same window
// keeps it alive, and an old window's teardown already reads the new value.
void setWindow(id self, SEL, id value) {
  UIWindow* old = delegateOf(self)->window;
  delegateOf(self)->window = static_cast<UIWindow*>(value);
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

// The steps run in a fixed order, each reference released and each value disposed of at its own
// step; the proxy is fetched anew for every call and nothing of the call outlives it.
bool openURL(id, SEL, id app, id url, id options) {
  URL urlValue = URLFromNSURL(static_cast<NSURL*>(url));
  OpenURLOptions openOptions = OpenURLOptionsFromNSDictionary(static_cast<NSDictionary*>(options));
  id application = objc::retain(app);
  bridge::ApplicationDelegateProxy* proxy = bridge::ApplicationDelegateProxy::shared();
  bool handled = proxy->openURL(application, urlValue, openOptions);
  objc::release(application);
  disposeNow(openOptions);
  objc::release(proxy);
  disposeNow(urlValue);
  return handled;
}

// The wrapped restoration handler: the context of the callable handed to the proxy. Its one
// field is the shell's own copy of the platform's handler, which it keeps for as long as any
// holder keeps the callable, also after the platform's callback has returned.
struct WrappedRestorationHandler : bridge::RestorationHandler::Context {
  explicit WrappedRestorationHandler(RestorationHandlerBlock* handler)
      : Context(destroyWrapper), heldHandler(handler) {}

  static void destroyWrapper(Context* context) {
    auto* wrapper = static_cast<WrappedRestorationHandler*>(context);
    Block_release(wrapper->heldHandler);
    delete wrapper;
  }

  RestorationHandlerBlock* const heldHandler;
};

// The proxy's form of the call (an optional list) made into the platform's (an optional array).
void callRestorationHandler(const RestorableObjects* objects, RestorationHandlerBlock* handler) {
  NSArray* array = nullptr;
  if (objects != nullptr) array = NSArrayFromRestorableObjects(*objects);
  (*handler)(array);
  objc::release(array);
}

void wrapperEntry(const bridge::RestorationHandler::Context* context,
                  const RestorableObjects* objects) {
  callRestorationHandler(objects,
                         static_cast<const WrappedRestorationHandler*>(context)->heldHandler);
}

bool continueUserActivity(id, SEL, id app, id userActivity, id restorationHandler) {
  RestorationHandlerBlock* handlerCopy =
      Block_copy(static_cast<RestorationHandlerBlock*>(restorationHandler));
  bridge::RestorationHandler wrapped(wrapperEntry, new WrappedRestorationHandler(handlerCopy));
  id application = objc::retain(app);
  id activity = objc::retain(userActivity);
  bridge::ApplicationDelegateProxy* proxy = bridge::ApplicationDelegateProxy::shared();
  bool handled = proxy->continueUserActivity(application, activity, wrapped);
  objc::release(application);
  objc::release(activity);
  disposeNow(wrapped);
  objc::release(proxy);
  return handled;
}

// Both callbacks run fixed steps in a fixed order, releases included; each step is numbered.
// Nothing is kept from one call to the next: the center and the name are fetched for each post.
void didRegisterForRemoteNotifications(id, SEL, id /*application*/, id deviceToken) {
  // 1. An own reference to the token.
  auto* token = static_cast<NSData*>(objc::retain(deviceToken));
  // 2. Its bytes as a value.
  std::vector<uint8_t> value = NSDataToBytes(token);
  // 3. From here on only the value is held.
  objc::release(token);
  // 4. The center, anew for this post.
  NSNotificationCenter* center = objc::retain(NSNotificationCenter::defaultCenter());
  // 5. The name, anew from the bridge.
  NSString* name = bridge::registrationSuccessNotificationName();
  // 6. The value as a data object.
  NSData* data = NSDataFromBytes(value);
  // 7. Post.
  objc::send(center, selPostNotificationNameObject(), name, data);
  // 8. The value, the center, the name, the data object.
  disposeNow(value);
  objc::release(center);
  objc::release(name);
  objc::release(data);
}

void didFailToRegisterForRemoteNotifications(id, SEL, id /*application*/, id errorArgument) {
  // 1. An own reference to the error, held to the last step.
  auto* error = static_cast<NSError*>(objc::retain(errorArgument));
  // 2. The center, anew for this post.
  NSNotificationCenter* center = objc::retain(NSNotificationCenter::defaultCenter());
  // 3. The name, anew from the bridge.
  NSString* name = bridge::registrationFailureNotificationName();
  // 4. The error as a platform object: that same error.
  id object = NSErrorToObject(error);
  // 5. Post.
  objc::send(center, selPostNotificationNameObject(), name, object);
  // 6. The center, the name, the posted object, the own reference to the error.
  objc::release(center);
  objc::release(name);
  objc::release(object);
  objc::release(error);
}

id init(id self, SEL cmd) {
  delegateOf(self)->window = nullptr;
  return objc::sendSuper<id>(AppDelegateClass(), self, cmd);
}

// Member destruction; the runtime runs it once while it disposes of the object.
void cxxDestruct(id self, SEL) {
  objc::release(delegateOf(self)->window);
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
      {"application:openURL:options:", objc::imp(openURL)},
      {"application:continueUserActivity:restorationHandler:", objc::imp(continueUserActivity)},
      {"application:didRegisterForRemoteNotificationsWithDeviceToken:",
       objc::imp(didRegisterForRemoteNotifications)},
      {"application:didFailToRegisterForRemoteNotificationsWithError:",
       objc::imp(didFailToRegisterForRemoteNotifications)},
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
