/*
 * Builds a read-only view of the local database. DatabasePage loads the statistics once, then lays
 * out figure tiles, an encryption line, the last sync mark and a card with one tile per table.
 * Tapping the tile of a table with rows goes through select, which changes the one open table and
 * marks the page dirty, so that build can put a TablePreview under it. The preview fetches its
 * rows, lets a background task turn them into strings through previewCellText, and is marked dirty
 * when they arrive. Secrets are masked while those strings are made, before they reach cells_ or a
 * label.
 */
#include "app/settings/settings_ui_database_page.h"

#include <glib.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <regex>

#include "app/core/core_background_task.h"
#include "app/core/core_desktop_numbers.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json.h"
#include "platform/json/platform_json_parse.h"

namespace qv::settings {

using ui::translateText;

namespace {

// Counted in characters by oneLine when the text is valid UTF-8, and in bytes when it is not.
constexpr std::size_t kCellLength = 60;

// A cell shows 60 characters: levels below this many are cut.
constexpr int kJsonDepthShown = 12;

// Takes the value by copy and rewrites that copy, so the caller's value keeps its secrets. The
// depth test comes before a container is opened: one found at depth 12 is replaced whole, which
// bounds the recursion and keeps what lies below it out of the cell. Plain values at that depth
// pass through.
Json maskedJson(Json value, int depth = 0) {
  if ((value.is_object() || value.is_array()) && depth >= kJsonDepthShown) return Json("…");
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A secret key hides its whole value, whatever its type, without descending:
      // {"token":{"id":5}} becomes {"token":"••••••"}. Other keys keep their place and have their
      // values searched one level deeper.
      it.value() = looksSecret(it.key()) ? Json(kMaskedText) : maskedJson(it.value(), depth + 1);
    }
  } else if (value.is_array()) {
    // Items have no key of their own, so a key above or inside them decides: {"tokens":["a"]} is
    // already masked whole at the object, because "tokens" contains "token".
    for (auto& item : value) item = maskedJson(item, depth + 1);
  }
  return value;
}

// Bytes of readable text made for a cell before the rest is left out: a few times what it shows,
// so a large stored answer is not written out whole only to be cut.
constexpr std::size_t kReadableBudget = 4 * kCellLength;

// A stored JSON value as a person reads it: "key: value" pairs and list items joined by ", ",
// inner maps and lists in brackets, yes or no for a flag, "—" for null, "(trống)" for nothing.
std::string readableJson(const Json& value, bool inner = false) {
  // Written without JSON quotes. A single string is not held to kReadableBudget; oneLine cuts it
  // later.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "—";
  if (value.is_boolean()) return translateText(value.get<bool>() ? "có" : "không");
  // Parsed text leaves numbers for this line, and dump writes them in their JSON form, such as
  // 12.5.
  if (!value.is_object() && !value.is_array()) return value.dump();
  if (value.empty()) return translateText("(trống)");
  std::string out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    // Tested before an item is added, so the text can pass the budget of 240 bytes by the length
    // of the last item. At 240 bytes another item is still added; at 241 the loop writes ", …" and
    // stops.
    if (out.size() > kReadableBudget) {
      out += ", …";
      break;
    }
    if (!out.empty()) out += ", ";
    // key() is valid on an object's iterator alone, so a list must not reach it.
    if (value.is_object()) out += it.key() + ": ";
    out += readableJson(it.value(), true);
  }
  // Brackets mark nesting, and the outermost level goes without them: {"a":1,"b":[2,3]} reads "a:
  // 1, b: (2, 3)".
  return inner ? "(" + out + ")" : out;
}

// A JSON object or list with its secret keys' values masked, in its readable form; other text
// unchanged.
std::string readableWithSecretsMasked(const std::string& text) {
  // Looking at the first character that is not blank spares ordinary text a parse. A bare number
  // or word is not an object or list and has no keys to mask.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (text[first] != '{' && text[first] != '[')) return text;
  Json parsed = parseBoundedJson(text, "stored value");
  if (parsed.is_discarded()) return text;
  // Masking has to come first: the readable form is flat text, in which keys can no longer be told
  // from values.
  return readableJson(maskedJson(std::move(parsed)));
}

