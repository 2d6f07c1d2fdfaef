/*
 * Parses one line of the event script into a typed Event, or into an error message, along with
 * warnings about fields it ignored. parseLine skips blank lines and # comment lines, parses the
 * JSON, reads the event name and hands off to a parser for that event. Each parser pulls its
 * fields through a Fields object, which records every key it reads so that reportUnused can warn
 * about the others. Any failed check throws LineError and the reader throws nlohmann exceptions;
 * parseLine catches both, so a rejected line carries an error but no event. Nested proxy fields
 * get a Fields object of their own with a "proxy." prefix.
 */
#include "sim/EventScript.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "sim/Hex.h"
#include "sim/JsonText.h"
#include "sim/PlatformJson.h"

namespace sim {
namespace {

using json = nlohmann::json;

// Thrown by every check in this file and caught only in parseLine; the message is the whole text
// reported for the line.
struct LineError {
  std::string message;
};

// The fields of one event object. Every field an event reads is marked, so the rest can be
// reported as ignored.
class Fields {
 public:
  // `prefix` names the object that holds these fields within the event ("proxy.").
  Fields(const json& object, std::string_view event, std::string prefix = "")
      : object_(object), event_(event), prefix_(std::move(prefix)) {}

  std::string_view event() const { return event_; }

  // A key is marked as used only when it is present, so looking up an absent optional key adds
  // nothing to used_.
  const json* find(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    used_.emplace_back(key);
    return &*it;
  }

  // Throws instead of returning null, so callers can use the reference directly; for example, a
  // set-window line with no "window" fails with: set-window: missing "window".
  const json& require(std::string_view key) {
    const json* value = find(key);
    if (value == nullptr) fail("missing " + quotedName(key));
    return *value;
  }

  // Only a JSON string passes: a number such as 5 given for "url" is rejected, not turned into
  // "5".
  std::string requireString(std::string_view key) {
    const json& value = require(key);
    if (!value.is_string()) failType(key, "a string");
    return value.get<std::string>();
  }

  // Every message begins with the event name, for example: open-url: "proxy.answer" must be a
  // Boolean.
  [[noreturn]] void fail(const std::string& what) const {
    throw LineError{std::string(event_) + ": " + what};
  }
  [[noreturn]] void failType(std::string_view key, std::string_view type) const {
    fail(quotedName(key) + " must be " + std::string(type));
  }

  // The top-level "event" key is skipped because parseLine reads it before any Fields object
  // exists. A nested object gets no such exemption, so an "event" key inside proxy is warned
  // about.
  void reportUnused(std::vector<std::string>& warnings) const {
    for (const auto& [key, value] : object_.items()) {
      if (prefix_.empty() && key == "event") continue;
      if (std::find(used_.begin(), used_.end(), key) == used_.end()) {
        warnings.push_back(std::string(event_) + ": unknown field " + quotedName(key) + " ignored");
      }
    }
  }

