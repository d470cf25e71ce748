/*
 * Shows one AI answer in a modal dialog and sends the reviewer's verdict on it. The constructor
 * draws a spinner, then loads the answer; when the load reports back, redraw() builds the content
 * and the buttons anew from the item, the error and the busy and correcting flags. A button either
 * opens the correction field or goes through sendFeedback(), which closes the dialog on success
 * and shows the error in place on failure. The free functions turn the answer's JSON into display
 * text and request parameters without touching the dialog.
 */
#include "app/ai/assist/review/review_detail_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <utility>

#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/pieces/pieces_review_row.h"
#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 560;
constexpr int kLineHeight = 20;
constexpr int kWindowMargin = 12;

// A small, semi-bold, spaced and muted caption over a section.
Gtk::Label* caption(const std::string& text) {
  // The text is translated here, so callers pass the untranslated caption.
  auto* label = ui::makeText(translateText(text), 10.5, 600, "qv-fg-muted");
  ui::setFont(*label, 10.5, 600, nullptr, 0.8);
  label->set_xalign(0);
  label->set_margin_top(12);
  label->set_margin_bottom(4);
  return label;
}

// Wrapping may break inside a word, which keeps a long unbroken string from widening the dialog.
Gtk::Label* selectableText(const std::string& text) {
  auto* label = ui::makeText(text, 13.5, 400, "qv-fg-text");
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_selectable(true);
  label->set_xalign(0);
  return label;
}

// One tool call: its line (red when it failed), then its arguments and result, small and grey.
class CallBox : public ui::PaintedBox {
 public:
  explicit CallBox(const Json& call)
      : ui::PaintedBox(
            Gtk::ORIENTATION_VERTICAL, 3, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 6); },
            ui::Padding{10, 6, 10, 6}) {
    // A call counts as failed only when "success" is present and false; a missing or null value is
    // shown as a normal call. reviewCallLine() makes the same test, so the red colour and the
    // error text go together.
    const bool failed = call.value("success", Json()) == Json(false);
    auto* line = failed ? ui::makeColouredText(reviewCallLine(call), 12.5, 500, ui::aiColour::failing, false)
                        : ui::makeText(reviewCallLine(call), 12.5, 500, "qv-fg-text");
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->set_name(failed ? "call-failed" : "call");
    content().pack_start(*line, false, false);
    for (const char* key : {"args", "result"}) {
      const auto it = call.find(key);
      // Arguments or a result that are missing or null leave no empty line behind.
      if (it == call.end() || it->is_null()) continue;
      auto* text = ui::makeWrappedText(reviewCallValueText(*it), 11.5, 400, "qv-fg-muted", 6);
      text->set_xalign(0);
      content().pack_start(*text, false, false);
    }
  }
};

}  // namespace

// Empty parts keep their separators: with the channel "Web" and no role the line starts "Web ·  ·
// ". Missing or null tokens are written as 0.
std::string reviewDetailMetaLine(const Json& item) {
  const Json tokens = item.value("tokens_used", Json());
  const std::string role = memberText(item, "agent_role");
  return memberText(item, "channel_name") + " · " + (role.empty() ? "" : AgentRoleTemplates::label(role)) + " · " +
         memberText(item, "provider_name") + " " + memberText(item, "model_name") + " · " +
         (tokens.is_null() ? "0" : jsonTextForm(tokens)) + " token · " +
         ReviewStatusLabels::label(memberText(item, "review_status"));
}

// The short trace is used whenever the full one yields no maps, whether it is missing or empty.
std::vector<Json> reviewDetailCalls(const Json& item) {
  std::vector<Json> calls = memberMaps(item, "tool_trace_full");
  return calls.empty() ? memberMaps(item, "tool_trace") : calls;
}

// The call must be an object. Example: name "search", duration_ms 120, success false and error
// "timeout" give "search  ·  120 ms  ·  LỖI timeout"; without a duration the time reads 0 ms.
std::string reviewCallLine(const Json& call) {
  const Json ms = call.value("duration_ms", Json());
  std::string line = memberText(call, "name") + "  ·  " + (ms.is_null() ? "0" : jsonTextForm(ms)) + " ms";
  if (call.value("success", Json()) == Json(false)) line += "  ·  LỖI " + memberText(call, "error");
  return line;
}

