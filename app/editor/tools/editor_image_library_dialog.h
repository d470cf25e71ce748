// The image library dialog: browse the company's images (suggested for a title, all, favourites,
// a tag), narrow them by frame shape and search, upload new ones, choose one or several or paste
// an outside address, give alts, and close with the chosen images.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/entry.h>

#include "app/editor/tools/editor_image_library_model.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace Gtk {
class Grid;
class Label;
class ScrolledWindow;
}  // namespace Gtk

namespace qv::ui {
class RichSegmented;
}

namespace qv::editor {

using LibraryAnswer = std::optional<std::vector<nlohmann::json>>;

class ImageLibraryDialog : public ui::AnswerDialog<LibraryAnswer> {
 public:
  ImageLibraryDialog(Gtk::Window* parent, ImageLibraryServer server, ImageLibraryOptions options, Done done);
  ~ImageLibraryDialog() override;

  ImageLibraryModel& model() { return model_; }
  Gtk::Entry& searchField() { return *search_; }
  Gtk::Entry& linkField() { return link_; }
  Gtk::Entry& altField() { return alt_; }
  // The sideways-scrolling row of tab chips of the narrow layout; none beside the sidebar.
  Gtk::ScrolledWindow* tabRow() { return tabRow_; }
  // The dialog's size for a window of windowWidth x windowHeight.
  static std::pair<int, int> sizeFor(int windowWidth, int windowHeight);

 private:
  class Tile;
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildMiddle();
  Gtk::Widget* buildFooter();
  void refresh();
  void refreshUpload();
  void refreshTabs();
  void refreshGrid();
  void refreshFooter();
  void confirmWith(const std::optional<nlohmann::json>& doubleTapped);
  void checkNextPage();

  ImageLibraryModel model_;
  int width_ = 0, height_ = 0;
  bool wide_ = false;
  Gtk::Entry* search_ = nullptr;
  Gtk::Entry link_, alt_;
  Gtk::Label* subtitle_ = nullptr;
  Gtk::Box* upload_ = nullptr;
  Gtk::Box* tabs_ = nullptr;
  Gtk::ScrolledWindow* tabRow_ = nullptr;
  Gtk::Box* gridArea_ = nullptr;
  Gtk::ScrolledWindow* gridScroller_ = nullptr;
  Gtk::Widget* nextPageCell_ = nullptr;
  std::vector<Tile*> tiles_;
  std::vector<std::string> shownIds_;
  bool shownLoading_ = false;
  bool refreshPending_ = false;
  std::optional<bool> shownUploading_;
  nlohmann::json shownTabs_, shownActions_;
  Gtk::Label* footerError_ = nullptr;
  Gtk::Box* choice_ = nullptr;
  Gtk::Box* actions_ = nullptr;
  ui::RichSegmented* gallery_ = nullptr;
  std::string altHint_;
};

// Shows the dialog over parent; done gets the chosen maps, or nothing when it closed without.
void showImageLibraryDialog(Gtk::Window* parent, ImageLibraryServer server, ImageLibraryOptions options,
                            std::function<void(LibraryAnswer)> done);

struct PickedLibraryImage {
  std::string url;
  std::string alt;
  bool gallery = false;

  bool operator==(const PickedLibraryImage&) const = default;
};

// The picked images of an answer: those with an address, their alt, the gallery flag.
std::optional<std::vector<PickedLibraryImage>> pickedImagesOf(const LibraryAnswer& answer);

// The editor's picker: the dialog "Chèn ảnh từ thư viện" with title as the suggestions' title and
// the first alt; done gets nothing when it closed without choosing.
void pickImagesFromLibrary(Gtk::Widget& context, ImageLibraryServer server, const std::string& title,
                           std::function<void(std::optional<std::vector<PickedLibraryImage>>)> done);

// How a dialog of the editor asks for library images without knowing the account: the editor
// hands over pickImagesFromLibrary bound to its server. done gets nothing when none was chosen.
using PickedImagesDone = std::function<void(std::optional<std::vector<PickedLibraryImage>>)>;
using ImagePicker = std::function<void(Gtk::Widget& context, const std::string& title, PickedImagesDone done)>;

}  // namespace qv::editor
