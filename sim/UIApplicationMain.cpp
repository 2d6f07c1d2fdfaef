// The device's UIApplicationMain: the application loop reads the event script from standard
// input and writes the trace to standard output. A run with rejected lines ends the process
// with status 65 once the trace is complete, as the platform ends an application itself.

#include "platform/uikit/UIApplicationMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sim/Session.h"

int UIApplicationMain(int argc, char* argv[], NSString* principalClassName,
                      NSString* delegateClassName) {
  bool interactive = isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0;
  sim::TraceWriter trace(stdout, interactive);
  std::vector<const char*> arguments(argv, argv + argc);
  int rejected = 0;
  {
    sim::Session session(trace, stderr, arguments, principalClassName, delegateClassName);
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
      std::string_view text(line, static_cast<size_t>(length));
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      session.feedLine(text);
    }
    std::free(line);
    rejected = session.finish();
  }
  trace.flush();
  if (rejected > 0) {
    std::fflush(nullptr);
    std::exit(65);
  }
  return 0;
}
