#pragma once
// Reading the event script: one JSON object a line. A line is checked whole before anything
// happens, so a line with a mistake in it has no effect at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/NSDictionary.h"

namespace sim {

struct LaunchEvent {
  objc::Ref<NSDictionary> options;  // none when the script gives none
};

enum class LifeCycle { ResignActive, EnterBackground, EnterForeground, BecomeActive, Terminate };
struct LifeCycleEvent {
  LifeCycle which;
};

struct SetWindowEvent {
  std::optional<std::string> window;  // none clears the delegate's window
};

struct ReadWindowEvent {};

// How the scripted application-delegate proxy behaves for one event.
struct ProxyScript {
  bool answer = true;
  // The calls of the wrapped restoration handler, in order: none for a call with no list, or the
  // names of the new restorable objects in the list.
  std::vector<std::optional<std::vector<std::string>>> restore;
  // Keep the handler and call it after the callback has returned, rather than during it.
  bool after = false;
};

struct OpenURLEvent {
  std::string url;
  objc::Ref<NSDictionary> options;  // never none: {} when the script gives none
  ProxyScript proxy;
};

struct ContinueActivityEvent {
  std::string type;
  std::optional<std::string> webpageURL;
  ProxyScript proxy;
};

struct RegisterSuccessEvent {
  std::vector<uint8_t> token;
};

struct RegisterFailureEvent {
  std::string domain;
  int64_t code;
  std::optional<std::string> message;  // none leaves the error without a description
};

using Event =
    std::variant<LaunchEvent, LifeCycleEvent, SetWindowEvent, ReadWindowEvent, OpenURLEvent,
                 ContinueActivityEvent, RegisterSuccessEvent, RegisterFailureEvent>;

struct ParsedLine {
  std::optional<Event> event;         // none for a skipped or rejected line
  std::string error;                  // why the line was rejected; empty otherwise
  std::vector<std::string> warnings;  // what was ignored on an accepted line
};

ParsedLine parseLine(std::string_view line);

}  // namespace sim
