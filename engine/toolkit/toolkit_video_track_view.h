// Draws the newest frame of a texture of the engine's texture registry (a call's remote camera):
// cut to fill the view (cover) or whole inside it (contain), optionally mirrored, on the view's
// background while no frame has come. Each frame it paints counts as shown.
#pragma once

#include <gtkmm/drawingarea.h>
#include <sigc++/signal.h>

#include <cstdint>

namespace qv {

class VideoTrackView : public Gtk::DrawingArea {
 public:
  enum class Fit { cover, contain };

  VideoTrackView();
  ~VideoTrackView() override;
  VideoTrackView(const VideoTrackView&) = delete;
  VideoTrackView& operator=(const VideoTrackView&) = delete;

  // 0 shows nothing.
  void setTexture(int64_t textureId);
  int64_t texture() const { return texture_; }
  void setFit(Fit fit);
  void setMirrored(bool mirrored);

  // Frames painted since the texture was set, and the signal of each (its serial).
  uint64_t framesShown() const { return framesShown_; }
  sigc::signal<void(uint64_t)>& signalFrameShown() { return frameShown_; }
  // The size of the newest frame painted, 0 x 0 before any.
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  static void onFrame(int64_t textureId, void* self);

  int64_t texture_ = 0;
  unsigned listener_ = 0;
  Fit fit_ = Fit::cover;
  bool mirrored_ = false;
  uint64_t lastSerial_ = 0;
  uint64_t framesShown_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  sigc::signal<void(uint64_t)> frameShown_;
};

}  // namespace qv
