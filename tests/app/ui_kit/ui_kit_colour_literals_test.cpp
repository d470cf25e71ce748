// Every colour of the application and the toolkit is a named entry of the palette file: outside
// the palette and the theme sheet no source spells a colour out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {
namespace {

namespace fs = std::filesystem;

// One source line that spells a colour out: its number, counted from 1, and its full text for the
// failure message.
struct Finding {
  int line = 0;
  std::string text;
};

// Colour literals line by line, comments included: "#" with 3, 6 or 8 hexadecimal digits, a CSS
// rgb()/rgba()/hsl()/hsla() (not a member or function named so), a colour parsed from text, and
// colours built from bare channel numbers.
std::vector<Finding> colourLiterals(std::string_view source) {
  // Static, so the expressions are compiled once and not for each scanned file. In the first one
  // the closing word boundary rejects other lengths: "#define" starts with the hex digits d, e, f,
  // but the i after them prevents a match. The character before "#" may not be "&", which spares
  // entities such as "&#123;".
  static const std::regex patterns[] = {
      std::regex(R"((^|[^&\w])#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\b)"),
      std::regex(R"((^|[^\w.>])(rgba?|hsla?)\()"),
      std::regex(R"(\b(gdk_rgba_parse|RGBA)\s*\(\s*[&\w\s,]*")"),
      std::regex(R"(\b(AppColor|GdkRGBA|RGBA)\s*(\w+\s*)?(=\s*)?[({]\s*[-+]?[0-9.])"),
      std::regex(R"(\bset_source_rgba?\s*\(\s*[-+]?[0-9.])"),
  };
  std::vector<Finding> found;
  std::istringstream lines{std::string(source)};
  std::string line;
  // The count starts at 1 to match editors, and getline also yields a last line that has no
  // newline.
  for (int number = 1; std::getline(lines, line); ++number) {
    // A line is reported once, however many patterns match it.
    const bool hit = std::any_of(std::begin(patterns), std::end(patterns),
                                 [&line](const std::regex& pattern) { return std::regex_search(line, pattern); });
    if (hit) found.push_back({number, line});
  }
  return found;
}

TEST(ColourLiteralsTest, SpelledOutColoursAreFoundAndCallsAndNamesAreNot) {
  // Each sample is a single line of code with the verdict expected for it. The negative ones are
  // near misses: preprocessor lines, channels passed by name, functions whose names end in rgba,
  // and the placeholder "#RRGGBB", whose R and G are not hexadecimal digits.
  struct Case {
    const char* code;
    bool found;
  } cases[] = {
      {R"(setSource(cr, AppColor::fromHex("#1F2937"));)", true},
      {R"(inline const AppColor kVeil{0x0E / 255.0, 0x15 / 255.0, 0x21 / 255.0, 1};  // #0E1521)", true},
      {R"(box->override_color(Gdk::RGBA("#fff"));)", true},
      {R"(auto veil = AppColor::fromHex("#1D5BFF0F");)", true},
      {R"(applyCss(w, "* { box-shadow: 0 3px 14px rgba(0,0,0,0.22); }");)", true},
      {R"(applyCss(w, "* { color:rgb(1, 2, 3); }");)", true},
      {R"(gdk_rgba_parse(&background, "black");)", true},
      {R"(drawShadow(cr, 0, 0, w, h, 8, 2, 8, 0, AppColor{0, 0, 0, 0.20});)", true},
      {R"(const ui::AppColor kClear{0, 0, 0, 0};)", true},
      {R"(self->background = GdkRGBA{0, 0, 0, 1};)", true},
      {R"(cr->set_source_rgb(1, 1, 1);)", true},
      {R"(cr->set_source_rgba(0, 0, 0, kBarrierOpacity);)", true},
      {R"(#include "app/ui_kit/ui_kit_palette.h")", false},
      {R"(#define QV_FEED 1)", false},
      {R"(cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);)", false},
      {R"(gdk_cairo_set_source_rgba(cr, &self->background);)", false},
      {R"(label->override_color(palette.accent.rgba());)", false},
      {R"(setSource(cr, status::black.withOpacity(0.55));)", false},
      {R"(// a JSON list of {"name", "color": "#RRGGBB"})", false},
      {R"(AppColor colour = avatarPaletteColor(name).colour;)", false},
      {R"(text = "&#123;";)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!colourLiterals(c.code).empty(), c.found) << c.code;
  }
  // A colour inside a comment counts too, and the finding carries the second line's number.
  const auto lines = colourLiterals("int a;\n// #ABCDEF\nint b;\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line, 2);
}

// rfind with position 0 tests for a prefix. The dot in the prefix matters: ui_kit_palette.h and
// ui_kit_palette.cpp are exempt, while ui_kit_palette_ai.h is scanned like other sources. The
// parent folder must be ui_kit as well.
bool isPaletteOrTheme(const fs::path& path) {
  const std::string name = path.filename().string();
  return path.parent_path().filename() == "ui_kit" &&
         (name.rfind("ui_kit_palette.", 0) == 0 || name.rfind("ui_kit_theme.", 0) == 0);
}

TEST(ColourLiteralsTest, NoneOutsideThePaletteAndTheTheme) {
  const fs::path root = QV_SOURCE_DIR;
  std::vector<std::string> offenders;
  for (const char* folder : {"app", "engine/toolkit"}) {
    // Stops with the folder's name if it is missing; the recursive iterator would throw instead.
    ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      // Scans .cpp and .h files; a source with another extension goes unchecked.
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      if (isPaletteOrTheme(path)) continue;
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      for (const Finding& f : colourLiterals(text.str())) {
        offenders.push_back(fs::relative(path, root).string() + ":" + std::to_string(f.line) + ": " + f.text);
      }
    }
  }
  // Directory iteration has no defined order, so sorting keeps the failure list the same from run
  // to run.
  std::sort(offenders.begin(), offenders.end());
  std::string listed;
  for (const std::string& offender : offenders) listed += offender + "\n";
  EXPECT_TRUE(offenders.empty()) << "colours spelled out outside the palette; name them in ui_kit_palette.h:\n"
                                 << listed;
}

}  // namespace
}  // namespace qv::ui
