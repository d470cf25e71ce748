// The connection page's side column: data and security notes, facts, and the other apps of the group.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>

#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/hub/ai_hub_connection_page.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

using ui::translateText;

// The leading widget may be null, which gives a title without an icon. The 10 px below add to the
// card's own spacing: in the notes card, with spacing 6, the first line starts 16 px under the
// title.
Gtk::Widget* cardTitle(Gtk::Widget* leading, const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (leading) row->pack_start(*leading, false, false);
  auto* title = ui::makeText(text, 14, 500, "qv-fg-text", true);
  title->set_xalign(0);
  row->pack_start(*title, true, true);
  row->set_margin_bottom(10);
  return row;
}

// The dot is aligned to the top and pushed down 7 px, so it stays beside the first line when the
// text wraps. Centring it would move it down with each further line.
Gtk::Widget* bulletLine(const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* dot = Gtk::make_managed<StatusDot>(ui::aiColour::neutral.withOpacity(0.6), 4);
  dot->set_valign(Gtk::ALIGN_START);
  dot->set_margin_top(7);
  row->pack_start(*dot, false, false);
  auto* label = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  // Breaking inside a word is allowed as a last resort, so one long word cannot force the narrow
  // column wider.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  row->pack_start(*label, true, true);
  return row;
}

// The label keeps its natural width and the value takes the rest, aligned right, so the values of
// stacked rows share one right edge.
Gtk::Widget* factRow(const std::string& label, const std::string& value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->pack_start(*ui::makeText(label, 12.5, 400, "qv-fg-muted"), false, false);
  auto* shown = ui::makeText(value, 12.5, 500, "qv-fg-text", true);
  shown->set_xalign(1);
  row->pack_end(*shown, true, true);
  return row;
}

// Mail is tested first, so a mail app shows OAuth whether or not it names an engine.
std::string connectsThrough(const CatalogApp& app) {
  if (app.kind == "mail") return "Google OAuth";
  return app.cliEngine ? "CLI / API key" : "API key";
}

// Follows the same order as the header's pill: a missing connection wins over an error, so both
// places tell the same state.
std::string stateText(const AppConnectionStatus& status) {
  if (!status.connected) return translateText("Chưa kết nối");
  return translateText(status.error ? "Đang lỗi" : "Dùng được");
}

Gtk::Widget* sameGroupRow(const CatalogApp& app, const AppConnectionStatus& status) {
  // The handler has to be passed to the constructor, before the region's address is known. It
  // therefore shares a holder that is filled right after construction, and the null test covers a
  // call before that.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  auto* region = Gtk::make_managed<ui::HoverRegion>(app.name, AccessibleRole::link, [self, id = app.id] {
    // The "app:" prefix makes the hub open a connection page; buildAiHubHeader tests for the same
    // prefix to show the way back.
    if (*self) selectAiHubSection(**self, "app:" + id);
  });
  *self = region;
  region->set_name("same-group-" + app.id);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(5);
  row->set_margin_bottom(5);
  row->pack_start(*Gtk::make_managed<AppLogoTile>(app, 30), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(app.name, 13, 400, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  auto* vendor = ui::makeText(app.vendor, 11.5, 400, "qv-fg-muted", true);
  vendor->set_xalign(0);
  texts->pack_start(*vendor, false, false);
  row->pack_start(*texts, true, true);
  // An app that is not connected gets no pill at all. A connected one in error keeps the same
  // words and differs only in colour.
  if (status.connected) {
    auto* pill = ui::buildStatusPill(translateText("Đang dùng"), status.error ? ui::aiColour::failing : ui::aiColour::healthy);
    pill->set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(*pill, false, false);
  }
  region->add(*row);
  return region;
}

}  // namespace

// The app's own notes replace the defaults as a whole. An app with an engine but with notes of its
// own therefore does not get the command-line note; without any, it gets four lines, and an app
// with no engine gets three.
std::vector<std::string> connectionNotes(const CatalogApp& app) {
  std::vector<std::string> notes = app.notes;
  if (notes.empty()) {
    notes = {"Key lưu trên máy chủ của công ty, app chỉ hiện 4 ký tự cuối.",
             "Nội dung gửi tới hãng AI để tạo câu trả lời; dữ liệu khách vẫn nằm trong hệ thống của bạn.",
             "Chỉ tài khoản có quyền \"Nhà cung cấp AI\" mới thêm / đổi key."};
    if (app.cliEngine) {
      notes.push_back(
          "CLI chạy trên máy nhân viên, đăng nhập CLI không gửi lên máy chủ; mọi công cụ đọc file / chạy lệnh của CLI "
          "bị tắt.");
    }
  }
  return notes;
}

// Stacks three cards: notes, facts, and the other apps. The status and keys come from build(), so
// this column shows the same state as the header, while the status of each other app is worked out
// here from the bootstrap map.
Gtk::Widget* AppConnectionPage::sideColumn(const AppConnectionStatus& status, const std::vector<Json>& keys) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->set_name("connection-side");

  auto* notes = Gtk::make_managed<AiCard>(18);
  notes->set_name("connection-notes");
  notes->content().set_spacing(6);
  notes->content().pack_start(
      *cardTitle(ui::makeColouredIcon(ui::glyph::aiShield, 18, ui::aiColour::healthy), translateText("Dữ liệu và bảo mật")),
      false, false);
  for (const std::string& note : connectionNotes(app_)) notes->content().pack_start(*bulletLine(note), false, false);
  column->pack_start(*notes, false, false);

  auto* facts = Gtk::make_managed<AiCard>(18);
  facts->set_name("connection-info");
  facts->content().set_spacing(8);
  facts->content().pack_start(*cardTitle(nullptr, translateText("Thông tin")), false, false);
  facts->content().pack_start(*factRow(translateText("Hãng"), app_.vendor), false, false);
  facts->content().pack_start(*factRow(translateText("Kết nối qua"), connectsThrough(app_)), false, false);
  facts->content().pack_start(*factRow(translateText("Tình trạng"), stateText(status)), false, false);
  if (app_.kind == "ai") {
    // One default key is enough for "Có"; an empty list of keys gives "Không".
    const bool hasDefault = std::any_of(keys.begin(), keys.end(), [](const Json& k) { return mapFlag(k, "is_default"); });
    facts->content().pack_start(*factRow(translateText("AI mặc định"), translateText(hasDefault ? "Có" : "Không")),
                                false, false);
  }
  // The row is left out at zero, where the main column's guide shows how to set channels up
  // instead.
  if (const long long channels = channelSum(keys); channels > 0) {
    facts->content().pack_start(*factRow("Kênh tự động", std::to_string(channels) + " kênh"), false, false);
  }
  column->pack_start(*facts, false, false);

  auto* group = Gtk::make_managed<AiCard>(18);
  group->set_name("connection-same-group");
  group->content().pack_start(
      *cardTitle(nullptr, translateText("Cùng nhóm {groupLabel}", {{"groupLabel", catalogGroupLabel(app_)}})), false,
      false);
  // Apps are matched by kind, and the page's own app is left out by id. When no other app shares
  // the kind, the card keeps its title with no rows below.
  for (const CatalogApp& other : appCatalog()) {
    if (other.kind != app_.kind || other.id == app_.id) continue;
    group->content().pack_start(*sameGroupRow(other, statusOf(other, bootstrap_)), false, false);
  }
  column->pack_start(*group, false, false);
  return column;
}

}  // namespace qv::ai
