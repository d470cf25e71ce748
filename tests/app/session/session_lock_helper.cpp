// A second process for the lock tests: takes the account lock of the data folder given as its
// argument and prints "locked" (then holds it until its standard input closes), "in-use" (exit
// 3) or "error <reason>" (exit 2).
#include <cstdio>
#include <iostream>
#include <string>

#include "app/session/session_lock.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto attempt = qv::session::AccountLock::tryAcquire(argv[1]);
  if (attempt.inUse) {
    std::cout << "in-use" << std::endl;
    return 3;
  }
  if (!attempt.lock) {
    std::cout << "error " << attempt.error << std::endl;
    return 2;
  }
  std::cout << "locked" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
