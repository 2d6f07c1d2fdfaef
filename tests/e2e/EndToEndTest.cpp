// Runs the real App on every script in this folder and compares what it writes, line by line.
//   NAME.jsonl   the event script, fed on standard input, with argv = {"App"}
//   NAME.trace   the expected standard output
//   NAME.stderr  the expected standard error (optional; empty when absent)
//   NAME.status  the expected exit status (optional; 0 when absent)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The child process inherits this environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, which is how the optional files default
  // to empty.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // The text is split on newlines, so a final newline does not produce an extra empty line, but a
  // carriage return stays part of its line.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct AppRun {
  std::string out;
  std::string err;
  int status;
};

AppRun runApp(const fs::path& script) {
  // Each test process uses its own directory, keyed by its pid.
  fs::path dir = fs::temp_directory_path() / ("e2e-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path outPath = dir / "out";
  fs::path errPath = dir / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The script becomes standard input, and standard output and standard error go to files that are
  // read back after the child exits.
  posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  char arg0[] = "App";
  char* argv[] = {arg0, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, APP_PATH, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  AppRun run{"", "", -1};
  // If the spawn fails, the result is status -1 with empty output.
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal maps to 128 plus the signal number, so an abort with SIGABRT (6) gives 134.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  fs::remove_all(dir);
  return run;
}

void expectSameLines(const std::string& what, const std::string& expected,
                     const std::string& actual) {
  std::vector<std::string> want = lines(expected);
  std::vector<std::string> got = lines(actual);
  // The loop runs to the longer length, so an extra or missing line at the end fails as "<no
  // line>". The assertion stops at the first difference and reports a line number starting from 1.
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    std::string w = i < want.size() ? want[i] : "<no line>";
    std::string g = i < got.size() ? got[i] : "<no line>";
    ASSERT_EQ(w, g) << what << " line " << i + 1;
  }
}

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, TraceMatchesLineByLine) {
  fs::path base = fs::path(E2E_DIR) / GetParam();
  AppRun run = runApp(base.string() + ".jsonl");
  fs::path statusPath = base.string() + ".status";
  // A .status file holds the expected code as text, and stoi tolerates leading whitespace.
  int expectedStatus = fs::exists(statusPath) ? std::stoi(readFile(statusPath)) : 0;
  EXPECT_EQ(run.status, expectedStatus) << run.err;
  expectSameLines("stdout", readFile(base.string() + ".trace"), run.out);
  fs::path errPath = base.string() + ".stderr";
  expectSameLines("stderr", fs::exists(errPath) ? readFile(errPath) : "", run.err);
  ASSERT_FALSE(run.out.empty());
  // The run must contain an end line that reports zero live objects.
  EXPECT_NE(run.out.rfind("{\"trace\":\"end\",\"live-objects\":0}\n"), std::string::npos)
      << "every run ends with no live objects";
}

std::vector<std::string> scripts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(E2E_DIR)) {
    // Each .jsonl file becomes one test case, and the names are sorted so the cases run in a
    // stable order.
    if (entry.path().extension() == ".jsonl") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, EndToEnd, testing::ValuesIn(scripts()), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name) {
    // Test names may contain only letters, digits and underscores, so "open-url" becomes
    // "open_url".
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
