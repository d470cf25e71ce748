/*
 * Creates the video widgets for calls and, for rounded ones, clips the base class's drawing to the
 * corner radius.
 */
#include "app/calls/room/screens/calls_video.h"

#include <gtk/gtk.h>

#include "app/ui_kit/ui_kit_paint.h"

namespace qv::calls {

bool RoundedCallVideo::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_);
  cr->clip();
  const bool drawn = VideoTrackView::on_draw(cr);
  cr->restore();
  return drawn;
}

VideoTrackView* makeCallVideo(int64_t track, VideoTrackView::Fit fit, bool mirrored, double radius) {
  VideoTrackView* video = radius > 0 ? Gtk::make_managed<RoundedCallVideo>(radius) : Gtk::make_managed<VideoTrackView>();
  // GTK reads this flag when the widget is realized, so it is set before the caller gives the view
  // a parent.
  gtk_widget_set_has_window(GTK_WIDGET(video->gobj()), FALSE);
  video->setFit(fit);
  video->setMirrored(mirrored);
  video->setTexture(track);
  return video;
}

}  // namespace qv::calls
