// The card of a recorded call's minutes in a conversation: the minutes glyph, "Biên bản cuộc gọi"
// with the call's start, its length and speakers, a preview of the minutes (or why they are
// missing), a status chip, the message time and "Xem lại". A tap opens the recording's minutes.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "app/chat/cards/cards_call_summary_rules.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::cards {

// Opens the minutes of a recording over context. Supplied by the calls section; without one the
// card shows no "Xem lại" and takes no taps.
using CallRecordingOpener = std::function<void(Gtk::Widget& context, const std::string& recordingId)>;
extern const StateHolder<std::shared_ptr<const CallRecordingOpener>> callRecordingOpenerProvider;

class CallSummaryCard : public Gtk::Box {
 public:
  CallSummaryCard(const store::MessageRow& message, const CardMap& card,
                  std::shared_ptr<const CallRecordingOpener> opener);
  const CallSummary& summary() const { return summary_; }
  // Whether a tap opens the minutes: there is a recording, and something to open it with.
  bool tappable() const { return !summary_.recordingId.empty() && opener_ && *opener_; }

 private:
  CallSummary summary_;
  std::shared_ptr<const CallRecordingOpener> opener_;
};

}  // namespace qv::cards
