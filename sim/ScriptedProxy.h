#pragma once
// The device's application-delegate proxy, installed as the bridge's shared instance for a
// session. It writes a `proxy` line for each operation and behaves as the event's script says:
// the Boolean it answers, and the calls it makes of the wrapped restoration handler, either
// inside the operation or once the callback has returned to the platform.

#include <optional>

#include "bridge/ApplicationDelegateProxy.h"
#include "sim/EventScript.h"
#include "sim/TraceWriter.h"

namespace sim {

struct ScriptedProxy : bridge::ApplicationDelegateProxy {
  TraceWriter* trace;
  ProxyScript script;                                     // for the event being run
  std::optional<bridge::RestorationHandler> keptHandler;  // held past the operation

  static objc::Class* classObject();
  // A new proxy, owned by the caller; `trace` must outlive it.
  static ScriptedProxy* make(TraceWriter& trace);

  // Makes the calls the script put after the callback, then drops the kept handler. Run once
  // the event's callback has returned and been traced.
  void finishEvent();

  // Calls the handler as one entry of `restore` says.
  static void restore(const bridge::RestorationHandler& handler,
                      const std::optional<std::vector<std::string>>& names);
};

}  // namespace sim
