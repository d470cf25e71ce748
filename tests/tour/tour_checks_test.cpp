#include "tests/tour/tour_checks.h"
#include "tests/tour/tour_proof.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::tour {
namespace {

struct TextCase {
  const char* text;
  std::string defect;  // empty: fine
};

void expectTextDefects(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    const auto defect = textDefect(c.text);
    if (c.defect.empty()) {
      EXPECT_FALSE(defect.has_value()) << c.text << " -> " << defect.value_or("");
    } else {
      EXPECT_EQ(defect.value_or("(none)"), c.defect) << c.text;
    }
  }
}

TEST(TourTextRules, RawDataIsCaughtAndOrdinaryTextPasses) {
  expectTextDefects({
      {"Chiều nay 3 giờ họp nhé", ""},
      {"{\"body\":\"Chiều nay 3 giờ họp…", "raw JSON object"},
      {"Lan Anh: {\"sku\": \"A-12\", \"qty\": 3}", "raw JSON object"},
      {"{ \"a\" : 1 }", "raw JSON object"},
      {"{name} đã tham gia", ""},
      {"Giá {30%}", ""},
      {"null", "\"null\""},
      {"Tên: null", "\"null\""},
      {"undefined", "\"undefined\""},
      {"NaN%", "\"NaN\""},
      {"nullable", ""},
      {"Annulled", ""},
      {"01/01/70", "epoch date"},
      {"Hôm qua · 01/01/1970", "epoch date"},
      {"01/01/71", ""},
      {"…", "lone ellipsis"},
      {"  …\n", "lone ellipsis"},
      {"...", "lone ellipsis"},
      {"Tin nh…", ""},
      {"", ""},
      {"   ", ""},
  });
}

TEST(TourTextRules, AnEnglishWordOnAVietnameseScreenIsCaught) {
  const auto word = [](const char* w) { return std::string("English word \"") + w + "\""; };
  expectTextDefects({
      {"Thêm task mới", word("task")},
      {"Tags: nền móng", word("Tags")},
      {"Mẫu checklist", word("checklist")},
      {"Checklist còn 3", word("Checklist")},
      {"Giao cho Lead", word("Lead")},
      {"12 lead", word("lead")},
      {"bug", word("bug")},
      {"connection error: Connection terminated unexpectedly", word("connection")},
      {"Loading…", word("Loading")},
      // The system's own texts that borrow the word.
      {"Tags", ""},
      {"Checklist", ""},
      {"Checklist 2/5", ""},
      {"3 mục checklist", ""},
      {"Mục checklist", ""},
      {"Đề xuất checklist", ""},
      {"Chọn mục muốn thêm vào checklist", ""},
      {"Việc & kết quả của task", ""},
      {"Task trở lại việc thường", ""},
      {"Task", ""},
      {"Lead CRM", ""},
      {"Tổng hợp đề xuất, nghỉ phép, thu chi, task và các mục cần xử lý", ""},
      {"Từ chối task", ""},
      {"Từ chối checklist", ""},
      {"Task mới", word("Task")},
      {"Tạo Lead", ""},
      {"Tìm hành động (tạo Lead, chốt đơn, đăng bài…)", ""},
      {"bug, feature, urgent (phân cách dấu phẩy)", ""},
      {"Chỉ lấy tài liệu có tag (để trống = tất cả)", ""},
      {"Kho tri thức chưa có tag nào.", ""},
      // Product and format names, and words that only hold a listed one.
      {"Xuất Excel · PDF", ""},
      {"Hỏi AI", ""},
      {"Leadership", ""},
      {"debug", ""},
      {"Đang tải…", ""},
  });
}

TEST(TourExtentRules, APopupMustLieWithinTheWindow) {
  const Rect window{100, 50, 900, 700};
  struct Case {
    Rect popup;
    bool inside;
  };
  const Case cases[] = {
      {{100, 50, 900, 700}, true},  // the window itself
      {{400, 300, 200, 100}, true},
      {{850, 100, 200, 100}, false},  // past the right edge
      {{99, 100, 50, 50}, false},     // past the left edge
      {{300, 700, 100, 51}, false},   // past the bottom edge
      {{300, 40, 100, 20}, false},    // above the top edge
      {{2000, 2000, 0, 0}, true},     // not laid out yet
  };
  for (const Case& c : cases) EXPECT_EQ(inside(c.popup, window), c.inside) << describe(c.popup);
}

