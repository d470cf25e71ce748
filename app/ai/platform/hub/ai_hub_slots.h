// The hub's sections that later screens fill: the review of AI answers ("review"), the scheduled
// AI reports ("reports") and the AI writer ("write"), each built fresh when its section opens.
#pragma once

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildAiReviewList();
Gtk::Widget* buildAiReportSchedules();
// bootstrap: the AI bootstrap map.
Gtk::Widget* buildAiWriterPage(const Json& bootstrap);

}  // namespace qv::ai
