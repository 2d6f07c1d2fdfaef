#pragma once
// The restoration handler that the device passes with every continued user activity: a block
// that writes a `restoration-handler` line for each call and a `dealloc` line when it is
// destroyed, whoever held it last.

#include "platform/uikit/UIUserActivityRestoring.h"
#include "sim/TraceWriter.h"

namespace sim {

// A new handler, owned by the caller; `trace` must outlive it.
RestorationHandlerBlock* makeDeviceRestorationHandler(TraceWriter& trace);

}  // namespace sim
