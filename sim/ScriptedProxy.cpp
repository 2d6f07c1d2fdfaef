/*
 * Defines ScriptedProxy as a runtime subclass of the bridge's delegate proxy and overrides the
 * open-URL and continue-activity operations. Each override writes a proxy trace line and then acts
 * as the current script says. Session assigns `script` before each such event. Continue-activity
 * either calls the restoration handler at once for each restore entry or, when `after` is set,
 * keeps a copy that finishEvent uses once the callback line has been written. The .cxx_destruct
 * method runs the destructors of the two C++ members with non-trivial state.
 */
#include "sim/ScriptedProxy.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserActivity.h"
#include "sim/JsonText.h"
#include "sim/NamedRestorable.h"
#include "sim/PlatformJson.h"

namespace sim {
namespace {

// This cast holds because these functions are installed only on the ScriptedProxy class.
ScriptedProxy* proxyOf(objc::id self) {
  return static_cast<ScriptedProxy*>(self);
}

bool traceOpenURL(objc::id self, objc::SEL, objc::id, const URL& url,
                  const OpenURLOptions& options) {
  ScriptedProxy* proxy = proxyOf(self);
  // beginLine hands back the writer's buffer, so the fields are appended straight into it. endLine
  // must close the line before any other line begins.
  std::string& line = proxy->trace->beginLine("proxy");
  line += R"(,"operation":"open-url","url":)";
  appendJsonString(line, url.absoluteString);
  // Keys sorted, as appendPlatformObjectJson writes a dictionary.
  std::vector<const OpenURLOptions::value_type*> sorted;
  sorted.reserve(options.size());
  for (const auto& entry : options) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](auto* a, auto* b) { return a->first.rawValue < b->first.rawValue; });
  line += ",\"options\":{";
  bool first = true;
  for (const auto* entry : sorted) {
    if (!first) line += ',';
    first = false;
    appendJsonString(line, entry->first.rawValue);
    line += ':';
    appendPlatformObjectJson(line, entry->second.get());
  }
  line += '}';
  proxy->trace->endLine();
  // The Boolean returned to the caller comes from the script alone.
  return proxy->script.answer;
}

bool traceContinueActivity(objc::id self, objc::SEL, objc::id, objc::id userActivity,
                           const bridge::RestorationHandler& restorationHandler) {
  ScriptedProxy* proxy = proxyOf(self);
  auto* activity = static_cast<NSUserActivity*>(userActivity);
  std::string& line = proxy->trace->beginLine("proxy");
  line += R"(,"operation":"continue-activity","type":)";
  appendJsonString(line, activity->activityType->value);
  line += ",\"webpage-url\":";
  if (activity->webpageURL != nullptr) {
    appendJsonString(line, activity->webpageURL->absoluteString);
  } else {
    line += "null";
  }
  proxy->trace->endLine();
  // With `after`, the handler is copied and not called now. Without it, each restore entry makes
  // one separate call, so two entries call the handler twice and an empty list calls it never.
  if (proxy->script.after) {
    proxy->keptHandler = restorationHandler;
  } else {
    for (const auto& names : proxy->script.restore) {
      ScriptedProxy::restore(restorationHandler, names);
    }
  }
  return proxy->script.answer;
}

void cxxDestruct(objc::id self, objc::SEL) {
  // The kept handler is destroyed before the script.
  std::destroy_at(&proxyOf(self)->keptHandler);
  std::destroy_at(&proxyOf(self)->script);
}

}  // namespace

objc::Class* ScriptedProxy::classObject() {
  // The static local defines the class once, on the first call, and every later call returns that
  // same class.
  static objc::Class* const cls = objc::defineClass(
      bridge::ApplicationDelegateProxy::classObject(), "ScriptedProxy", sizeof(ScriptedProxy),
      {{bridge::ApplicationDelegateProxy::selOpenURL()->name, objc::imp(traceOpenURL)},
       {bridge::ApplicationDelegateProxy::selContinueUserActivity()->name,
        objc::imp(traceContinueActivity)},
       {".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

ScriptedProxy* ScriptedProxy::make(TraceWriter& trace) {
  auto* proxy = objc::create<ScriptedProxy>(classObject());
  // trace is set before init is sent, so the object is fully set up by the time init runs.
  proxy->trace = &trace;
  return objc::send<ScriptedProxy*>(proxy, objc::selInit());
}

void ScriptedProxy::finishEvent() {
  // Nothing was kept for open-url events or for continue-activity without `after`, so the function
  // returns without calling anything.
  if (!keptHandler) return;
  for (const auto& names : script.restore) restore(*keptHandler, names);
  // Resetting drops the proxy's copy of the handler after its last scripted call.
  keptHandler.reset();
}

void ScriptedProxy::restore(const bridge::RestorationHandler& handler,
                            const std::optional<std::vector<std::string>>& names) {
  // An absent entry calls the handler with nullptr. An empty list instead passes a pointer to an
  // empty vector.
  if (!names) {
    handler(nullptr);
    return;
  }
  RestorableObjects objects;
  objects.reserve(names->size());
  for (const std::string& name : *names) {
    // adoptRef takes over the new object's reference, and the vector keeps each object alive until
    // the handler has returned.
    objects.push_back(objc::adoptRef<objc::Object>(NamedRestorable::make(name)));
  }
  handler(&objects);
}

}  // namespace sim
