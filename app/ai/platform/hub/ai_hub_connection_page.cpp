/*
 * Builds the widget tree of one app's page from three values that build() works out first: the
 * command-line check, the status drawn from it, and the server keys of the app's vendor. These go
 * to headerCard, mainColumn and sideColumn, so the parts of a page agree with each other within
 * one build. Free helpers make the small pieces and hold no state; what the page itself keeps is
 * its copy of the app and the bootstrap map it is shown. Click handlers copy the app data they
 * need, and look up the scope only when clicked.
 */
#include "app/ai/platform/hub/ai_hub_connection_page.h"

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ai/platform/connections/ai_connections_machines_panel.h"
#include "app/ai/platform/connections/ai_connections_server_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/store/ai_store_local_cli_card.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/channels/channels_state.h"
#include "app/documents/mail/mail_account_card.h"
#include "app/documents/mail/mail_connect.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"

namespace qv::ai {
namespace {

using ui::translateText;

// Each threshold belongs to one part of the page: the facts band, the features grid, and the place
// of the header's buttons. They are apart from kConnectionTwoColumnsFrom, so these parts can
// change shape at different widths.
constexpr int kFactsInOneRowFrom = 640;
constexpr int kFeaturesInTwoColumnsFrom = 560;
constexpr int kActionsBesideFrom = 700;

// Sets xalign to 0 because a GTK label otherwise centres its text in the space it gets. The wrap
// flag is passed on inverted as makeText's last argument, so a text asks either for wrapping or
// for that behaviour, not both.
Gtk::Label* leftText(const std::string& text, double size, int weight, const char* colour, bool wrap) {
  auto* label = ui::makeText(text, size, weight, colour, !wrap);
  label->set_xalign(0);
  if (wrap) label->set_line_wrap(true);
  return label;
}

// Tests connected first, so an error on an app that is not connected still gives the neutral pill.
// The error colour can appear only beside the label of a connected app.
Gtk::Widget* statusPillOf(const AppConnectionStatus& status) {
  if (!status.connected) return Gtk::make_managed<ui::StatusPill>(translateText("Chưa kết nối"), ui::aiColour::neutral);
  return ui::buildStatusPill(status.label, status.error ? ui::aiColour::failing : ui::aiColour::healthy);
}

// The time of the check is added only when the check passed and carries a time. With a failed
// check, or none, the detail is returned unchanged.
std::string detailLine(const AppConnectionStatus& status, const std::optional<CliCheck>& check) {
  std::string line = status.detail;
  if (check && check->ok && check->checkedAt) {
    line += " · kiểm tra " + ui::relativeTimeText(*check->checkedAt, nowMillis());
  }
  return line;
}

Gtk::Widget* factCell(const std::string& caption, const std::string& value) {
  auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  cell->set_margin_start(18);
  cell->set_margin_end(18);
  cell->set_margin_top(14);
  cell->set_margin_bottom(14);
  // The font is set a second time with the same 10.5 and 600 because leftText has no parameter for
  // the extra 0.6.
  auto* head = leftText(caption, 10.5, 600, "qv-fg-muted", false);
  ui::setFont(*head, 10.5, 600, nullptr, 0.6);
  cell->pack_start(*head, false, false);
  cell->pack_start(*leftText(value, 13.5, 400, "qv-fg-text", true), false, false);
  return cell;
}

Gtk::Widget* verticalLine() {
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->set_size_request(1, -1);
  line->get_style_context()->add_class("qv-divider");
  return line;
}

// The four facts in one row, or in two rows of two; 1 px lines between cells.
Gtk::Widget* factsBand(const CatalogApp& app, int perRow) {
  // The order here is the reading order: with two per row, the first two facts form the upper row
  // and the last two the lower one.
  const std::pair<std::string, std::string> facts[] = {
      {translateText("CHI PHÍ"), app.pricing},
      {translateText("CÁCH KẾT NỐI"), app.connectVia},
      {translateText("CẦN CÓ"), app.needs},
      {translateText("NHÓM"), catalogGroupLabel(app)},
  };
  auto* band = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  band->set_name("connection-facts");
  // perRow has to divide 4, since the inner loop reads perRow entries from each start without a
  // bound of its own. 4 gives one row from start 0; 2 gives rows from 0 and 2, with a divider
  // before the second.
  for (int start = 0; start < 4; start += perRow) {
    if (start > 0) band->pack_start(*ui::buildDivider(), false, false);
    // Equal cells, each after the first with its line on the left.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->set_homogeneous(true);
    for (int i = start; i < start + perRow; ++i) {
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      // The line is packed inside the cell, not in the row. The row is homogeneous, so a line
      // packed there would be given a full cell's width.
      if (i > start) cell->pack_start(*verticalLine(), false, false);
      cell->pack_start(*factCell(facts[i].first, facts[i].second), true, true);
      row->pack_start(*cell, true, true);
    }
    band->pack_start(*row, false, false);
  }
  return band;
}

Gtk::Widget* featureCard(const AppFeature& feature) {
  auto* card = Gtk::make_managed<AiCard>(ui::Padding{14, 14, 14, 14}, Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* check = ui::makeColouredIcon(ui::glyph::checkCircle, 18, ui::aiColour::healthy);
  check->set_valign(Gtk::ALIGN_START);
  card->content().pack_start(*check, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  texts->pack_start(*leftText(feature.title, 13.5, 500, "qv-fg-text", true), false, false);
  texts->pack_start(*leftText(feature.text, 12.5, 400, "qv-fg-muted", true), false, false);
  card->content().pack_start(*texts, true, true);
  return card;
}

// The cards are built once and handed to the grid, which asks the callback for a column count by
// width: 559 gives one column, 560 gives two.
Gtk::Widget* featuresGrid(const std::vector<AppFeature>& features) {
  std::vector<Gtk::Widget*> cards;
  for (const AppFeature& feature : features) cards.push_back(featureCard(feature));
  auto* grid = Gtk::make_managed<ui::TileGrid>(
      std::move(cards), [](int width) { return width >= kFeaturesInTwoColumnsFrom ? 2 : 1; }, 12, 0);
  grid->set_name("connection-features");
  return grid;
}

// The link under the main button: the vendor page's host with an outward glyph.
Gtk::Widget* vendorLink(const CatalogApp& app) {
  // The handler captures this copy by value, so a later click does not depend on the catalogue
  // entry passed in.
  const std::string address = app.vendorPage;
  auto* region = Gtk::make_managed<ui::HoverRegion>(linkHost(address), AccessibleRole::link,
                                                    [address] { openAiLink(address); });
  region->set_name("connection-vendor-link");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*ui::makeText(linkHost(address), 12, 500, "qv-fg-accent"), false, false);
  row->pack_start(*ui::makeIcon(ui::glyph::aiOutward, 13, "qv-fg-accent"), false, false);
  region->add(*row);
  region->set_halign(Gtk::ALIGN_END);
  return region;
}

// Zero gets an invitation to set the channels up instead of a count. For 3 channels the text
// starts "Đang trả lời khách tự động cho 3 kênh".
std::string channelGuideText(long long channels) {
  if (channels == 0) {
    return "Bật chăm sóc khách hàng tự động: vào Kênh › Cấu hình › AI, chọn API key hoặc máy CLI cho từng kênh.";
  }
  return "Đang trả lời khách tự động cho " + std::to_string(channels) +
         " kênh. Đổi AI, kịch bản, giờ làm việc ở Kênh › Cấu hình › AI.";
}

}  // namespace

std::string linkHost(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The prefix tells the two sources apart: "cli:" is followed by the engine's name, "srv:" by the
// key's id. A passed check counts only for an app that has an engine. Among the keys the order of
// the vector decides, and inactive ones are skipped; with no active key the result is empty.
std::optional<std::string> tryChoiceFor(const CatalogApp& app, const std::optional<CliCheck>& check,
                                        const std::vector<Json>& keys) {
  if (app.cliEngine && check && check->ok) return "cli:" + *app.cliEngine;
  for (const Json& key : keys) {
    if (mapFlag(key, "is_active")) return "srv:" + mapText(key, "id");
  }
  return std::nullopt;
}

// The app is copied into the page, so the page stays valid whatever happens to the argument
// afterwards.
AppConnectionPage::AppConnectionPage(const CatalogApp& app) : app_(app) {
  set_name("app-connection-page");
  set_hexpand(true);
  set_vexpand(true);
}

// Lays out logo, texts and actions, then a divider and the facts band. The phone layout gets a
// smaller logo and neither the main button nor the vendor link.
Gtk::Widget* AppConnectionPage::headerCard(const std::optional<CliCheck>& check, const AppConnectionStatus& status) {
  const bool phone = ui::isPhoneLayout(*this);
  auto* card = Gtk::make_managed<AiCard>(0);
  card->set_name("connection-header");
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 18);
  top->set_margin_start(22);
  top->set_margin_end(22);
  top->set_margin_top(20);
  top->set_margin_bottom(18);
  auto* logo = Gtk::make_managed<AppLogoTile>(app_, phone ? 56 : 72);
  logo->set_valign(Gtk::ALIGN_START);
  top->pack_start(*logo, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* titleRow = Gtk::make_managed<ui::WrapRow>(12, 6);
  auto* name = ui::makeText(app_.name, 24, 600, "qv-fg-text");
  setAccessibleRole(*name, AccessibleRole::heading);
  titleRow->add(*name);
  auto* pill = statusPillOf(status);
  pill->set_valign(Gtk::ALIGN_CENTER);
  titleRow->add(*pill);
  texts->pack_start(*titleRow, false, false);
  texts->pack_start(*leftText(app_.vendor + " · " + catalogGroupLabel(app_), 13, 400, "qv-fg-muted", true), false,
                    false);
  texts->pack_start(*leftText(app_.tagline, 14, 400, "qv-fg-text", true), false, false);
  // An empty detail is skipped as a whole; otherwise detailLine could return a line that begins
  // with its separator.
  if (status.connected && !status.detail.empty()) {
    auto* detail = leftText(detailLine(status, check), 12, 400, "qv-fg-muted", true);
    detail->set_name("connection-detail");
    texts->pack_start(*detail, false, false);
  }
  top->pack_start(*texts, true, true);
  if (!phone) {
    // A narrow page puts the button and the link under the texts, leaving them the card's width.
    const bool beside = widthAtLeast(kActionsBesideFrom);
    auto* actions = Gtk::make_managed<Gtk::Box>(beside ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 8);
    actions->set_valign(Gtk::ALIGN_START);
    // The kind decides the button's text and icon only; both cases call tryConnectedApp, which
    // gets the app and can tell them apart itself.
    const bool mail = app_.kind == "mail";
    auto* main = buildAiButton(translateText(mail ? "Mở trong Tài liệu" : "Viết thử"),
                               mail ? ui::glyph::documents : ui::glyph::aiWrite, true,
                               [app = app_, bootstrap = bootstrap_, check](Gtk::Button& self) {
                                 tryConnectedApp(self, app, bootstrap, check);
                               });
    main->set_name("connection-try");
    actions->pack_start(*main, false, false);
    auto* link = vendorLink(app_);
    link->set_valign(Gtk::ALIGN_CENTER);
    actions->pack_start(*link, false, false);
    // Beside the texts the actions are a vertical stack at the end of the top row. Otherwise they
    // are a horizontal row inside the text column, with 8 px more above it.
    if (beside) {
      top->pack_end(*actions, false, false);
    } else {
      actions->set_margin_top(8);
      texts->pack_start(*actions, false, false);
    }
  }
  card->content().pack_start(*top, false, false);
  card->content().pack_start(*ui::buildDivider(), false, false);
  // The first builder makes two rows of two and serves widths below the threshold; the one given
  // to from() makes a single row of four. Both hold their own copy of the app because the switch
  // may call them after this method has returned.
  auto* facts = Gtk::make_managed<WidthSwitch>([app = app_](WidthSwitch&) { return factsBand(app, 2); });
  facts->from(kFactsInOneRowFrom, [app = app_](WidthSwitch&) { return factsBand(app, 4); });
  card->content().pack_start(*facts, false, false);
  return card;
}

// Mail apps get the Google account card alone. For the others the server panel and the channel
// guide are always there, and the two command-line panels come first when the app has an engine.
Gtk::Widget* AppConnectionPage::mainColumn(const std::optional<CliCheck>& check, const std::vector<Json>& keys) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("connection-main");
  column->pack_start(*buildAiSectionTitle(translateText("Cách kết nối")), false, false);
  // The column's own spacing is 0, so each piece brings its gap as a bottom margin. This lets the
  // gaps differ: 12 between panels, 14 under the about text, 0 after the last piece of a group.
  auto add = [column](Gtk::Widget* piece, int below) {
    piece->set_margin_bottom(below);
    column->pack_start(*piece, false, false);
  };
  if (app_.kind == "mail") {
    // Only the id "gdrive" selects the drive card; any other mail app falls to "gmail".
    add(documents::buildGoogleAccountCard(bootstrap_, app_.id == "gdrive" ? "drive" : "gmail"), 0);
  } else {
    if (app_.cliEngine) {
      add(buildLocalCliCard(app_, check, bootstrap_), 12);
      add(buildCompanyMachinesPanel(app_, bootstrap_), 12);
    }
    add(buildServerProviderPanel(app_, bootstrap_, keys), 12);
    // The count in the guide is summed over the same keys that the server panel lists, and
    // sideColumn uses the same sum. The handler captures the page itself, so the row must not
    // outlive it; without a scope around the page a click does nothing.
    auto* guide = buildAiGuideRow(ui::glyph::aiChannelGuide, channelGuideText(channelSum(keys)), [this] {
      if (Scope* scope = scopeAround(*this)) scope->set(channels::channelsSectionProvider, std::string("channels"));
    });
    guide->set_name("connection-channel-guide");
    add(guide, 0);
  }
  auto* about = buildAiSectionTitle(translateText("Giới thiệu"));
  about->set_margin_top(22);
  column->pack_start(*about, false, false);
  auto* aboutText = leftText(app_.about, 13.5, 400, "qv-fg-text", true);
  ui::setLineHeight(*aboutText, 1.55);
  add(aboutText, 14);
  column->pack_start(*featuresGrid(app_.features), false, false);
  return column;
}

// The check has to be read before the status, which is derived from it. Both columns are built
// before the layout is chosen, because either layout places the same two widgets.
Gtk::Widget* AppConnectionPage::build() {
  const std::optional<CliCheck> check = checkOf(app_);
  const AppConnectionStatus status = appConnectionStatus(app_, bootstrap_, check);
  const std::vector<Json> keys = vendorServerProviders(app_, bootstrap_);
  // The margin also enters the two-column test below. With 28 on each side the columns split from
  // 980 + 56 = 1036, which leaves the content its 980.
  const int margin = ui::isPhoneLayout(*this) ? 14 : 28;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 22);
  content->set_margin_start(margin);
  content->set_margin_end(margin);
  content->set_margin_top(14);
  content->set_margin_bottom(32);
  content->pack_start(*headerCard(check, status), false, false);
  Gtk::Widget* main = mainColumn(check, keys);
  Gtk::Widget* side = sideColumn(status, keys);
  // The width of the content, inside the side margins.
  if (widthAtLeast(kConnectionTwoColumnsFrom + 2 * margin)) {
    auto* row = Gtk::make_managed<ui::FlexRow>(22);
    // Aligning both to the top keeps the shorter column at its own height instead of stretching it
    // to the taller one.
    main->set_valign(Gtk::ALIGN_START);
    side->set_valign(Gtk::ALIGN_START);
    row->append(*main, 1);
    row->appendFixed(*side, kConnectionSideWidth);
    content->pack_start(*row, false, false);
  } else {
    content->pack_start(*main, false, false);
    content->pack_start(*side, false, false);
  }
  return scrolled(content);
}

}  // namespace qv::ai
