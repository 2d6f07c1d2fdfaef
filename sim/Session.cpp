/*
 * Runs one script against the application on the device. The constructor marks a pool boundary,
 * records the live-object count, writes the start line, starts notification tracing, creates the
 * application and delegate, and installs the scripted proxy. feedLine parses one line, reports
 * warnings and errors on the error stream, runs the event through the matching run overload inside
 * its own autorelease pool, and then lets the writer decide whether to flush. finish tears the
 * session down in reverse, drains back to the boundary, and reports the live objects created since
 * the start; the destructor calls finish if no one else has.
 */
#include "sim/Session.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSUserActivity.h"
#include "sim/DeviceRestorationHandler.h"
#include "sim/NamedWindow.h"

namespace sim {
namespace {

objc::SEL lifeCycleSelector(LifeCycle which) {
  // The array order must match the enumerator values of LifeCycle, because the value indexes the
  // array directly; `which` must be one of the five.
  static const objc::SEL selectors[] = {
      objc::sel<"applicationWillResignActive:">(),    objc::sel<"applicationDidEnterBackground:">(),
      objc::sel<"applicationWillEnterForeground:">(), objc::sel<"applicationDidBecomeActive:">(),
      objc::sel<"applicationWillTerminate:">(),
  };
  return selectors[static_cast<int>(which)];
}

}  // namespace

Session::Session(TraceWriter& trace, std::FILE* errors, std::span<const char* const> argv,
                 NSString* principalClassName, NSString* delegateClassName)
    : trace_(trace),
      errors_(errors),
      poolBoundary_(objc::poolPush()),
      liveAtStart_(objc::liveObjectCount()) {
  std::optional<std::string_view> principal;
  if (principalClassName != nullptr) principal = principalClassName->value;
  trace_.start(argv, principal, delegateClassName == nullptr ? "" : delegateClassName->value);
  // Observation starts before the application and delegate exist, so notifications posted while
  // they are being made are traced too.
  notifications_.emplace(trace_);

  application_ = UIApplication::make();
  objc::Class* delegateClass = NSClassFromString(delegateClassName);
  // A missing class is reported through objc::fatal, and a null name is printed as empty.
  if (delegateClass == nullptr) {
    objc::fatal("*** no class is registered under the delegate class name '%s'",
                delegateClassName == nullptr ? "" : delegateClassName->value.c_str());
  }
  // delegate_ keeps the reference produced by init until finish releases it.
  delegate_ = objc::send<objc::id>(objc::createInstance(delegateClass), objc::selInit());
  objc::send(application_, objc::sel<"setDelegate:">(), delegate_);
  proxy_ = ScriptedProxy::make(trace_);
  bridge::ApplicationDelegateProxy::setShared(proxy_);
  // The start line and any lines written during construction flush under the same rule as an
  // event.
  trace_.eventDone();
}

Session::~Session() {
  if (!finished_) finish();
}

void Session::feedLine(std::string_view line) {
  // Every line counts, including rejected and eventless ones, so the line numbers in messages
  // match positions in the script starting from 1.
  ++lineNumber_;
  // UIApplicationMain strips only the newline, so a trailing carriage return from CRLF input is
  // removed here.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ParsedLine parsed = parseLine(line);
  for (const std::string& warning : parsed.warnings) {
    if (errors_ != nullptr) {
      std::fprintf(errors_, "App: line %ld: warning: %s\n", lineNumber_, warning.c_str());
    }
  }
  // Warnings are printed even when the line is rejected.
  if (!parsed.error.empty()) {
    reject(parsed.error);
    return;
  }
  // A line that yields neither an event nor an error writes nothing and does not reach eventDone.
  if (!parsed.event) return;
  {
    objc::AutoreleasePool pool;
    run(*parsed.event);
    // The event is destroyed inside the pool, so the platform values it holds are released before
    // the pool drains.
    parsed.event.reset();
  }
  trace_.eventDone();
}

void Session::reject(std::string_view message) {
  // Rejections are counted even when there is no error stream, so the exit status still reflects
  // them.
  ++rejected_;
  if (errors_ != nullptr) {
    // The precision form is used because a string_view need not be null-terminated.
    std::fprintf(errors_, "App: line %ld: %.*s\n", lineNumber_, static_cast<int>(message.size()),
                 message.data());
  }
}

int Session::finish() {
  // This is set first so the destructor never runs the teardown a second time.
  finished_ = true;
  // The application's delegate link is cleared before the delegate reference is released.
  objc::send(application_, objc::sel<"setDelegate:">(), nullptr);
  objc::release(std::exchange(delegate_, nullptr));
  objc::release(std::exchange(application_, nullptr));
  bridge::ApplicationDelegateProxy::setShared(nullptr);
  objc::release(std::exchange(proxy_, nullptr));
  // The observer goes last, so notifications posted while the objects above are released still
  // reach the trace.
  notifications_.reset();
  objc::poolPop(poolBoundary_);
  // This counts the objects created since construction that are still alive; if two remain, the
  // end line reads "live-objects":2.
  trace_.end(objc::liveObjectCount() - liveAtStart_);
  return rejected_;
}

void Session::windowGone(UIWindow* window, const std::string& name) {
  auto it = windows_.find(name);
  // The entry is erased only while it still refers to this very window, so another window
  // registered under the same name is kept; the dealloc line is written either way.
  if (it != windows_.end() && it->second == window) windows_.erase(it);
  trace_.windowDealloc(name);
}

void Session::run(const Event& event) {
  // std::visit calls the overload for whichever alternative the event holds.
  std::visit([this](const auto& e) { run(e); }, event);
}

void Session::run(const LaunchEvent& event) {
  objc::SEL sel = objc::sel<"application:didFinishLaunchingWithOptions:">();
  bool result = objc::send<bool>(delegate_, sel, application_, event.options.get());
  trace_.callback(sel->name, result);
}

void Session::run(const LifeCycleEvent& event) {
  objc::SEL sel = lifeCycleSelector(event.which);
  objc::send(delegate_, sel, application_);
  trace_.callback(sel->name, std::nullopt);
}

void Session::run(const SetWindowEvent& event) {
  objc::Ref<UIWindow> window;
  // With no name, setWindow: receives nil. A known name reuses the same window object, while a new
  // name creates one and records it in the map without owning it.
  if (event.window) {
    if (auto it = windows_.find(*event.window); it != windows_.end()) {
      window = objc::retainRef(it->second);
    } else {
      window = objc::adoptRef<UIWindow>(NamedWindow::make(*event.window, this));
      windows_.emplace(*event.window, window.get());
    }
  }
  objc::send(delegate_, objc::sel<"setWindow:">(), window.get());
}

// As a plugin reads the window: through the application object's delegate, asking first.
void Session::run(const ReadWindowEvent&) {
  std::optional<std::string_view> name;
  // The window is read through the application's delegate property rather than through delegate_,
  // and only when that delegate responds to window.
  auto* delegate = objc::send<objc::id>(application_, objc::sel<"delegate">());
  if (objc::send<bool>(delegate, objc::selRespondsToSelector(), objc::sel<"window">())) {
    auto* window = objc::send<UIWindow*>(delegate, objc::sel<"window">());
    // Only a window of exactly the NamedWindow class yields a name; any other window, or none at
    // all, is traced as null.
    if (window != nullptr && window->isa == NamedWindow::classObject()) {
      name = static_cast<NamedWindow*>(window)->name;
    }
  }
  trace_.window(name);
}

void Session::run(const OpenURLEvent& event) {
  auto url = objc::adoptRef(NSURL::make(event.url));
  // The script must be in place before the call, because the proxy reads it during the operation.
  proxy_->script = event.proxy;
  objc::SEL sel = objc::sel<"application:openURL:options:">();
  bool result = objc::send<bool>(delegate_, sel, application_, url.get(), event.options.get());
  trace_.callback(sel->name, result);
}

// The device lets go of the handler right after the callback line; with `after`, the proxy's
// calls and its release follow before the next event.
void Session::run(const ContinueActivityEvent& event) {
  objc::Ref<NSURL> webpageURL;
  if (event.webpageURL) webpageURL = objc::adoptRef(NSURL::make(*event.webpageURL));
  auto activity = objc::adoptRef(NSUserActivity::make(event.type, webpageURL.get()));
  // The device creates this handler and releases its own reference after the callback line; the
  // proxy may still hold a copy.
  RestorationHandlerBlock* handler = makeDeviceRestorationHandler(trace_);
  proxy_->script = event.proxy;
  objc::SEL sel = objc::sel<"application:continueUserActivity:restorationHandler:">();
  bool result = objc::send<bool>(delegate_, sel, application_, activity.get(),
                                 static_cast<NSBlock*>(handler));
  trace_.callback(sel->name, result);
  Block_release(handler);
  proxy_->finishEvent();
}

void Session::run(const RegisterSuccessEvent& event) {
  // The token bytes from the script become the NSData passed to the delegate.
  auto token = objc::adoptRef(NSDataFromBytes(event.token));
  objc::SEL sel = objc::sel<"application:didRegisterForRemoteNotificationsWithDeviceToken:">();
  objc::send(delegate_, sel, application_, token.get());
  trace_.callback(sel->name, std::nullopt);
}

void Session::run(const RegisterFailureEvent& event) {
  auto domain = objc::adoptRef(NSString::make(event.domain));
  objc::Ref<NSDictionary> userInfo;
  // Without a message the error carries no userInfo.
  if (event.message) {
    auto key = objc::adoptRef(NSString::make(NSLocalizedDescriptionKey));
    auto message = objc::adoptRef(NSString::make(*event.message));
    const std::pair<NSString*, objc::id> entries[] = {{key.get(), message.get()}};
    userInfo = objc::adoptRef(NSDictionary::make(entries));
  }
  auto error = objc::adoptRef(NSError::make(domain.get(), event.code, userInfo.get()));
  objc::SEL sel = objc::sel<"application:didFailToRegisterForRemoteNotificationsWithError:">();
  // The error is marked only while the delegate runs, so a notification posting this exact object
  // during the call is traced as the passed error, and nothing after the call is.
  notifications_->setPassedError(error.get());
  objc::send(delegate_, sel, application_, error.get());
  notifications_->setPassedError(nullptr);
  trace_.callback(sel->name, std::nullopt);
}

}  // namespace sim
