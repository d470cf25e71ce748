// Chat works offline: while the realtime connection is down the list says so with the number of
// messages waiting in the outbox, and a click shows the activity log. Failed messages go back into
// the queue with requeueFailedWithNotice (the sync and connection card offers it).
#pragma once

#include <string>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Revealer;
}

namespace qv::chat {

// The outbox rows by state, watched; (0, 0) until the first result and while the query fails.
extern const Holder<store::OutboxCounts> outboxCountsProvider;

// "Đang kết nối lại… vẫn xem và soạn tin được." with nothing waiting, else the number waiting.
std::string offlineBannerText(const store::OutboxCounts& counts);

// Shown only while the connection is known to be down; opens and closes over 200 ms.
class OfflineBanner : public View {
 public:
  bool open() const;

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Revealer* revealer_ = nullptr;
  Gtk::Label* text_ = nullptr;
};

// The activity log and connection view as a dialog over context's window.
void openActivityLog(Gtk::Widget& context);

// Requeues the failed messages, then says how many in context's message bars while it is shown.
void requeueFailedWithNotice(Gtk::Widget& context);

}  // namespace qv::chat
