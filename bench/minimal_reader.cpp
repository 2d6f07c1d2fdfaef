// The least a program in App's place does: read standard input to the end, write one line.
// process.sh measures App against it. It keeps to the C library on purpose, so the baseline
// carries no C++ runtime start of its own and App's figure includes all of its own.

#include <cstdio>
#include <cstdlib>

int main() {
  char* line = nullptr;
  size_t capacity = 0;
  long count = 0;
  while (getline(&line, &capacity, stdin) >= 0) ++count;
  std::free(line);
  std::printf("{\"lines\":%ld}\n", count);
  return 0;
}
