// The page of one library file in the image viewer: its preview fitted inside the page and
// zoomable, the thumbnail with a white ring over it while the preview comes, or the notice that
// it cannot be shown. 72 px stay free at the sides (the arrows' place), 8 px above and below.
#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "app/documents/files/documents_files_names.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class ZoomPicture;
}

namespace qv::documents {

class DocumentImagePage : public Gtk::Box {
 public:
  static constexpr int kSideMargin = 72;
  static constexpr int kEndMargin = 8;
  // The widest a preview is decoded at; the page shows it fitted, so more would only cost memory.
  static constexpr int kPreviewDecodeWidth = 2560;
  enum class State { loading, picture, failed };

  DocumentImagePage(Scope& scope, const Json& file);
  ~DocumentImagePage() override;

  const LibraryFileKey& key() const { return key_; }
  State state() const { return state_; }
  bool showsThumbnail() const { return static_cast<bool>(thumbnail_); }
  // Whether a point of the page (its own coordinates) lies on what the page shows, rather than on
  // the dark space around it.
  bool showsSomethingAt(int x, int y);

 private:
  void showPreview(const std::string& path);
  void showFailure();
  void showLoading();
  void setContent(Gtk::Widget* content);

  LibraryFileKey key_;
  State state_ = State::loading;
  ImageCache::Image thumbnail_;
  Gtk::Widget* content_ = nullptr;
  ui::ZoomPicture* picture_ = nullptr;
  Gtk::Widget* thumbnailArea_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::documents
