#include "app/calls/room/screens/calls_video.h"

#include <gtk/gtk.h>

namespace qv::calls {

VideoTrackView* makeCallVideo(int64_t track, VideoTrackView::Fit fit, bool mirrored) {
  auto* video = Gtk::make_managed<VideoTrackView>();
  gtk_widget_set_has_window(GTK_WIDGET(video->gobj()), FALSE);
  video->setFit(fit);
  video->setMirrored(mirrored);
  video->setTexture(track);
  return video;
}

}  // namespace qv::calls