// Turns line breaks into spaces and shortens the text at a character boundary, so that a letter of
// several bytes is not split.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  // The two calls below need valid UTF-8, so other text is cut by bytes here, without "…". Given
  // an explicit length, g_utf8_validate also rejects a zero byte inside the text, which is why the
  // calls below may rely on the terminator.
  if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return text.substr(0, kCellLength);
  if (g_utf8_strlen(text.c_str(), -1) <= static_cast<glong>(kCellLength)) return text;
  // Points just past the 60th character, so the difference from the start is a length in bytes.
  // For 61 letters of three bytes each it is 180, and the result is 60 letters and "…".
  const char* cut = g_utf8_offset_to_pointer(text.c_str(), kCellLength);
  return text.substr(0, static_cast<std::size_t>(cut - text.c_str())) + "…";
}

// A null gives an empty cell. Stored text passes unchanged, so that readableWithSecretsMasked can
// still recognise JSON by its first character.
std::string valueText(const db::DbValue& value) {
  if (db::isNull(value)) return "";
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return db::describeValue(value);
}

// Takes milliseconds since the Unix epoch and gives local time; a missing or unusable time becomes
// "—".
std::string syncTimeText(std::optional<std::int64_t> ms) {
  if (!ms) return "—";
  // GLib wants whole seconds, so the milliseconds are dropped: 90500 becomes 90. The result is
  // null for a time outside the range GDateTime can hold.
  GDateTime* t = g_date_time_new_from_unix_local(*ms / 1000);
  if (!t) return "—";
  gchar* text = g_date_time_format(t, "%H:%M %d/%m");
  std::string out = text ? text : "—";
  // The text was copied into out, so both GLib objects can be released here. g_free accepts null,
  // which covers a failed format.
  g_free(text);
  g_date_time_unref(t);
  return out;
}

Gtk::Widget* figureTile(const std::string& caption, const std::string& value) {
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 4,
      // The border keeps the tile visible where the panel colour is close to the page's (light).
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, p.border, 1, 8}; },
      ui::Padding{12, 10, 12, 10});
  auto* top = ui::makeText(caption, 11.5, 400, "qv-fg-muted");
  top->set_xalign(0);
  auto* figure = ui::makeText(value, 16, 500, "qv-fg-text");
  figure->set_xalign(0);
  tile->content().pack_start(*top, false, false);
  tile->content().pack_start(*figure, false, false);
  // Caption and value are joined into one accessible name, so the figure is announced together
  // with what it counts.
  setAccessible(*tile, caption + " " + value, AccessibleRole::panel);
  return tile;
}

Gtk::Widget* encryptionLine() {
  const std::optional<store::DbOpenResult>& result = store::lastDbOpenResult();
  // No recorded open result counts as not encrypted, the same as a result without a key. The icon,
  // its colour and the sentence all follow this one flag.
  const bool encrypted = result && result->key;
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->pack_start(*ui::makeColouredIcon(encrypted ? ui::glyph::checkCircle : ui::glyph::warning, 16,
                                         encrypted ? ui::status::success : ui::status::waiting),
                   false, false);
  std::string text;
  if (encrypted) {
    text = translateText("Đã mã hoá: file dữ liệu trên máy chỉ mở được bằng khoá cất trong kho bảo mật của máy này.");
  } else {
    // The detail recorded when the database was opened is preferred; the general reason stands in
    // when there is no result or its detail is empty.
    const std::string detail = result && !result->detail.empty()
                                   ? result->detail
                                   : translateText("bản cài này không kèm thư viện mã hoá");
    text = translateText("Chưa mã hoá: {detail}.", {{"detail", detail}});
  }
  auto* label = ui::makeText(text, 12, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::setLineHeight(*label, 1.35);
  line->pack_start(*label, true, true);
  return line;
}

}  // namespace

bool looksSecret(const std::string& name) {
  // Compiled once, on the first call; the language makes that initialisation safe across threads,
  // which matters because cellTexts_worker gets here from a background task. The search matches
  // inside a longer name, so "access_token" and even "monkey" count as secret.
  static const std::regex pattern("token|secret|password|passwd|cookie|session|key", std::regex::icase);
  return std::regex_search(name, pattern);
}

