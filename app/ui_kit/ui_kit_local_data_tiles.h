// Pieces of the local data page that describe the local store: one row of the table list and
// one figure of the sync status panel. gtkmm widgets; the monospace parts use DejaVu Sans Mono.
// They take plain names and figures, so the UI kit needs nothing of the store.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::ui {

// Digits grouped by three with "." as in the "vi" locale: 12345 -> "12.345".
std::string formatViCount(std::int64_t value);

// The 3 px share of a table's rows: the accent at 70 % over the accent tint, in either theme.
class TableShareBar : public Gtk::DrawingArea {
 public:
  explicit TableShareBar(double fraction);
  double fraction() const { return fraction_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double fraction_;
};

class LocalTableTile : public Gtk::EventBox {
 public:
  // onTap is given by the page only for tables with rows; without it the row ignores clicks and
  // shows no chevron.
  LocalTableTile(std::string table, std::int64_t rows, double share, bool expanded,
                 std::function<void()> onTap = {});

  const std::string& table() const { return table_; }
  std::int64_t rows() const { return rows_; }
  Gtk::Label& titleLabel() { return title_; }
  Gtk::Label& nameLabel() { return name_; }
  Gtk::Label& descriptionLabel() { return description_; }
  Gtk::Label& countLabel() { return count_; }
  Gtk::Label& glyphLabel() { return glyph_; }
  // Null when the row has no chevron.
  Gtk::Label* chevron() { return onTap_ ? &chevron_ : nullptr; }
  TableShareBar& shareBar() { return share_; }

 protected:
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  std::string table_;
  std::int64_t rows_;
  std::function<void()> onTap_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Label glyph_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box titleLine_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label title_, name_, description_, count_, chevron_;
  TableShareBar share_;
};

// One figure of the sync panel: the label, a coloured dot when the figure has a colour, the value
// in at most two lines and an optional hint, on the surface fill with a border and 8 px corners.
// Every tile but the last of its row keeps an 8 px gap after it.
class SyncStatusTile : public PaintedBox {
 public:
  SyncStatusTile(std::string label, std::string value, std::optional<AppColor> dot = std::nullopt,
                 std::optional<std::string> hint = std::nullopt, bool last = false);

  Gtk::Label& label() { return *label_; }
  Gtk::Label& value() { return *value_; }
  // Null without a dot or a hint.
  Gtk::DrawingArea* dot() { return dotArea_; }
  Gtk::Label* hint() { return hint_; }
  bool last() const { return last_; }

 private:
  bool last_;
  Gtk::Label* label_ = nullptr;
  Gtk::Label* value_ = nullptr;
  Gtk::Label* hint_ = nullptr;
  Gtk::DrawingArea* dotArea_ = nullptr;
};

}  // namespace qv::ui
