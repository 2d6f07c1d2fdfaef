// A stand-in for the shell that process.sh hands to hyperfine: `stdin_shell -c "PROG [ARG...] <
// FILE"` runs PROG with FILE as its standard input, and `-c ""` does nothing. Hyperfine times
// the empty command and subtracts it, so what remains is the program's own process. Linked
// statically and doing no more than open, dup2 and exec, it leaves far less to subtract, and
// so less noise, than a real shell.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc != 3 || std::strcmp(argv[1], "-c") != 0) {
    std::fprintf(stderr, "usage: stdin_shell -c \"PROG [ARG...] < FILE\"\n");
    return 2;
  }
  std::vector<char*> words;
  for (char* word = std::strtok(argv[2], " \t"); word != nullptr;
       word = std::strtok(nullptr, " \t")) {
    words.push_back(word);
  }
  if (words.empty()) return 0;
  if (words.size() < 3 || std::strcmp(words[words.size() - 2], "<") != 0) {
    std::fprintf(stderr, "stdin_shell: expected \"PROG [ARG...] < FILE\"\n");
    return 2;
  }
  int fd = open(words.back(), O_RDONLY);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
    std::perror(words.back());
    return 1;
  }
  close(fd);
  words.resize(words.size() - 2);
  words.push_back(nullptr);
  execv(words[0], words.data());
  std::perror(words[0]);
  return 127;
}
