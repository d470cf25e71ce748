// The documents library's small views: the file thumbnail, folder cards and file tiles, the file
// row with its badges, the upload zone, the section header, the kind chip, the drop overlay and
// the folder path bar, and the action menus they open. Each shows the maps the server sent and
// hands the user's choice back as an action key; none talks to the server.
#pragma once

#include <gtkmm/box.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

ui::AppColor rgbColour(std::uint32_t rgb);

using ui::ActionCallback;
using ui::MenuEntry;
using ui::buildActionMenuButton;
using ui::popEntryMenu;

// The entries of a folder card's menu, by the folder's rights.
std::vector<MenuEntry> folderActionMenuEntries(const Json& folder);
// The entries of a file's menu, by the file's rights.
std::vector<MenuEntry> fileActionMenuEntries(const Json& file);
// A size x size square (size 0: the width it is given, 4:3): the server's thumbnail scaled to
// cover it, else the kind's tile (its glyph, and from 60 px the extension).
class FileThumbnail : public View {
 public:
  FileThumbnail(Json file, int size);
  // Whether the picture (not the kind's tile) is drawn.
  bool showsPicture() const { return picture_.has_value(); }
  // Whether the tile shows the extension's text.
  bool showsExtension() const;

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void loadPicture();
  Json file_;
  int size_;
  std::optional<std::string> picture_;
  Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
};

// "Bí mật" and "Đã ký số" as small tinted badges.
Gtk::Widget* buildFileBadges(const Json& file);

// A folder of the open folder: glyph in its colour (a lock badge when locked), name, counts; the
// menu by the folder's rights.
class FolderCard : public ui::HoverRegion {
 public:
  FolderCard(Json folder, std::function<void()> onOpen, ActionCallback onAction);
  const Json& folder() const { return folder_; }
  Gtk::Button* menuButton() { return menu_; }

 private:
  Json folder_;
  Gtk::Button* menu_ = nullptr;
};

// A file of the grid: its thumbnail 4:3 with the badges, the menu button only while hovered or
// focused (the menu key pops the menu too), name and meta line; a tap opens it.
class FileTile : public ui::HoverRegion {
 public:
  FileTile(Json file, ActionCallback onAction, bool showFolderPath);
  const Json& file() const { return file_; }
  // The menu button; on screen only while the tile is hovered or focused.
  Gtk::Button* menuButton() { return menu_; }

 private:
  Json file_;
  Gtk::Button* menu_ = nullptr;
};

// A file of the list: thumbnail 38 px, name and badges over the meta line, size and downloads
// (not when compact), the menu; a tap opens it.
class LibraryFileRow : public ui::HoverRegion {
 public:
  LibraryFileRow(Json file, ActionCallback onAction, bool compact, bool search);
  const Json& file() const { return file_; }

 private:
  Json file_;
};

// The dashed box that invites an upload; enabled with a tap action, or a disabled notice.
Gtk::Widget* buildUploadDropZone(bool enabled, std::function<void()> onTap, const std::optional<std::string>& text,
                                 int height = 0);
// "THƯ MỤC 3": a section's title and count.
Gtk::Widget* buildSectionCountHeader(const std::string& title, std::size_t count);
// A kind chip: a mark in the colour and the label, tinted when selected.
Gtk::Widget* buildTypeFilterChip(const std::string& label, const ui::AppColor& colour, bool selected,
                                 std::function<void()> onTap);
// The tiles in rows of columns, 12 px apart both ways.
Gtk::Widget* buildCardGrid(int columns, const std::vector<Gtk::Widget*>& tiles);

// The card over the library while files are dragged over it; it takes no pointer events, so the
// drop goes to the library underneath. target: the open folder's name (none at the root).
Gtk::Widget* buildDropOverlay(const std::optional<std::string>& target);

// A header button: glyph and label, filled in the accent or outlined.
Gtk::Button* buildDocumentsTextButton(const std::string& label, char32_t glyph, bool filled);

// "Thư mục gốc › A › B": links to the root and each outer folder, the last one plain; the fallback
// text alone for an empty path.
Gtk::Widget* buildFolderBreadcrumb(const std::vector<Json>& path, std::function<void(const std::string& id)> onOpen,
                                   const std::string& fallback);

}  // namespace qv::documents