  // An object of option values made into an NSDictionary.
  objc::Ref<NSDictionary> optionsDictionary(const json& value, std::string_view key) const {
    if (!value.is_object()) failType(key, "an object");
    // The depth is checked before conversion, so a value nested too deeply is rejected here with a
    // message and never reaches platformObjectFromJson.
    if (jsonDepth(value) > kMaxJsonDepth) {
      fail(quotedName(key) + " nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return objc::adoptRef(static_cast<NSDictionary*>(platformObjectFromJson(value)));
  }

 private:
  // The prefix goes inside the quotes: key answer with prefix proxy. gives "proxy.answer".
  std::string quotedName(std::string_view key) const {
    return jsonQuoted(prefix_ + std::string(key));
  }

  // Held by reference, so a Fields object must not outlive the json it reads; here each one lives
  // only within a single parse call.
  const json& object_;
  std::string_view event_;
  std::string prefix_;
  // Searched linearly by reportUnused; an event has only a few fields.
  std::vector<std::string> used_;
};

// Missing or null options leaves the options empty, unlike open-url, which puts an empty
// dictionary in their place.
Event parseLaunch(Fields& fields) {
  LaunchEvent event;
  if (const json* options = fields.find("options"); options != nullptr && !options->is_null()) {
    event.options = fields.optionsDictionary(*options, "options");
  }
  return event;
}

// The window field is required but may be null: null clears the window, a string names one, and
// any other type is an error.
Event parseSetWindow(Fields& fields) {
  const json& window = fields.require("window");
  if (window.is_null()) return SetWindowEvent{};
  if (!window.is_string()) fields.failType("window", "a string or null");
  return SetWindowEvent{window.get<std::string>()};
}

// The `proxy` field of an event that reaches the application-delegate proxy. Only a continued
// activity hands the proxy a restoration handler, so only it reads `restore` and `when`.
ProxyScript parseProxy(Fields& fields, bool continuesActivity, std::vector<std::string>& warnings) {
  // The defaults (answer true, no restore calls, call during the callback) hold for every field
  // the script leaves out, and for all of them when there is no proxy field.
  ProxyScript script;
  const json* value = fields.find("proxy");
  if (value == nullptr) return script;
  if (!value->is_object()) fields.failType("proxy", "an object");
  // Messages name nested keys as "proxy.x" but still begin with the outer event's name.
  Fields proxy(*value, fields.event(), "proxy.");
  if (const json* answer = proxy.find("answer"); answer != nullptr) {
    if (!answer->is_boolean()) proxy.failType("answer", "a Boolean");
    script.answer = answer->get<bool>();
  }
  // For open-url, restore and when are never read, so reportUnused reports them as ignored fields
  // instead of rejecting the line.
  if (continuesActivity) {
    if (const json* restore = proxy.find("restore"); restore != nullptr) {
      auto badRestore = [&] { proxy.failType("restore", "an array of null or arrays of strings"); };
      if (!restore->is_array()) badRestore();
      // Each element is one handler call. For example, [null, ["a","b"]] gives two calls: the
      // first with no array, the second with objects named a and b.
      for (const json& call : *restore) {
        if (call.is_null()) {
          script.restore.emplace_back();
          continue;
        }
        if (!call.is_array()) badRestore();
        // emplace_back(std::in_place) makes a list that is present but empty, so [] means a call
        // with an empty array, which is not the same as null.
        std::vector<std::string>& names = script.restore.emplace_back(std::in_place).value();
        for (const json& name : call) {
          if (!name.is_string()) badRestore();
          names.push_back(name.get<std::string>());
        }
      }
    }
    if (const json* when = proxy.find("when"); when != nullptr) {
      // Any other string, and any value that is not a string, is rejected.
      if (!when->is_string() || (*when != "during" && *when != "after")) {
        proxy.failType("when", R"("during" or "after")");
      }
      script.after = *when == "after";
    }
  }
  // Covers the nested object only; parseEvent reports the outer object's keys itself.
  proxy.reportUnused(warnings);
  return script;
}

Event parseOpenURL(Fields& fields, std::vector<std::string>& warnings) {
  OpenURLEvent event;
  event.url = fields.requireString("url");
  // options given as null still goes to optionsDictionary and fails the object check, whereas for
  // launch null means no options.
  if (const json* options = fields.find("options"); options != nullptr) {
    event.options = fields.optionsDictionary(*options, "options");
  } else {
    event.options = objc::adoptRef(NSDictionary::make({}));
  }
  // false: open-url never reads restore or when.
  event.proxy = parseProxy(fields, false, warnings);
  return event;
}

Event parseContinueActivity(Fields& fields, std::vector<std::string>& warnings) {
  ContinueActivityEvent event;
  event.type = fields.requireString("type");
  // Absent and null both leave webpageURL empty.
  if (const json* url = fields.find("webpage-url"); url != nullptr && !url->is_null()) {
    if (!url->is_string()) fields.failType("webpage-url", "a string or null");
    event.webpageURL = url->get<std::string>();
  }
  event.proxy = parseProxy(fields, true, warnings);
  return event;
}

Event parseRegisterSuccess(Fields& fields) {
  const json& token = fields.require("token");
  std::optional<std::vector<uint8_t>> bytes;
  // A value that is not a string leaves bytes empty, so one message covers the wrong type, an odd
  // length such as "0a1", and a digit that is not hex such as "zz".
  if (token.is_string()) bytes = bytesFromHex(token.get_ref<const std::string&>());
  if (!bytes) fields.failType("token", "a hex string of even length");
  // Reached only with bytes set, because failType throws.
  return RegisterSuccessEvent{std::move(*bytes)};
}

Event parseRegisterFailure(Fields& fields) {
  RegisterFailureEvent event;
  event.domain = fields.requireString("domain");
  const json& code = fields.require("code");
  // A float such as 1.0 is stored as a floating-point number by the reader, so it is rejected
  // here, even when its value is whole.
  if (!code.is_number_integer()) fields.failType("code", "an integer");
  // An unsigned value above INT64_MAX, such as 9223372036854775808, is rejected instead of being
  // converted; negative integers pass.
  if (code.is_number_unsigned() &&
      code.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    fields.failType("code", "an integer that fits in 64 bits");
  }
  event.code = code.get<int64_t>();
  // null reads as no message, the way the trace writes an error without one.
  if (const json* message = fields.find("message"); message != nullptr && !message->is_null()) {
    if (!message->is_string()) fields.failType("message", "a string");
    event.message = message->get<std::string>();
  }
  return event;
}

// Lifecycle and read-window events read no fields, so every extra field on them comes back as an
// ignored-field warning.
Event parseEvent(const json& object, const std::string& name, std::vector<std::string>& warnings) {
  Fields fields(object, name);
  Event event;
  if (name == "launch") {
    event = parseLaunch(fields);
  } else if (name == "resign-active") {
    event = LifeCycleEvent{LifeCycle::ResignActive};
  } else if (name == "enter-background") {
    event = LifeCycleEvent{LifeCycle::EnterBackground};
  } else if (name == "enter-foreground") {
    event = LifeCycleEvent{LifeCycle::EnterForeground};
  } else if (name == "become-active") {
    event = LifeCycleEvent{LifeCycle::BecomeActive};
  } else if (name == "terminate") {
    event = LifeCycleEvent{LifeCycle::Terminate};
  } else if (name == "set-window") {
    event = parseSetWindow(fields);
  } else if (name == "read-window") {
    event = ReadWindowEvent{};
  } else if (name == "open-url") {
    event = parseOpenURL(fields, warnings);
  } else if (name == "continue-activity") {
    event = parseContinueActivity(fields, warnings);
  } else if (name == "register-success") {
    event = parseRegisterSuccess(fields);
  } else if (name == "register-failure") {
    event = parseRegisterFailure(fields);
  } else {
    // Thrown before reportUnused runs, so an unknown event gives only this error.
    throw LineError{"unknown event " + jsonQuoted(name)};
  }
  fields.reportUnused(warnings);
  return event;
}

// A line the reader could not read: a syntax error, or a number too large to hold. nlohmann's
// messages start with an exception tag, and a syntax error counts lines and columns within the
// one line it was given; keep the column and the reason.
std::string describeJsonError(const json::exception& error) {
  // The message is copied into its own string because text is a view into it.
  std::string what = error.what();
  std::string_view text = what;
  // Drops the exception tag up to and including "] ", for example
  // "[json.exception.parse_error.101] ".
  if (auto tag = text.find("] "); tag != std::string_view::npos) text.remove_prefix(tag + 2);
  if (dynamic_cast<const json::parse_error*>(&error) != nullptr) {
    // The line count is always 1 because only one line is parsed, so the text is kept from "column
    // " onward.
    if (auto at = text.find("column "); at != std::string_view::npos) text.remove_prefix(at);
  }
  return "not JSON: " + std::string(text);
}

}  // namespace

ParsedLine parseLine(std::string_view line) {
  ParsedLine parsed;
  // Empty lines, lines of whitespace only, and lines whose first non-blank character is # return
  // with no event and no error, meaning they are skipped.
  auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || line[first] == '#') return parsed;
  try {
    // The whole line is parsed, so any text after the object is a syntax error.
    json object = json::parse(line);
    if (!object.is_object()) throw LineError{"not a JSON object"};
    auto event = object.find("event");
    if (event == object.end()) throw LineError{"missing \"event\""};
    if (!event->is_string()) throw LineError{"\"event\" must be a string"};
    parsed.event = parseEvent(object, event->get<std::string>(), parsed.warnings);
  } catch (const json::exception& error) {  // only the reader throws these: every field is checked
    parsed.error = describeJsonError(error);
  } catch (const LineError& error) {
    parsed.error = error.message;
    // Warnings gathered before the failing check are discarded, so a rejected line reports its
    // error alone.
    parsed.warnings.clear();
  }
  return parsed;
}

}  // namespace sim