// A reading takes over an element only when nothing drawn meets it: two areas that merely touch
// share no pixel, an empty one meets nothing.
TEST(TourExtentRules, DrawnAreasMeetWhatTheyShareAPixelWith) {
  const Rect element{100, 100, 50, 20};
  struct Case {
    Rect drawn;
    bool meets;
  };
  const Case cases[] = {
      {{100, 100, 50, 20}, true},
      {{149, 119, 10, 10}, true},   // its last pixel
      {{150, 100, 10, 20}, false},  // right beside it
      {{100, 120, 50, 5}, false},   // right below it
      {{0, 0, 2000, 2000}, true},   // over all of it
      {{120, 105, 0, 0}, false},    // empty, though inside
  };
  for (const Case& c : cases) EXPECT_EQ(meet(element, c.drawn), c.meets) << describe(c.drawn);
  EXPECT_EQ(describe(unite({10, 10, 5, 5}, {0, 20, 5, 5})), describe({0, 10, 15, 15}));
  EXPECT_EQ(describe(unite({}, {3, 4, 5, 6})), describe({3, 4, 5, 6}));
  EXPECT_EQ(describe(overlap(element, {140, 90, 100, 20})), describe({140, 100, 10, 10}));
  EXPECT_EQ(describe(overlap(element, {150, 100, 10, 20})), describe({}));
}

// A step's picture is taken only over its screen: the node that proves it must be in the reading,
// shown, on the window and, when the proof says so, inside its dialog. A screen that did not open
// (a click that raised no sheet) leaves no such node, and the step fails.
TEST(TourProofRules, AScreenIsUpOnlyWhenItsNodeIsShownOnTheWindow) {
  const Rect window{0, 0, 1320, 860};
  auto node = [](AtspiRole role, const char* name, Rect extents, int depth) {
    Node n;
    n.role = role;
    n.name = name;
    n.extents = extents;
    n.depth = depth;
    return n;
  };
  const std::vector<Node> shell{
      node(ATSPI_ROLE_FRAME, "Quorvel", window, 0),
      node(ATSPI_ROLE_PUSH_BUTTON, "Lọc hội thoại", {400, 12, 28, 28}, 1),
      node(ATSPI_ROLE_LABEL, "Chung", {80, 300, 60, 20}, 1),
  };
  std::vector<Node> settings = shell;
  settings.push_back(node(ATSPI_ROLE_DIALOG, "Cài đặt", {200, 100, 900, 600}, 0));
  settings.push_back(node(ATSPI_ROLE_PUSH_BUTTON, "Chung", {220, 160, 120, 32}, 1));
  settings.push_back(node(ATSPI_ROLE_LABEL, "Tài khoản", {220, 900, 120, 32}, 1));  // scrolled below the window
  settings.push_back(node(ATSPI_ROLE_LABEL, "Thông báo", {220, 200, 0, 0}, 1));     // not laid out
  settings.push_back(node(ATSPI_ROLE_HEADING, "Giao diện", {420, 190, 100, 20}, 1));  // the page shown
  struct Case {
    const char* what;
    const std::vector<Node>* reading;
    Proof proof;
    bool up;
  };
  const Case cases[] = {
      {"the sheet never opened", &shell, {ATSPI_ROLE_POPUP_MENU, "Bộ lọc", ""}, false},
      {"the dialog is up", &settings, {ATSPI_ROLE_DIALOG, "Cài đặt", ""}, true},
      {"the dialog did not open", &shell, {ATSPI_ROLE_DIALOG, "Cài đặt", ""}, false},
      {"its page's button, in the dialog", &settings, {ATSPI_ROLE_PUSH_BUTTON, "Chung", "Cài đặt"}, true},
      {"no dialog to hold it", &shell, {ATSPI_ROLE_INVALID, "Chung", "Cài đặt"}, false},
      {"the same words behind the dialog", &settings, {ATSPI_ROLE_LABEL, "Chung", "Cài đặt"}, false},
      {"any role", &settings, {ATSPI_ROLE_INVALID, "Chung", ""}, true},
      {"another role", &settings, {ATSPI_ROLE_MENU_ITEM, "Chung", ""}, false},
      {"below the window", &settings, {ATSPI_ROLE_LABEL, "Tài khoản", "Cài đặt"}, false},
      {"not laid out", &settings, {ATSPI_ROLE_LABEL, "Thông báo", "Cài đặt"}, false},
      {"the page asked for is shown", &settings, {ATSPI_ROLE_INVALID, "Giao diện", "Cài đặt"}, true},
      {"the dialog shows another page", &settings, {ATSPI_ROLE_INVALID, "Phiên đăng nhập", "Cài đặt"}, false},
      {"a name is matched whole", &shell, {ATSPI_ROLE_PUSH_BUTTON, "Lọc", ""}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proven(*c.reading, c.proof, window) != nullptr, c.up) << c.what << ": " << describeProof(c.proof);
  }
  EXPECT_EQ(describeProof({ATSPI_ROLE_DIALOG, "Cài đặt", ""}), "dialog \"Cài đặt\"");
  EXPECT_EQ(describeProof({ATSPI_ROLE_INVALID, "Chung", "Cài đặt"}), "\"Chung\" in \"Cài đặt\"");
  EXPECT_EQ(describeProof({ATSPI_ROLE_PUSH_BUTTON, "Thông tin hội thoại", "", true}),
            "push button \"Thông tin hội thoại\" with its tooltip");
}

}  // namespace
}  // namespace qv::tour
