// The call centre's display pieces in a gallery window: their texts, colours and optional parts.
#include <gtkmm/label.h>

#include "app/channels/care/care_ui_call_pieces.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "tests/app/care/care_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::care {
namespace {


using qv::test::findByText;
using shell::test::mappedOfType;

// Adds a lookup by widget name to the shell's window fixture, for parts that have no text of their
// own, such as the timeline rails and the retry button.
class CallPiecesTest : public shell::test::ShellUiTest {
 protected:
  // The search covers the mapped widgets under root and ends at the first match. A widget that has
  // not been shown yet is not found, so call it after show() and settle().
  bool hasNamed(Gtk::Widget& root, const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return true;
    }
    return false;
  }
};

// The plain functions are checked first, without widgets. Then the pieces go into one box, are
// shown together and are read back by text, name or accessor.
TEST_F(CallPiecesTest, TheGalleryShowsEveryPieceWithItsFallbacks) {
  // The expected times below are local to a +09:00 zone, so the test ends here if that zone is not
  // in force.
  ASSERT_TRUE(test::kTokyoZone);
  struct Group {
    const char* key;
    const char* title;
    std::optional<ui::AppColor> colour;
  };
  // The "later" group has no colour of its own, which is nullopt rather than some neutral colour;
  // the caller has to handle that case.
  for (const Group& g : std::vector<Group>{{"overdue", "QUÁ HẠN — CẦN GỌI NGAY", ui::AppColor::fromHex("#E5484D")},
                                           {"today", "HÔM NAY", ui::AppColor::fromHex("#16A34A")},
                                           {"later", "SẮP TỚI", std::nullopt}}) {
    const FollowUpGroupLook look = followUpGroupLook(g.key);
    EXPECT_EQ(look.title, g.title);
    EXPECT_EQ(look.colour, g.colour) << g.key;
  }
  // This record has an unreadable time, an outcome of spaces and no subject, so it reaches the
  // fallbacks for title, meta line and body together. It serves again further down as the last
  // timeline entry.
  const Json bare{{"created_at", "không rõ"}, {"outcome", "   "}, {"description", "Gửi báo giá"}};
  const ContactHistoryLines lines = contactHistoryLines(bare);
  EXPECT_EQ(lines.title, "Liên hệ");
  // An unreadable time is dropped here, while contactMetaLine of the customer card shows it as
  // written. The two readings are not interchangeable.
  EXPECT_EQ(lines.meta, "") << "no time, person or method";
  EXPECT_EQ(lines.body, "Gửi báo giá");
  // The parts stand in the order time, person, method. 08:30 UTC is 17:30 at +09:00.
  EXPECT_EQ(contactHistoryLines(Json{{"created_at", "2026-12-27T08:30:00Z"}, {"contact_person", "Minh"},
                                     {"contact_method", "Gọi"}})
                .meta,
            "17:30 27/12/2026 · Minh · Gọi");

  // Managed widgets belong to the container they are packed into, so nothing here is deleted by
  // hand.
  auto* gallery = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  gallery->pack_start(*Gtk::make_managed<FollowUpGroupHeader>("overdue", 3), false, false);
  gallery->pack_start(*Gtk::make_managed<FollowUpGroupHeader>("later", 0), false, false);
  // The nullopt stands where a retry callback would go; the check on "call-center-retry" below
  // relies on it.
  gallery->pack_start(*Gtk::make_managed<FollowUpEmptyState>(ui::glyph::phone, "Không có lịch hẹn", std::nullopt), false, false);
  gallery->pack_start(*Gtk::make_managed<CallerMetaItem>(ui::glyph::person, "Nguyễn Thị Hoa"), false, false);
  gallery->pack_start(*Gtk::make_managed<CallActionButton>(ui::status::success, ui::status::white, ui::glyph::phone, "Gọi lại", [] {}), false, false);
  // This button and the next are kept in variables because their colours are read after the
  // gallery is shown. This one has a fill colour, the next has none.
  auto* muted = Gtk::make_managed<CallControlButton>(ui::glyph::phone, "Tắt tiếng", [] {}, ui::status::alert, true);
  gallery->pack_start(*muted, false, false);
  auto* plain = Gtk::make_managed<CallControlButton>(ui::glyph::phone, "Giữ máy", [] {}, std::nullopt, false);
  gallery->pack_start(*plain, false, false);
  gallery->pack_start(*Gtk::make_managed<CallCenterNotice>(ui::glyph::phone, "Tổng đài chưa sẵn sàng", "Thử lại sau."), false, false);
  gallery->pack_start(*Gtk::make_managed<DialPadKey>("2", "ABC", [] {}), false, false);
  // A key without letters has to build as well, next to the one with "ABC".
  gallery->pack_start(*Gtk::make_managed<DialPadKey>("1", "", [] {}), false, false);
  auto* tiles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  tiles->pack_start(*Gtk::make_managed<CustomerStatTile>("Cuộc gọi", "12"), true, true);
  tiles->pack_start(*Gtk::make_managed<CustomerStatTile>("Đơn hàng", "3"), true, true);
  gallery->pack_start(*tiles, false, false);
  // The flag marks the last entry of the timeline. With one false and one true, both kinds of rail
  // appear in the same section.
  std::vector<Gtk::Widget*> entries{Gtk::make_managed<ContactHistoryEntry>(Json{{"subject", "Gọi xác nhận"}}, false),
                                    Gtk::make_managed<ContactHistoryEntry>(bare, true)};
  gallery->pack_start(*Gtk::make_managed<CustomerPanelSection>("Lịch sử liên hệ", entries), false, false);
  gallery->pack_start(*Gtk::make_managed<CustomerInfoRow>(ui::glyph::phone, "0909123456"), false, false);
  // The text and name searches below see mapped widgets, so the gallery has to be in the window
  // and laid out before they run.
  show(*gallery);
  settle();

  EXPECT_NE(findByText(gallery, "QUÁ HẠN — CẦN GỌI NGAY"), nullptr);
  EXPECT_NE(findByText(gallery, "· 0"), nullptr) << "a count of 0 shows";
  EXPECT_FALSE(hasNamed(*gallery, "call-center-retry")) << "no retry callback, no button";
  EXPECT_EQ(muted->fill(), ui::status::alert);
  // With a fill the icon is white. Without one it takes the text colour of the current palette, as
  // the next check shows, so it follows the theme.
  EXPECT_EQ(muted->iconColour(), ui::status::white);
  EXPECT_EQ(plain->iconColour(), ui::AppPalette::of(*plain).text);
  EXPECT_TRUE(hasNamed(*gallery, "timeline-rail"));
  EXPECT_TRUE(hasNamed(*gallery, "timeline-rail-last")) << "the last entry draws no line";
  // The search returns widgets in the order they were packed, so back() is the entry built with
  // the flag set.
  EXPECT_EQ(mappedOfType<ContactHistoryEntry>(*gallery).back()->last(), true);
  EXPECT_EQ(findByText(gallery, "ABC") != nullptr, true);
}

}  // namespace
}  // namespace qv::care
