// One AI answer read whole, to approve, reject or correct it: the customer's question, the answer,
// the tools called, the knowledge used and the staff's correction.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ai/platform/shared/ai_shared_review_detail.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::ai {

// The meta line: channel · role · provider model · tokens " token · " state.
std::string reviewDetailMetaLine(const Json& item);
// The calls to show: tool_trace_full, else tool_trace (maps only).
std::vector<Json> reviewDetailCalls(const Json& item);
// "name  ·  <ms> ms", and "  ·  LỖI <error>" for a failed call.
std::string reviewCallLine(const Json& call);
// An argument or result as text: a map's entries as "key: value" lines, a list's items joined by ", ".
std::string reviewCallValueText(const Json& value);
// The sources' texts (a map's title, else its name) joined by " · "; "" without sources.
std::string reviewSourcesText(const Json& item);
// "review_feedback"'s parameters: the choice as "review_action", the correction (trimmed) only for "correct", the note only when
// it is more than blanks.
Json reviewFeedbackParams(const std::string& logId, const std::string& action, const std::string& correction,
                          const std::string& note);

class AiReviewDetailDialog : public ui::AnswerDialog<bool> {
 public:
  AiReviewDetailDialog(Gtk::Window* parent, Scope& scope, std::string logId, Done done);
  ~AiReviewDetailDialog() override;
  // Sends "approve", "correct" or "reject"; a blank correction is refused here.
  void sendFeedback(const std::string& action);
  bool correcting() const { return correcting_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<Json>& item() const { return item_; }
  Gtk::TextView& correctionField() { return correction_; }
  Gtk::Entry& noteField() { return note_; }

 protected:
  void dismiss() override { finish(changed_); }

 private:
  void redraw();
  Gtk::Widget* content();
  Gtk::Widget* actions();

  Scope& scope_;
  AiReviewDetail detail_;
  std::optional<Json> item_;
  std::optional<std::string> error_;
  bool busy_ = false;
  bool changed_ = false;
  bool correcting_ = false;
  Gtk::TextView correction_;
  Gtk::Entry note_;
  Gtk::Box frame_;
  Gtk::Box* body_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialog over context's window for the answer logId; done gets whether a review was saved.
AiReviewDetailDialog* showAiReviewDetail(Gtk::Widget& context, Scope& scope, std::string logId,
                                         std::function<void(bool changed)> done);

}  // namespace qv::ai