// Nested values are flattened by recursion without indentation: {"a": {"b": 1, "c": 2}} becomes
// "a: b: 1" and, on the next line, "c: 2". An empty object or array gives an empty string.
std::string reviewCallValueText(const Json& value) {
  if (value.is_object()) {
    std::string lines;
    for (const auto& [key, member] : value.items()) {
      lines += (lines.empty() ? "" : "\n") + key + ": " + reviewCallValueText(member);
    }
    return lines;
  }
  if (value.is_array()) {
    std::string joined;
    for (const Json& member : value) joined += (joined.empty() ? "" : ", ") + reviewCallValueText(member);
    return joined;
  }
  return jsonTextForm(value);
}

// Example: a source with an empty title and the name "Guide", followed by one titled "Price",
// gives "Guide · Price".
std::string reviewSourcesText(const Json& item) {
  const Json sources = item.value("rag_sources", Json());
  if (!sources.is_array() || sources.empty()) return "";
  std::string joined;
  // A flag, not a test for an empty result, decides on the separator, so a first source without
  // any text still gets one after it.
  bool first = true;
  for (const Json& source : sources) {
    std::string text;
    if (source.is_object()) {
      text = memberText(source, "title");
      if (text.empty()) text = memberText(source, "name");
    } else {
      text = jsonTextForm(source);
    }
    joined += (first ? "" : " · ") + text;
    first = false;
  }
  return joined;
}

Json reviewFeedbackParams(const std::string& logId, const std::string& action, const std::string& correction,
                          const std::string& note) {
  // The body's "action" names the module's action, so the review's own travels beside it.
  Json params{{"log_id", logId}, {"review_action", action}};
  // A correction left in the field is not sent along with an approval or a rejection. Blank
  // corrections are not filtered here; sendFeedback() stops them earlier.
  if (action == "correct") params["correction"] = core::trimmedText(correction);
  if (const std::string trimmed = core::trimmedText(note); !trimmed.empty()) params["note"] = trimmed;
  return params;
}

// The order matters: redraw() fills body_, so body_ has to exist before the first redraw() and
// before the load, whose callback redraws as well. The first drawing has neither item nor error
// and therefore shows the spinner.
AiReviewDetailDialog::AiReviewDetailDialog(Gtk::Window* parent, Scope& scope, std::string logId, Done done)
    : ui::AnswerDialog<bool>(std::move(done), false),
      scope_(scope),
      detail_(Json(logId)),
      frame_(Gtk::ORIENTATION_VERTICAL, 0) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Câu trả lời của AI");
  setAccessible(*this, title, AccessibleRole::dialog);
  // Narrow windows get a narrower dialog, kept inside them.
  const int width = parent ? std::min(kWidth, parent->get_width() - 2 * kWindowMargin) : kWidth;
  // Example: a parent of 600 by 500 gives 576 by 476, the margin being taken off on both sides.
  // Without a parent the full 680 by 560 is used.
  const int height = parent ? std::min(kHeight, parent->get_height() - 2 * kWindowMargin) : kHeight;
  set_default_size(width, height);
  frame_.set_size_request(width, height);
  frame_.pack_start(*ui::buildDialogHeader(ui::glyph::aiReview, title, std::nullopt, [this] { dismiss(); }).band,
                    false, false);
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  frame_.pack_start(*body_, true, true);
  add(frame_);
  correction_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  correction_.set_left_margin(8);
  correction_.set_top_margin(6);
  correction_.set_right_margin(8);
  correction_.set_bottom_margin(6);
  note_.set_placeholder_text(translateText("Ghi chú cho người khác (tuỳ chọn)"));
  redraw();
  show_all();
  // The note field would take the focus and scroll the answer's head out of sight.
  unset_focus();
  std::weak_ptr<bool> alive = alive_;
  detail_.load(scope_, [this, alive] {
    // The load may answer after the dialog is gone. The weak pointer can no longer be locked then,
    // and the callback must return before it touches any member.
    if (!alive.lock()) return;
    item_ = detail_.detail();
    error_ = detail_.error();
    // The field is filled even though it is not shown yet, so that opening it later starts from
    // this text.
    correction_.get_buffer()->set_text(detail_.correction());
    redraw();
  });
}

AiReviewDetailDialog::~AiReviewDetailDialog() { *alive_ = false; answerIfUnfinished(); }

// Call this after every change to item_, error_, busy_ or correcting_, as the widgets read them
// only while being built. The typed correction and note survive, because those two fields are
// members and not part of the discarded widgets. The final show_all() is needed since new widgets
// start hidden.
void AiReviewDetailDialog::redraw() {
  for (Gtk::Widget* child : body_->get_children()) body_->remove(*child);
  body_->pack_start(*content(), true, true);
  body_->pack_start(*actions(), false, false);
  body_->show_all();
}

