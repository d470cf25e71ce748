// The minutes of one recorded call in a modal dialog over the window, 24 px from its edges: the
// header with the start and length of the call and its actions, then a ring while it loads, why
// nothing can be shown, or the minutes and transcript.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/calls/recordings/recordings_detail.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Box;
class Window;
}

namespace qv::calls {

class RecordingBody;

inline constexpr int kRecordingDialogMargin = 24;

// The content box for a window of width x height: 48 px less, within 360 ... 1040 by 360 ... 760.
struct RecordingDialogSize {
  int width = 0;
  int height = 0;
};
RecordingDialogSize recordingDialogSize(int windowWidth, int windowHeight);

class CallRecordingDialog : public View {
 public:
  // close ends the dialog; farewell (when not empty) is shown over opener afterwards.
  CallRecordingDialog(std::string recordingId, Gtk::Widget& opener,
                      std::function<void(const std::string& farewell)> close);
  ~CallRecordingDialog() override;

  const std::string& recordingId() const { return recordingId_; }
  RecordingDetail* detail() const { return detail_.get(); }
  RecordingBody* body() const { return body_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(const Json* recording, bool busy, bool narrow);
  void fillActions(Gtk::Box& actions, const Json& recording, bool busy);
  void copyMinutes();

  std::string recordingId_;
  Gtk::Widget* opener_;
  WidgetGuard openerGuard_;
  std::function<void(const std::string&)> close_;
  std::shared_ptr<RecordingDetail> detail_;
  RecordingBody* body_ = nullptr;
};

// Opens the dialog over context's window, in context's theme; the window, or nullptr without an
// account around context.
Gtk::Window* showCallRecordingDialog(Gtk::Widget& context, const std::string& recordingId);

}  // namespace qv::calls
