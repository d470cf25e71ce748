// The dialog that asks for one folder of the document library: every folder in one list indented
// by its depth, a locked folder shown but not choosable; "Lưu vào đây" answers the chosen one, a
// double click answers at once, "Huỷ", Escape and a click outside answer none.
#pragma once

#include <gtkmm/eventbox.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::documents {

// The glyph colour of a folder by its colour key; amber for any other key.
ui::AppColor folderGlyphColour(const Json& key);

class FolderPickerRow : public Gtk::EventBox {
 public:
  static constexpr int kInset = 10;
  static constexpr int kDepthStep = 18;
  FolderPickerRow(const Json& folder, std::function<void(const std::string&)> select,
                  std::function<void(const std::string&)> choose);

  const std::string& id() const { return id_; }
  bool locked() const { return locked_; }
  int depth() const { return depth_; }
  void setSelected(bool selected);
  // The folder glyph, whose left edge the depth sets.
  Gtk::Widget& glyph() { return *glyph_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  std::string id_;
  bool locked_ = false;
  int depth_ = 0;
  bool selected_ = false;
  Gtk::Widget* glyph_ = nullptr;
  Gtk::Widget* check_ = nullptr;
  std::function<void(const std::string&)> select_;
  std::function<void(const std::string&)> choose_;
};

class FolderPickerDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 380;
  FolderPickerDialog(Gtk::Window* parent, const std::string& title, const std::vector<Json>& folders, Done done);
  ~FolderPickerDialog() override;

  const std::optional<std::string>& selectedId() const { return selected_; }
  const std::vector<FolderPickerRow*>& rows() const { return rows_; }
  Gtk::Widget& list() { return *list_; }
  Gtk::Button& confirm() { return *confirm_; }

 private:
  void select(const std::string& id);

  std::optional<std::string> selected_;
  std::vector<FolderPickerRow*> rows_;
  Gtk::Widget* list_ = nullptr;
  Gtk::Button* confirm_ = nullptr;
};

// The dialog over context's window, as showFolderPicker opens it.
FolderPickerDialog* openFolderPicker(Gtk::Widget& context, const std::string& title, std::vector<Json> folders,
                                     std::function<void(std::optional<std::string>)> done);

}  // namespace qv::documents