Gtk::Widget* AiReviewDetailDialog::content() {
  // Without an item the error fills the whole area. Once an item is there, an error appears below
  // the note instead, so a failed save does not hide the answer.
  if (!item_) {
    if (error_) {
      auto* failure = ui::makeColouredText(*error_, 13.5, 400, ui::aiColour::failing, false);
      failure->set_line_wrap(true);
      failure->set_valign(Gtk::ALIGN_CENTER);
      failure->set_halign(Gtk::ALIGN_CENTER);
      return failure;
    }
    return ui::buildCentredSpinner();
  }
  const Json& item = *item_;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->set_margin_top(12);
  column->set_margin_bottom(12);
  auto* meta = ui::makeText(reviewDetailMetaLine(item), 12, 400, "qv-fg-muted");
  meta->set_xalign(0);
  meta->set_line_wrap(true);
  column->pack_start(*meta, false, false);
  column->pack_start(*caption("KHÁCH HỎI"), false, false);
  column->pack_start(*selectableText(memberText(item, "user_query")), false, false);
  column->pack_start(*caption("AI TRẢ LỜI"), false, false);
  auto* answerBox = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; },
      ui::Padding{12, 8, 12, 8});
  answerBox->content().pack_start(*Gtk::make_managed<ui::RichHtmlView>(aiMarkdownToHtml(memberText(item, "ai_response"))),
                                  false, false);
  column->pack_start(*answerBox, false, false);
  if (const std::vector<Json> calls = reviewDetailCalls(item); !calls.empty()) {
    column->pack_start(*caption("CÔNG CỤ ĐÃ GỌI"), false, false);
    for (const Json& call : calls) {
      auto* box = Gtk::make_managed<CallBox>(call);
      box->set_margin_bottom(6);
      column->pack_start(*box, false, false);
    }
  }
  // The list itself is tested, not the joined text, so sources without a title or name still bring
  // up the line. The array test is needed too, because a plain string or number does not count as
  // empty.
  if (const std::string sources = reviewSourcesText(item); !item.value("rag_sources", Json()).empty() &&
                                                           item.value("rag_sources", Json()).is_array()) {
    auto* line = ui::makeText(translateText("NGUỒN TRI THỨC: {join}", {{"join", sources}}), 12, 400, "qv-fg-muted");
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->set_margin_top(10);
    column->pack_start(*line, false, false);
  }
  // The stored correction gives way to the edit field: the two never show together.
  if (const std::string stored = memberText(item, "staff_correction"); !stored.empty() && !correcting_) {
    column->pack_start(*caption("BẢN SỬA CỦA NHÂN VIÊN"), false, false);
    column->pack_start(*selectableText(stored), false, false);
  }
  if (correcting_) {
    auto* label = Gtk::make_managed<ui::FieldLabel>(translateText("Câu trả lời đúng (AI sẽ học theo)"));
    label->set_margin_top(12);
    column->pack_start(*label, false, false);
    auto* field = Gtk::make_managed<Gtk::ScrolledWindow>();
    field->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The field grows with its text from 4 lines (80 pixels) to 10 lines (200 pixels) and scrolls
    // beyond that.
    field->set_min_content_height(4 * kLineHeight);
    field->set_max_content_height(10 * kLineHeight);
    field->set_propagate_natural_height(true);
    field->set_shadow_type(Gtk::SHADOW_IN);
    // A widget can have only one parent, so the member field has to leave its former container
    // before it goes into the new one. The note below is moved in the same way.
    if (correction_.get_parent()) correction_.get_parent()->remove(correction_);
    field->add(correction_);
    column->pack_start(*field, false, false);
  }
  if (note_.get_parent()) note_.get_parent()->remove(note_);
  note_.set_margin_top(12);
  column->pack_start(note_, false, false);
  if (error_) {
    auto* failure = ui::makeColouredText(*error_, 12.5, 400, ui::aiColour::failing, false);
    failure->set_xalign(0);
    failure->set_line_wrap(true);
    failure->set_margin_top(8);
    failure->set_name("review-error");
    column->pack_start(*failure, false, false);
  }
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->add(*column);
  return scroll;
}