// Applies the rules from the widest to the narrowest: the value of a secret setting, then a secret
// column, then secret keys inside a JSON value. The first two return the mask without reading the
// cell itself.
std::string previewCellText(const std::string& table, const db::DbRow& row, std::size_t column) {
  const std::string& name = row.label(column);
  // The column name "setting_value" says nothing about its content, so the name stored in the same
  // row decides: with setting_key "refresh_token" the value is masked while the name stays
  // readable.
  if (table == "settings" && name == "setting_value" && looksSecret(row.text("setting_key").value_or(""))) {
    return kMaskedText;
  }
  // The names of what the settings and the response cache hold are not secrets (their values are
  // masked by the rules here); hidden, no row of those tables could be told from another.
  const bool namesARow = (table == "settings" && name == "setting_key") || (table == "api_cache" && name == "cache_key");
  // Both exempted columns contain "key" and would be masked here without namesARow.
  if (looksSecret(name) && !namesARow) return kMaskedText;
  return oneLine(readableWithSecretsMasked(valueText(row.at(column))));
}

namespace {

// Plain strings passed from the background task to the preview. The cell at position c in a row
// belongs under headings[c].
struct PreviewTexts {
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> cells;
};

// Works on its arguments alone and touches no widget or view member, so it can run off the
// interface thread. Column names are taken from the first row, so an empty result has neither
// headings nor cells.
PreviewTexts cellTexts_worker(const std::string& table, const db::DbRows& rows) {
  PreviewTexts texts;
  if (rows.empty()) return texts;
  const db::DbRow& first = rows.front();
  for (std::size_t c = 0; c < first.size(); ++c) texts.headings.push_back(first.label(c));
  for (const db::DbRow& row : rows) {
    std::vector<std::string> line;
    // Bounded by both rows: a shorter row gives fewer cells and a longer one is cut to the
    // headings, so no cell is read out of range or left without a heading.
    for (std::size_t c = 0; c < first.size() && c < row.size(); ++c) line.push_back(previewCellText(table, row, c));
    texts.cells.push_back(std::move(line));
  }
  return texts;
}

}  // namespace

TablePreview::TablePreview(std::string table) : table_(std::move(table)) {}

Gtk::Widget* TablePreview::build() {
  if (!started_) {
    // Set before the load starts, because build runs again after the callbacks below and must not
    // start a second load. It stays set after a failure, so this view keeps showing the error.
    started_ = true;
    loadTablePreview(*scope().read(session::chatDatabaseProvider), table_,
                     whileAlive(*this, [this](db::DbOutcome<db::DbRows> outcome) {
                       if (!outcome.ok()) {
                         error_ = outcome.error();
                         markDirty();
                         return;
                       }
                       // Stored answers can be large JSON: their cell texts are made off the interface thread.
                       auto rows = std::make_shared<db::DbRows>(outcome.take());
                       core::runInBackground<PreviewTexts>(
                           [rows, table = table_] { return cellTexts_worker(table, *rows); },
                           whileAlive(*this, [this](PreviewTexts& texts) {
                             // The lists are filled before loaded_ is set and the view marked
                             // dirty, so build does not take unfinished lists for an empty table.
                             headings_ = std::move(texts.headings);
                             cells_ = std::move(texts.cells);
                             loaded_ = true;
                             markDirty();
                           }),
                           whileAlive(*this, [this](const std::string& error) {
                             error_ = error;
                             markDirty();
                           }));
                     }));
  }
  // Tested before loaded_, which stays false after a failure; the other way round the spinner
  // would run on.
  if (error_) {
    auto* label = ui::makeText(*error_, 12, 400, "qv-fg-muted");
    label->set_line_wrap(true);
    return label;
  }
  if (!loaded_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(18, 18);
    spinner->start();
    return spinner;
  }
  // A finished load without rows shows nothing at all, not even headings.
  if (cells_.empty()) return nullptr;
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_spacing(14);
  grid->set_row_spacing(4);
  grid->set_border_width(10);
  for (std::size_t c = 0; c < headings_.size(); ++c) {
    auto* heading = ui::makeText(headings_[c], 11, 500, "qv-fg-muted");
    heading->set_xalign(0);
    grid->attach(*heading, static_cast<int>(c), 0);
  }
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    for (std::size_t c = 0; c < cells_[r].size(); ++c) {
      auto* cell = ui::makeText(cells_[r][c], 11.5, 400, "qv-fg-text");
      cell->set_xalign(0);
      // Grid row 0 holds the headings, so the cells of row r go to grid row r + 1.
      grid->attach(*cell, static_cast<int>(c), static_cast<int>(r) + 1);
    }
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  // With the natural height passed on, a short table takes just the height it needs; one taller
  // than 260 pixels scrolls inside that height.
  scroller->set_max_content_height(260);
  scroller->set_propagate_natural_height(true);
  scroller->add(*grid);
  scroller->get_style_context()->add_class("qv-bg-panel");
  return scroller;
}

