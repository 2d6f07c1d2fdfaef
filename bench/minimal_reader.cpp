// The least a C++ program in App's place does: read standard input to the end and write one
// line, the way such a program is usually written and linked. process.sh measures App against
// it, both built the same way.

#include <iostream>
#include <string>

int main() {
  std::ios::sync_with_stdio(false);
  long count = 0;
  for (std::string line; std::getline(std::cin, line);) ++count;
  std::cout << "{\"lines\":" << count << "}\n";
  return 0;
}
