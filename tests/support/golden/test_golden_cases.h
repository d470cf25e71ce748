// Golden files: cases of an input and the output it must give, read from a text file beside the
// test. A case starts with "=== <name>"; its input runs to a line "---", its expected output to the
// next case or the end. The newline before a marker belongs to the marker, so a text can end
// without one.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::test {

struct GoldenCase {
  std::string name;
  std::string input;
  std::string expected;
};

inline std::vector<GoldenCase> readGoldenCases(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("no golden file " + path);
  std::vector<GoldenCase> cases;
  std::string line;
  std::string* into = nullptr;
  bool first = true;
  while (std::getline(file, line)) {
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back({line.substr(4), "", ""});
      into = &cases.back().input;
      first = true;
      continue;
    }
    if (line == "---" && !cases.empty() && into == &cases.back().input) {
      into = &cases.back().expected;
      first = true;
      continue;
    }
    if (!into) continue;
    if (!first) *into += "\n";
    *into += line;
    first = false;
  }
  return cases;
}

}  // namespace qv::test