DatabasePage::DatabasePage() {
  set_hexpand(true);
  setAccessible(*this, translateText("Dữ liệu trên máy"), AccessibleRole::panel);
}

void DatabasePage::select(const std::string& table) {
  // Choosing the open table closes it, and choosing another switches to it: "a", "b", "b" ends
  // with nothing open. An empty selection equals no name, so the first choice opens.
  selected_ = selected_ == table ? std::nullopt : std::optional(table);
  markDirty();
}

// Ends in one of two states, stats_ or error_, and marks the page dirty in both, which is what
// replaces the spinner in build.
void DatabasePage::load() {
  session::AccountSession* session = scope().read(session::sessionProvider);
  store::loadLocalDbStats(*scope().read(session::chatDatabaseProvider), session->folders().databaseFile(),
                          whileAlive(*this, [this](db::DbOutcome<store::LocalDbStats> outcome) {
                            if (outcome.ok()) stats_ = std::make_shared<const store::LocalDbStats>(outcome.take());
                            else error_ = outcome.error();
                            markDirty();
                          }));
}

Gtk::Widget* DatabasePage::build() {
  // Computed once per page: each opening shows fresh figures.
  if (!started_) {
    started_ = true;
    load();
  }
  // Covers both waiting and failure. Below this block stats_ is set, so it is used there without
  // further tests.
  if (error_ || !stats_) {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder->set_border_width(40);
    if (error_) {
      auto* label = ui::makeText(*error_, 13, 400, "qv-fg-muted");
      label->set_line_wrap(true);
      holder->pack_start(*label, false, false);
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->start();
      holder->pack_start(*spinner, false, false);
    }
    return holder;
  }
  std::int64_t total = 0;
  // The sum is both a figure on the page and the whole against which each table's share is
  // measured.
  for (const auto& table : stats_->tables) total += table.rows;
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  auto* tiles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  tiles->set_homogeneous(true);
  tiles->pack_start(*figureTile(translateText("Số bảng"), std::to_string(stats_->tables.size())), true, true);
  tiles->pack_start(*figureTile(translateText("Tổng bản ghi"), ui::formatViCount(total)), true, true);
  tiles->pack_start(*figureTile(translateText("Dung lượng"), core::formatByteSize(stats_->totalBytes)), true, true);
  page->pack_start(*tiles, false, false);
  page->pack_start(*encryptionLine(), false, false);
  if (!stats_->syncMarkers.empty()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->pack_start(*ui::makeColouredIcon(ui::glyph::syncMarker, 16, ui::status::success), false, false);
    auto* label = ui::makeText(
        translateText("Đồng bộ gần nhất: {p}", {{"p", syncTimeText(stats_->syncMarkers.front().updatedAt)}}), 12, 400,
        "qv-fg-muted");
    line->pack_start(*label, false, false);
    page->pack_start(*line, false, false);
  }
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  card->get_style_context()->add_class("qv-card");
  bool firstRow = true;
  for (const auto& table : stats_->tables) {
    if (!firstRow) card->pack_start(*Gtk::make_managed<Gtk::Separator>(), false, false);
    firstRow = false;
    const bool open = selected_ == table.name;
    // A fraction from 0 to 1: 50 rows of 200 give 0.25. With no rows anywhere the share is 0,
    // which avoids dividing by zero.
    const double share = total > 0 ? static_cast<double>(table.rows) / static_cast<double>(total) : 0;
    std::function<void()> onTap;
    // A table without rows gets an empty handler, so a tap cannot open a preview for it. The name
    // is copied because the handler outlives this loop.
    if (table.rows != 0) onTap = [this, name = table.name] { select(name); };
    card->pack_start(*Gtk::make_managed<ui::LocalTableTile>(table.name, table.rows, share, open, onTap), false, false);
    if (open) {
      // The table name is part of the key, so the previews of two tables are not taken for one
      // another.
      auto& preview = keyed<TablePreview>("preview:" + table.name,
                                          [&] { return Gtk::make_managed<TablePreview>(table.name); });
      card->pack_start(preview, false, false);
    }
  }
  page->pack_start(*card, false, false);
  return page;
}

}  // namespace qv::settings
