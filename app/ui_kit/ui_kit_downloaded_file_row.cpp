#include "app/ui_kit/ui_kit_downloaded_file_row.h"

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>

#include "app/core/core_desktop_open.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

constexpr int kPreviewSize = 36;

std::string extensionOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

const char* kindWord(DownloadedFileKind kind, const std::string& ext) {
  auto among = [&ext](std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&ext](const char* e) { return ext == e; });
  };
  switch (kind) {
    case DownloadedFileKind::image: return "Ảnh";
    case DownloadedFileKind::video: return "Video";
    case DownloadedFileKind::audio: return "Ghi âm";
    case DownloadedFileKind::file:
      if (among({"mp4", "mov", "mkv", "webm"})) return "Video";
      if (among({"jpg", "jpeg", "png", "gif", "webp", "heic"})) return "Ảnh";
      if (among({"mp3", "m4a", "aac", "wav", "ogg"})) return "Ghi âm";
      return "Tệp";
  }
  return "Tệp";
}

// The picture's thumbnail for pictures, else (or when it cannot be decoded) a type badge.
Gtk::Widget* buildPreview(const DownloadedFileEntry& entry) {
  std::string path = entry.thumbPath;
  if (path.empty() && entry.kind == DownloadedFileKind::image) path = entry.localPath;
  if (!path.empty()) {
    try {
      auto pixbuf = Gdk::Pixbuf::create_from_file(path, kPreviewSize, kPreviewSize, true);
      auto* image = Gtk::make_managed<Gtk::Image>(pixbuf);
      image->set_size_request(kPreviewSize, kPreviewSize);
      return image;
    } catch (const Glib::Error&) {
      // Not a picture that can be shown: the badge stands in.
    }
  }
  auto* badge = makeIcon(glyph::attachment, 22, "qv-fg-muted");
  badge->set_size_request(kPreviewSize, kPreviewSize);
  return badge;
}

void openQuietly(const std::string& path) {
  core::openPathExternally(path, [](const std::string&) {});
}

}  // namespace

std::string downloadedFileTitle(const DownloadedFileEntry& entry) {
  const std::string name = core::trimmedText(entry.name);
  if (!name.empty()) return name;
  const std::string ext = extensionOf(entry.localPath);
  const std::string word = translateText(kindWord(entry.kind, ext));
  return ext.empty() ? word : word + " ." + ext;
}

DownloadedFileRow::DownloadedFileRow(DownloadedFileEntry entry, std::function<void()> onDelete)
    : HoverRegion(downloadedFileTitle(entry), AccessibleRole::pushButton,
                  [path = entry.localPath] {
                    if (!path.empty()) core::openFileExternally(path, [](const std::string&) {});
                  }),
      entry_(std::move(entry)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(14);
  row->set_margin_end(12);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  row->pack_start(*buildPreview(entry_), false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = makeText(downloadedFileTitle(entry_), 13.5);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*title, false, false);
  std::string detail = entry_.sizeText;
  if (!entry_.conversationTitle.empty()) detail += " · " + entry_.conversationTitle;
  auto* subtitle = makeText(detail, 12, 400, "qv-fg-muted");
  subtitle->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*subtitle, false, false);
  if (entry_.pinned) texts->pack_start(*makeText(translateText("Đã lưu vĩnh viễn"), 12, 500, "qv-fg-accent"), false, false);
  row->pack_start(*texts, true, true);

  actions_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  actions_->set_valign(Gtk::ALIGN_CENTER);
  auto* reveal = makeIconButton(glyph::folderOpen, 18, translateText("Hiện trong thư mục"));
  reveal->signal_clicked().connect([path = entry_.localPath] {
    if (!path.empty()) openQuietly(std::filesystem::path(path).parent_path().string());
  });
  actions_->pack_start(*reveal, false, false);
  if (!entry_.pinned && entry_.deletable) {
    delete_ = makeIconButton(glyph::trash, 18, translateText("Xoá khỏi máy (tải lại khi cần)"));
    setColourClass(*delete_, "qv-fg-danger");
    delete_->signal_clicked().connect([onDelete = std::move(onDelete)] {
      if (onDelete) onDelete();
    });
    actions_->pack_start(*delete_, false, false);
  }
  row->pack_end(*actions_, false, false);
  add(*row);
  // Hidden by fading, so the row keeps its height and nothing below it moves under the pointer.
  auto showActions = [this](bool on) {
    actions_->set_opacity(on ? 1 : 0);
    actions_->set_sensitive(on);
  };
  showActions(false);
  setOnHoverChanged(showActions);
}

}  // namespace qv::ui
