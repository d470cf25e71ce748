#include "engine/toolkit/toolkit_video_track_view.h"

#include <quorvel/engine_textures.h>

#include <algorithm>

namespace qv {

VideoTrackView::VideoTrackView() { set_name("video-track-view"); }

// Only the listener goes: the widget may be half destroyed here, with nothing left to draw.
VideoTrackView::~VideoTrackView() {
  if (listener_ != 0) qv_texture_registry_remove_listener(listener_);
}

void VideoTrackView::setTexture(int64_t textureId) {
  if (textureId == texture_) return;
  if (listener_ != 0) qv_texture_registry_remove_listener(listener_);
  listener_ = 0;
  texture_ = textureId;
  lastSerial_ = 0;
  framesShown_ = 0;
  frameWidth_ = frameHeight_ = 0;
  if (texture_ != 0) listener_ = qv_texture_registry_add_listener(texture_, &VideoTrackView::onFrame, this);
  queue_draw();
}

void VideoTrackView::setFit(Fit fit) {
  if (fit_ == fit) return;
  fit_ = fit;
  queue_draw();
}

void VideoTrackView::setMirrored(bool mirrored) {
  if (mirrored_ == mirrored) return;
  mirrored_ = mirrored;
  queue_draw();
}

void VideoTrackView::onFrame(int64_t, void* self) { static_cast<VideoTrackView*>(self)->queue_draw(); }

bool VideoTrackView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const QvTextureFrame* frame = texture_ != 0 ? qv_texture_registry_acquire(texture_) : nullptr;
  if (frame == nullptr) return false;  // the background the style gives
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // The frame's pixels are borrowed for this paint only: the surface goes before the frame does.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(frame->pixels),
                                                                 CAIRO_FORMAT_RGB24, frame->width, frame->height,
                                                                 frame->stride);
  const double scaleX = width / frame->width;
  const double scaleY = height / frame->height;
  const double scale = fit_ == Fit::cover ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
  cairo_t* c = cr->cobj();
  cairo_save(c);
  cairo_rectangle(c, 0, 0, width, height);
  cairo_clip(c);
  cairo_translate(c, width / 2, height / 2);
  cairo_scale(c, mirrored_ ? -scale : scale, scale);
  cairo_translate(c, -frame->width / 2.0, -frame->height / 2.0);
  cairo_set_source_surface(c, surface, 0, 0);
  // Bilinear: a finer filter costs several times as much for a picture that moves.
  cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
  cairo_paint(c);
  cairo_restore(c);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  const uint64_t serial = frame->serial;
  frameWidth_ = frame->width;
  frameHeight_ = frame->height;
  qv_texture_frame_unref(frame);
  if (serial != lastSerial_) {
    lastSerial_ = serial;
    ++framesShown_;
    frameShown_.emit(serial);
  }
  return true;
}

}  // namespace qv