Gtk::Widget* AiReviewDetailDialog::actions() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_start(20);
  row->set_margin_end(20);
  row->set_margin_top(10);
  row->set_margin_bottom(16);
  auto* close = Gtk::make_managed<Gtk::Button>(translateText("Đóng"));
  close->set_relief(Gtk::RELIEF_NONE);
  close->signal_clicked().connect([this] { dismiss(); });
  row->pack_start(*close, false, false);
  // Before the answer has loaded there is nothing to judge, so closing is the only choice offered.
  if (!item_) return row;
  ui::keepDialogButtonHeight(*close);
  // Buttons are packed from the end, so the first one added stands rightmost: approve at the edge,
  // then save or edit, then reject. Their sensitivity is fixed at build time, which is why a
  // change of busy_ needs a redraw().
  auto add = [&](Gtk::Button* button, const std::string& action) {
    ui::keepDialogButtonHeight(*button);
    button->set_sensitive(!busy_);
    button->signal_clicked().connect([this, action] {
      if (action == "edit") {
        correcting_ = true;
        redraw();
        // The focus can only be taken after redraw() has put the field into the window.
        correction_.grab_focus();
      } else {
        sendFeedback(action);
      }
    });
    row->pack_end(*button, false, false);
  };
  auto* approve = Gtk::make_managed<Gtk::Button>(translateText("Duyệt"));
  approve->get_style_context()->add_class("qv-filled");
  approve->get_style_context()->add_class("qv-success");
  add(approve, "approve");
  if (correcting_) {
    auto* save = Gtk::make_managed<Gtk::Button>(translateText("Lưu bản sửa"));
    save->get_style_context()->add_class("qv-filled");
    add(save, "correct");
  } else {
    add(Gtk::make_managed<Gtk::Button>(translateText("Sửa lại")), "edit");
  }
  auto* reject = Gtk::make_managed<Gtk::Button>();
  reject->add(*ui::makeColouredText(translateText("Từ chối"), 13.5, 500, ui::aiColour::failing, false));
  // The button holds a coloured label as its child instead of a label of its own, so its
  // accessible name is given explicitly.
  setAccessible(*reject, translateText("Từ chối"), AccessibleRole::pushButton);
  add(reject, "reject");
  return row;
}

void AiReviewDetailDialog::sendFeedback(const std::string& action) {
  // One request at a time, and none before the answer has loaded: the reply handler writes into
  // item_ and relies on it being set.
  if (busy_ || !item_) return;
  const std::string correction = correction_.get_buffer()->get_text();
  if (action == "correct" && core::trimmedText(correction).empty()) {
    error_ = translateText("Nhập câu trả lời đúng");
    redraw();
    return;
  }
  // Set before redraw() so that the buttons are drawn disabled while the request runs; an earlier
  // error disappears at the same time.
  busy_ = true;
  error_.reset();
  redraw();
  std::weak_ptr<bool> alive = alive_;
  callAssistFor(scope_, "review_feedback",
                reviewFeedbackParams(jsonTextForm(detail_.logId()), action, correction, note_.get_text()),
                [this, alive](server::Outcome outcome) {
                  // A reply that comes after the dialog has been closed or destroyed is dropped.
                  if (!alive.lock() || finished()) return;
                  // On failure the dialog stays open with correcting_ and the typed texts
                  // unchanged, so the reviewer can try again.
                  busy_ = false;
                  if (!outcome.ok()) {
                    error_ = server::errorText(*outcome.failure);
                    redraw();
                    return;
                  }
                  const Json& answer = outcome.value;
                  const auto data = answer.is_object() ? answer.find("data") : answer.end();
                  // The fields to merge come from the reply's "data" object if it has one, else
                  // from the reply itself. A reply of {"data": {"review_status": "approved"}}
                  // replaces just that field and leaves the rest of item_ as loaded. A reply that
                  // is not an object merges nothing but still counts as saved.
                  const Json merged = data != answer.end() && data->is_object() ? *data : answer;
                  if (merged.is_object()) {
                    for (const auto& [key, value] : merged.items()) (*item_)[key] = value;
                  }
                  changed_ = true;
                  correcting_ = false;
                  finish(true);
                });
}

AiReviewDetailDialog* showAiReviewDetail(Gtk::Widget& context, Scope& scope, std::string logId,
                                         std::function<void(bool changed)> done) {
  // If the topmost widget is not a window, the cast gives null and the dialog opens at its full
  // size without a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new AiReviewDetailDialog(parent, scope, std::move(logId), std::move(done));
}

}  // namespace qv::ai
