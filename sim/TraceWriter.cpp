/*
 * Builds trace lines as text in one buffer. beginLine opens an object with its "trace" field,
 * callers append fields that each begin with a comma, and endLine closes the object with a
 * newline. Text reaches the file only on flush, and end always flushes, so the end line always
 * reaches the file.
 */
#include "sim/TraceWriter.h"

#include "sim/JsonText.h"

namespace sim {

std::string& TraceWriter::beginLine(std::string_view trace) {
  buffer_ += "{\"trace\":";
  appendJsonString(buffer_, trace);
  return buffer_;
}

void TraceWriter::endLine() {
  buffer_ += "}\n";
}

void TraceWriter::flush() {
  // With no file, or nothing buffered, nothing is written, but the buffer is still cleared, so a
  // sink run never grows it.
  if (out_ != nullptr && !buffer_.empty()) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
  }
  buffer_.clear();
}

void TraceWriter::start(std::span<const char* const> argv,
                        std::optional<std::string_view> principalClass,
                        std::string_view delegateClass) {
  std::string& line = beginLine("start");
  line += ",\"argv\":[";
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i != 0) line += ',';
    // A null argv entry is written as an empty string.
    appendJsonString(line, argv[i] == nullptr ? "" : argv[i]);
  }
  line += "],\"principal-class\":";
  if (principalClass) {
    appendJsonString(line, *principalClass);
  } else {
    line += "null";
  }
  line += ",\"delegate-class\":";
  appendJsonString(line, delegateClass);
  endLine();
}

void TraceWriter::callback(std::string_view selector, std::optional<bool> result) {
  std::string& line = beginLine("callback");
  line += ",\"selector\":";
  appendJsonString(line, selector);
  // A callback with no result leaves out the result field entirely.
  if (result) {
    line += ",\"result\":";
    appendJsonBool(line, *result);
  }
  endLine();
}

void TraceWriter::window(std::optional<std::string_view> name) {
  std::string& line = beginLine("window");
  line += ",\"window\":";
  if (name) {
    appendJsonString(line, *name);
  } else {
    line += "null";
  }
  endLine();
}

void TraceWriter::windowDealloc(std::string_view name) {
  std::string& line = beginLine("dealloc");
  line += R"(,"class":"UIWindow","name":)";
  appendJsonString(line, name);
  endLine();
}

void TraceWriter::end(int64_t liveObjects) {
  std::string& line = beginLine("end");
  line += ",\"live-objects\":";
  appendJsonInt(line, liveObjects);
  endLine();
  flush();
}

}  // namespace sim
