// Cards and lists that fold to their first rows behind a "Xem thêm …" / "Thu gọn" toggle. The
// folded state lives with the view: a new card starts folded.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_downloaded_file_row.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// The centred accent label and chevron that flip a fold; withTopLine draws a border line above.
class FoldToggleRow : public HoverRegion {
 public:
  FoldToggleRow(std::function<void()> onTap, bool withTopLine, bool roundedBottom);
  // Shows label with the chevron for folded (down) or expanded (up).
  void show(const std::string& label, bool expanded);
  std::string label() const;

 private:
  Gtk::Label* label_ = nullptr;
  Gtk::Label* chevron_ = nullptr;
  FillBox* fill_ = nullptr;
};

// Shows or hides widget, also when an ancestor later shows everything below it.
void setShownForGood(Gtk::Widget& widget, bool shown);

// The rows shown and the toggle of a fold: all rows while expanded, else the first limit; no
// toggle unless rows outnumber limit.
class FoldingRows {
 public:
  FoldingRows(std::vector<Gtk::Widget*> slots, std::size_t limit, FoldToggleRow* toggle,
              std::function<std::string(std::size_t hidden)> foldedLabel);
  void flip();
  bool expanded() const { return expanded_; }

 private:
  void apply();
  std::vector<Gtk::Widget*> slots_;
  std::size_t limit_;
  FoldToggleRow* toggle_;
  std::function<std::string(std::size_t)> foldedLabel_;
  bool expanded_ = false;
};

// A muted title over a surface card of rows, or of the empty text when given; with foldLimit,
// folded to that many rows behind "Xem thêm {n} {moreNoun}". The dividers between rows start at
// dividerIndent: the rows' text column after their icon or avatar, or the rows' own left inset
// when they have none.
class FoldingSectionCard : public Gtk::Box {
 public:
  // Where the texts of rows with a leading icon or avatar begin.
  static constexpr int kIconRowTextIndent = 56;
  FoldingSectionCard(const std::string& title, std::vector<Gtk::Widget*> rows, std::optional<std::string> emptyText,
                     std::optional<std::size_t> foldLimit, const std::string& moreNoun,
                     int dividerIndent = kIconRowTextIndent);
  bool expanded() const { return fold_ && fold_->expanded(); }
  FoldToggleRow* toggle() const { return toggle_; }

 private:
  std::optional<FoldingRows> fold_;
  FoldToggleRow* toggle_ = nullptr;
};

// The downloaded files of the storage page, folded to 5 behind "Xem thêm {n} tệp"; each file is a
// DownloadedFileRow whose delete action runs onDelete with that file.
class FoldingFileList : public Gtk::Box {
 public:
  static constexpr std::size_t kFoldSize = 5;
  FoldingFileList(const std::vector<DownloadedFileEntry>& files,
                  std::function<void(const DownloadedFileEntry&)> onDelete);
  bool expanded() const { return fold_ && fold_->expanded(); }
  FoldToggleRow* toggle() const { return toggle_; }

 private:
  std::optional<FoldingRows> fold_;
  FoldToggleRow* toggle_ = nullptr;
};

}  // namespace qv::ui
