/*
 * Exercises the Pattern features used in conversion: back references, lookbehind, letter classes
 * and caseless matching beyond ASCII, with literal and computed replacements. The Vietnamese words
 * would break if matching went byte by byte.
 */
#include "platform/richtext/richtext_regex.h"

#include <gtest/gtest.h>

namespace qv::richtext {
namespace {

TEST(RichtextRegex, SupportsWhatTheConvertersNeed) {
  static const Pattern backreference("<(style|script)[^>]*>[\\s\\S]*?</\\1>", Pattern::kCaseless);
  EXPECT_EQ(backreference.replaceLiteral("a<STYLE>x</style>b<script>y</SCRIPT>c", ""), "abc");
  static const Pattern letters("\\p{L}+");
  EXPECT_EQ(letters.replaceLiteral("Đặng 12 văn", "W"), "W 12 W");
  static const Pattern lookbehind("(?<=\\$)\\d+");
  EXPECT_EQ(lookbehind.replaceLiteral("$12 and 34", "N"), "$N and 34");
  static const Pattern caseless("đặng", Pattern::kCaseless);
  EXPECT_TRUE(caseless.matches("ĐẶNG"));
  static const Pattern placeholder("⟦RE:(\\d+)⟧");
  // Both placeholders are found, and group 1 holds the digits without the marks around them.
  const auto all = placeholder.findAll("a⟦RE:0⟧b⟦RE:12⟧");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].group(1), "12");
  EXPECT_EQ(placeholder.replace("⟦RE:3⟧", [](const RegexMatch& m) { return "[" + m.group(1) + "]"; }), "[3]");
}

}  // namespace
}  // namespace qv::richtext
