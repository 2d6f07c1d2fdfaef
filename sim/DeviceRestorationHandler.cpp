#include "sim/DeviceRestorationHandler.h"

#include <utility>

#include "sim/JsonText.h"
#include "sim/NamedRestorable.h"

namespace sim {
namespace {

// The block's captures. Only the instance that ends up inside the block writes the dealloc
// line; a moved-from one has let go of the trace.
class Body {
 public:
  explicit Body(TraceWriter& trace) : trace_(&trace) {}
  Body(Body&& other) noexcept : trace_(std::exchange(other.trace_, nullptr)) {}
  Body& operator=(Body&&) = delete;
  ~Body() {
    if (trace_ == nullptr) return;
    trace_->beginLine("dealloc") += R"(,"class":"restoration-handler")";
    trace_->endLine();
  }

  void operator()(NSArray* objects) const {
    std::string& line = trace_->beginLine("restoration-handler");
    line += ",\"objects\":";
    if (objects == nullptr) {
      line += "null";
    } else {
      line += '[';
      bool first = true;
      for (objc::id obj : objects->items) {
        if (!first) line += ',';
        first = false;
        if (obj != nullptr && obj->isa == NamedRestorable::classObject()) {
          appendJsonString(line, static_cast<NamedRestorable*>(obj)->name);
        } else {
          line += "null";
        }
      }
      line += ']';
    }
    trace_->endLine();
  }

 private:
  TraceWriter* trace_;
};

}  // namespace

RestorationHandlerBlock* makeDeviceRestorationHandler(TraceWriter& trace) {
  return RestorationHandlerBlock::make(Body(trace));
}

}  // namespace sim
