#pragma once
// One run of the application on the device: the application object and the delegate, made
// from the delegate class name as the platform would, fed one script line at a time, each
// event inside its own pending-release pool.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/NSString.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "sim/EventScript.h"
#include "sim/NotificationTrace.h"
#include "sim/ScriptedProxy.h"
#include "sim/TraceWriter.h"

namespace sim {

class Session {
 public:
  // Writes the start line, then makes the application object and the delegate, and installs
  // the scripted proxy as the bridge's shared instance until the session finishes.
  Session(TraceWriter& trace, std::FILE* errors, std::span<const char* const> argv,
          NSString* principalClassName, NSString* delegateClassName);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void feedLine(std::string_view line);
  // Releases the delegate and the application object, puts the bridge's default proxy back,
  // drains, writes the end line.
  // Answers how many lines were rejected.
  int finish();

  // A device window of this session has been destroyed.
  void windowGone(UIWindow* window, const std::string& name);

 private:
  void run(const Event& event);
  void run(const LaunchEvent& event);
  void run(const LifeCycleEvent& event);
  void run(const SetWindowEvent& event);
  void run(const ReadWindowEvent& event);
  void run(const OpenURLEvent& event);
  void run(const ContinueActivityEvent& event);
  void run(const RegisterSuccessEvent& event);
  void run(const RegisterFailureEvent& event);
  void reject(std::string_view message);

  TraceWriter& trace_;
  std::FILE* errors_;
  size_t poolBoundary_;
  int64_t liveAtStart_;
  UIApplication* application_ = nullptr;
  objc::id delegate_ = nullptr;
  ScriptedProxy* proxy_ = nullptr;
  std::unordered_map<std::string, UIWindow*> windows_;  // live device windows, not owned
  std::optional<NotificationTrace> notifications_;      // for the length of the run
  long lineNumber_ = 0;
  int rejected_ = 0;
  bool finished_ = false;
};

}  // namespace sim
