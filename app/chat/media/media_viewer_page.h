// One page of the media viewer: a picture's original (its thumbnail under a spinner until it
// comes, a failure column with retry) zoomable and pannable, or a video's thumbnail with a play
// button that fetches the original and opens it with the desktop's application.
#pragma once

#include <memory>
#include <string>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class MediaStore;

// The width an original is decoded at for the screen: its width times the device pixel ratio.
int originalDecodeWidth(const Gtk::Widget& onScreen);

class MediaViewerPage : public View {
 public:
  explicit MediaViewerPage(store::AttachmentRow attachment);
  ~MediaViewerPage() override;

  const store::AttachmentRow& attachment() const { return attachment_; }
  bool showsOriginal() const { return static_cast<bool>(original_); }
  bool failed() const { return failed_; }
  bool busy() const { return busy_; }
  int retries() const { return retry_; }
  // Loads the original anew.
  void retry();
  // Fetches the video's original and opens it.
  void play();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildVideo(const store::AttachmentRow& live);
  Gtk::Widget* buildPicture(const store::AttachmentRow& live);
  Gtk::Widget* thumbnailView(const store::AttachmentRow& live, double maxWidth, double maxHeight);
  void loadOriginal();

  store::AttachmentRow attachment_;
  int retry_ = 0;
  bool busy_ = false;
  int loadingRetry_ = -1;  // the retry count whose load runs or ran
  bool failed_ = false;
  ImageCache::Image original_;
  std::shared_ptr<MediaStore> store_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
