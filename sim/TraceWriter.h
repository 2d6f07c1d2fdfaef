#pragma once
// The trace: one JSON object a line, written in the order things happen. Lines collect in a
// buffer; an interactive run flushes after every event so a person sees each answer at once.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

class TraceWriter {
 public:
  // `out` may be none: the trace is then built and dropped (the fuzzer's sink).
  TraceWriter(std::FILE* out, bool interactive) : out_(out), interactive_(interactive) {}
  ~TraceWriter() { flush(); }
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void start(std::span<const char* const> argv, std::optional<std::string_view> principalClass,
             std::string_view delegateClass);
  void callback(std::string_view selector, std::optional<bool> result);
  void window(std::optional<std::string_view> name);
  void windowDealloc(std::string_view name);
  void end(int64_t liveObjects);

  // Called once an event is done.
  void eventDone() {
    if (interactive_ || buffer_.size() > kFlushAt) flush();
  }
  void flush();

  // The line being written, for trace kinds that other parts of the device add.
  std::string& beginLine(std::string_view trace);
  void endLine();

 private:
  static constexpr size_t kFlushAt = 1 << 16;
  std::FILE* out_;
  bool interactive_;
  std::string buffer_;
};

}  // namespace sim
