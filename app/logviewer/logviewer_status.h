// The connection status card and the four sync status tiles at the top of the log viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::logviewer {

// "vừa xong" under 60 s, then "{inMinutes} phút trước", "{inHours} giờ trước" up to 23 h, else
// "{inDays} ngày trước".
std::string syncAgeText(std::int64_t thenMs, std::int64_t nowMs);

// What the card's buttons reach besides the worker's resume request.
struct ConnectionCardActions {
  std::function<void(Gtk::Widget& context)> resync;     // "Đồng bộ lại": the manual sync dialog
  std::function<void(Gtk::Widget& context)> resendAll;  // "Gửi lại tất cả": queue the failed messages
};

// A button whose action is not given is left out.
class ConnectionStatusCard : public View {
 public:
  explicit ConnectionStatusCard(ConnectionCardActions actions = {});

 protected:
  Gtk::Widget* build() override;

 private:
  ConnectionCardActions actions_;
};

// "Kết nối", "Tin chờ gửi", "Thao tác chờ báo", "Đồng bộ": one row from 520 px, else two by two.
class SyncStatusTiles : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::logviewer
