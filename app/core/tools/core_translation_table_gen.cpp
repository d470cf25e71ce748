// Build step: turns the English table (a JSON object of Vietnamese source text to English text)
// into a C++ source file, so the running program reads nothing from disk for it.
//   core_translation_table_gen <en.json> <out.cpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

// A C string literal; bytes outside printable ASCII as three-digit octal, which cannot run on
// into the next character.
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: core_translation_table_gen <en.json> <out.cpp>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  // A key given twice would silently keep only its last text: refuse it.
  std::set<std::string> keys;
  std::string repeated;
  auto onKey = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth == 1 && event == nlohmann::json::parse_event_t::key && !keys.insert(parsed.get<std::string>()).second) {
      repeated = parsed.get<std::string>();
    }
    return true;
  };
  nlohmann::json table = nlohmann::json::parse(text.str(), onKey, false);
  if (!in || table.is_discarded() || !table.is_object()) {
    std::cerr << argv[1] << ": not a JSON object\n";
    return 1;
  }
  if (!repeated.empty()) {
    std::cerr << argv[1] << ": the entry \"" << repeated << "\" appears more than once\n";
    return 1;
  }
  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by core_translation_table_gen; do not edit.\n"
      << "#include \"app/core/core_translate.h\"\n\n"
      << "namespace qv::core::detail {\n\n"
      << "extern const TranslationEntry kEnglishTable[];\n"
      << "extern const std::size_t kEnglishTableSize;\n\n"
      << "// Sorted by source text in byte order (the order of the JSON object's keys).\n"
      << "const TranslationEntry kEnglishTable[] = {\n";
  std::size_t count = 0;
  for (const auto& [source, english] : table.items()) {
    if (!english.is_string()) {
      std::cerr << argv[1] << ": the entry " << source << " is not a text\n";
      return 1;
    }
    out << "    {" << literal(source) << ", " << literal(english.get<std::string>()) << "},\n";
    ++count;
  }
  if (count == 0) out << "    {\"\", \"\"},\n";
  out << "};\n\nconst std::size_t kEnglishTableSize = " << count << ";\n\n}  // namespace qv::core::detail\n";
  std::ofstream file(argv[2]);
  file << out.str();
  return file ? 0 : 1;
}
