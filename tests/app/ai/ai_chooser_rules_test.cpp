// The AI chooser without windows: the texts of one provider map, the menu's rows, and the AIs
// the writer offers from this computer's checks and the bootstrap map.
#include <gtest/gtest.h>

#include "app/ai/platform/shared/ai_shared_choices.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_rows.h"
#include "app/ai/platform/store/ai_store_catalog.h"

namespace qv::ai {
namespace {

// Feeds hand-written Json maps to plain functions and compares the texts, rows and choices that
// come back, so no window or main loop is needed. The first two tests take entries as the picker's
// menu gets them: one derives a title and subtitle, the other groups entries into rows and finds
// the selected one. The last joins this computer's program checks with a bootstrap map into one
// ordered list of choices. It shares this device id between the map and the context, which is how
// the computer's own machine entry is recognised and dropped.
constexpr const char* kThisDevice = "desk-0123456789abcdef0123456789abcdef";

TEST(ProviderEntryTexts, TitleAndSubtitleOfMachinesAndApiProviders) {
  struct Case {
    Json entry;
    std::string title;
    std::string subtitle;
  };
  // Names are trimmed and a model equal to the title is dropped, so " gpt-4o " under "gpt-4o"
  // gives "". A blank name falls back to the untrimmed model: the title is " raw ", the trimmed
  // subtitle "raw" differs from it and stays. A machine's title loses its " · Máy Lan" suffix
  // because the device name stands in the subtitle, and an owner that is plain text counts as
  // none.
  const Case cases[] = {
      {Json{{"name", " Trợ lý "}, {"model", "gpt-4o"}}, "Trợ lý", "gpt-4o"},
      {Json{{"name", "gpt-4o"}, {"model", " gpt-4o "}}, "gpt-4o", ""},
      {Json{{"name", "gpt-4o"}, {"model", "gpt-4o"}, {"supports_tools", false}}, "gpt-4o", "không tra được dữ liệu"},
      {Json{{"name", "A"}, {"model", "m"}, {"supports_tools", "false"}}, "A", "m"},
      {Json{{"name", "  "}, {"model", " raw "}}, " raw ", "raw"},
      {Json{{"provider_type", "local_cli"}, {"name", " Claude Code · Máy Lan"}, {"device_name", " Máy Lan "},
            {"owner", {{"name", "Lan"}}}},
       "Claude Code", "Máy Lan · Lan"},
      {Json{{"provider_type", "local_cli"}, {"engine_name", "Codex CLI"}, {"cli_model_label", " gpt-5 "},
            {"owner", "Lan"}},
       "Codex CLI · gpt-5", "Máy nhân viên"},
      {Json{{"provider_type", "local_cli"}, {"name", "Máy kho"}, {"owner", {{"name", "Minh"}}}}, "Máy kho", "Minh"},
      {Json{{"id", 3}, {"name", 42}}, "42", ""},
      {Json("not a map"), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(providerEntryTitle(c.entry), c.title) << c.entry.dump();
    EXPECT_EQ(providerEntrySubtitle(c.entry), c.subtitle) << c.entry.dump();
  }
}

TEST(ProviderMenuRows, TheDefaultOnTopThenEachGroupUnderItsHeading) {
  // The machine comes first and ids mix numbers with text, so the rows show both the regrouping
  // and the comparison of ids as text.
  const std::vector<Json> entries{
      Json{{"id", 21}, {"provider_type", "local_cli"}, {"engine_name", "Claude Code"}, {"online", true}},
      Json{{"id", "7"}, {"name", "Trợ lý"}, {"is_default", true}},
      Json{{"id", 22}, {"provider_type", "local_cli"}, {"engine_name", "Codex CLI"}, {"online", "true"}},
  };
  const auto rows = providerMenuRows(entries, "22", std::nullopt, std::nullopt);
  // One default row, then divider, heading and one API entry, then divider, heading and two
  // machines: 1 + 3 + 4 = 8.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].title, "AI mặc định");
  EXPECT_EQ(rows[0].subtitle, "Theo cấu hình AI của công ty");
  // The selection is "22", so the default row must not be marked along with it.
  EXPECT_FALSE(rows[0].selected);
  EXPECT_FALSE(rows[0].isDefault) << "the default entry never has a badge";
  EXPECT_EQ(rows[1].kind, ProviderMenuRow::Kind::divider);
  EXPECT_EQ(rows[2].title, "AI qua API");
  EXPECT_TRUE(rows[3].isDefault);
  EXPECT_EQ(rows[5].title, "Máy nhân viên (Claude Code / Codex)");
  EXPECT_EQ(rows[4].kind, ProviderMenuRow::Kind::divider);
  EXPECT_FALSE(rows[3].machine);
  EXPECT_TRUE(rows[6].machine && rows[6].online);
  EXPECT_EQ(rows[6].id, "21");
  EXPECT_TRUE(rows[7].selected);
  EXPECT_FALSE(rows[7].online) << "a flag counts only when it is exactly true";

  // With no entries there are no dividers or headings either, and the two optional texts replace
  // the default row's title and subtitle.
  const auto none = providerMenuRows({}, "", std::string("Theo cấu hình kênh"), std::string("Dùng AI đã chọn cho kênh"));
  ASSERT_EQ(none.size(), 1u) << "an empty list shows the default entry alone";
  EXPECT_TRUE(none[0].selected);
  EXPECT_EQ(none[0].title, "Theo cấu hình kênh");
  EXPECT_EQ(none[0].subtitle, "Dùng AI đã chọn cho kênh");

  // The loop covers the default row too: an unknown id does not fall back to marking it.
  for (const ProviderMenuRow& row : providerMenuRows(entries, "99", std::nullopt, std::nullopt)) {
    EXPECT_FALSE(row.selected) << "an id no entry has selects nothing: " << row.title;
  }
  const std::vector<Json> withoutId{Json{{"name", "Không có id"}}};
  EXPECT_EQ(currentProviderEntry(withoutId, ""), nullptr) << "\"\" is the default, not an entry without an id";
  // The result points into the vector passed in, so it is compared by address and is valid only
  // while that vector lives unchanged.
  EXPECT_EQ(currentProviderEntry(entries, "21"), &entries[0]) << "ids match as text";
}

// A check counts as usable with both a path and ok set; the cases below break one of the two at a
// time.
CliCheck usable(std::string path) {
  CliCheck check;
  check.path = std::move(path);
  check.ok = true;
  return check;
}

TEST(LocalAiProviderEntries, OnlyUsableChecksAndActiveOnlineOtherMachines) {
  // Each entry left out has one reason: 13 is inactive, the text is no map, 22 has this device's
  // id, 23 is offline and 24 is inactive. Entry 25 has no device id at all and is still offered.
  const Json bootstrap{
      {"providers",
       {Json{{"id", 11}, {"name", "Claude API"}, {"vendor", "claude"}, {"model", "claude-sonnet"}, {"is_active", true}},
        Json{{"id", 12}, {"name", "DeepSeek"}, {"vendor", "deepseek"}, {"is_active", true}, {"is_default", true}},
        Json{{"id", 13}, {"name", "Tắt"}, {"is_active", false}},
        Json{{"id", 14}, {"name", "Lạ"}, {"vendor", "nobody"}, {"is_active", true}}, "not a map"}},
      {"local_agents",
       {Json{{"id", 21}, {"engine", "claude"}, {"engine_name", "Claude Code"}, {"device_id", "desk-other"},
             {"device_name", "Máy Lan"}, {"owner", {{"name", "Lan"}}}, {"online", true}, {"is_active", true}},
        Json{{"id", 22}, {"engine", "claude"}, {"engine_name", "Claude Code"}, {"device_id", kThisDevice},
             {"online", true}, {"is_active", true}},
        Json{{"id", 23}, {"engine", "codex"}, {"engine_name", "Codex CLI"}, {"online", false}, {"is_active", true}},
        Json{{"id", 24}, {"engine", "codex"}, {"engine_name", "Codex CLI"}, {"online", true}, {"is_active", false}},
        Json{{"id", 25}, {"engine", "codex"}, {"engine_name", "Codex CLI"}, {"device_name", "Máy kho"},
             {"online", true}, {"is_active", true}}}}};
  CliCheck failed = usable("/usr/bin/codex");
  failed.ok = false;
  CliCheck noPath;
  noPath.ok = true;
  struct Case {
    // An engine may be present without a check, which gives the same result as leaving it out.
    std::map<std::string, std::optional<CliCheck>> checks;
    std::vector<std::string> cliIds;
  };
  const Case cases[] = {
      {{{"claude", usable("/usr/bin/claude")}, {"codex", std::nullopt}}, {"cli:claude"}},
      {{{"claude", usable("/usr/bin/claude")}, {"codex", usable("/opt/codex")}}, {"cli:claude", "cli:codex"}},
      {{{"claude", noPath}, {"codex", failed}}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // An empty bootstrap map leaves just the choices that come from the checks.
    const auto choices = localAiProviderEntries(LocalAiContext{c.checks, kThisDevice}, Json::object());
    std::vector<std::string> ids;
    for (const AiChoice& choice : choices) ids.push_back(choice.id);
    EXPECT_EQ(ids, c.cliIds);
  }

  const auto all = localAiProviderEntries(LocalAiContext{{{"claude", usable("/usr/bin/claude")}}, kThisDevice}, bootstrap);
  std::vector<std::string> ids;
  for (const AiChoice& choice : all) ids.push_back(choice.id);
  // The order is fixed: this computer's programs, then API providers, then other machines, the
  // last two in the order of the map. The prefixes keep a program and a server id apart.
  EXPECT_EQ(ids, (std::vector<std::string>{"cli:claude", "srv:11", "srv:12", "srv:14", "srv:21", "srv:25"}))
      << "this computer's machine, an offline and an inactive one are left out";
  EXPECT_EQ(all[0].name, "Claude Code");
  EXPECT_EQ(all[0].detail, "Trên máy này · theo gói đã đăng nhập");
  EXPECT_EQ(all[0].badge, std::optional<std::string>("Máy này"));
  // Stops the test here when the app is missing, since the next line dereferences it.
  ASSERT_NE(all[0].app, nullptr);
  EXPECT_EQ(all[0].app->id, "claude");
  EXPECT_EQ(all[1].detail, "claude-sonnet");
  EXPECT_EQ(all[1].badge, std::nullopt);
  ASSERT_NE(all[1].app, nullptr);
  EXPECT_EQ(all[1].app->id, "claude");
  EXPECT_EQ(all[2].badge, std::optional<std::string>("Mặc định"));
  EXPECT_EQ(all[3].app, nullptr) << "a vendor outside the catalogue has no app";
  // "Máy " is put before the device name as it stands, so a name that already begins with it shows
  // the word twice.
  EXPECT_EQ(all[4].detail, "Máy Máy Lan · Lan");
  ASSERT_NE(all[4].app, nullptr);
  EXPECT_EQ(all[4].app->cliEngine, std::optional<std::string>("claude"));
  EXPECT_EQ(all[5].detail, "Máy Máy kho · ") << "no owner map leaves its part empty";
}

}  // namespace
}  // namespace qv::ai
