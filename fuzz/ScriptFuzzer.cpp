// Arbitrary bytes as an event script, run through the whole device: a fresh application object
// and delegate for every input, the trace built and dropped. Any crash, sanitizer report or
// leak is a finding; so is an input after which objects made during it are still alive.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/AppDelegate.h"
#include "platform/foundation/NSString.h"
#include "sim/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t liveBefore = objc::liveObjectCount();
  {
    objc::AutoreleasePool pool;
    auto delegateClassName = objc::retainRef(NSStringFromClass(AppDelegateClass()));
    const char* const argv[] = {"App"};
    sim::TraceWriter trace(nullptr, false);
    sim::Session session(trace, nullptr, argv, nullptr, delegateClassName.get());
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
      size_t end = script.find('\n');
      session.feedLine(script.substr(0, end));
      script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    }
    session.finish();
  }
  if (objc::liveObjectCount() != liveBefore) __builtin_trap();
  return 0;
}
