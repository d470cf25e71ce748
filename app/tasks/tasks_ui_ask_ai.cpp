/*
 * Shows a modal dialog that asks the AI about one task or project and lets the user copy the
 * answer, add it to the checklist or post it as a comment. AskAiDialog owns the window and fits it
 * to the parent; AskAiBody holds the state and draws it. Events change a member and call
 * markDirty, and build() then makes the widgets anew from the members, so a widget pointer is good
 * only until the next build. Server replies and the target's callbacks come back later and check
 * alive_ before they touch the body.
 */
#include "app/tasks/tasks_ui_ask_ai.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>
#include <set>

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_ask_ai.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_ui_ask_ai_schedule.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// These sizes are for the content column without its margins; fit() adds the insets on both sides
// when it works out the window's place.
constexpr int kBodyWidth = 720;
constexpr int kBodyHeight = 540;
// A smaller window shrinks the body down to these, keeping this much of the window around it.
constexpr int kMinBodyWidth = 300;
constexpr int kMinBodyHeight = 320;
constexpr int kWindowMarginX = 56;
constexpr int kWindowMarginY = 80;
constexpr int kInsetX = 20;
constexpr int kStackedBelowWidth = 600;
constexpr int kInsetY = 16;
constexpr int kPickerLabelMaxWidth = 170;

// The key is sent with the question and is also compared in this code ("checklist", "comment",
// "ask"), so renaming one means changing those tests too.
struct AskAiMode {
  const char* key;
  char32_t glyph;
  const char* label;  // translated where shown
};

// The first entry is the mode a new dialog starts in, which is why neither list may be empty. The
// lists are static, so the returned reference stays valid.
const std::vector<AskAiMode>& modesFor(bool project) {
  static const std::vector<AskAiMode> task{
      {"summary", ui::glyph::aiSummary, "Tóm tắt"},
      {"checklist", ui::glyph::cardChecklist, "Đề xuất checklist"},
      {"comment", ui::glyph::comment, "Soạn bình luận tiến độ"},
      {"report", ui::glyph::aiReport, "Báo cáo cấp trên"},
      {"ask", ui::glyph::aiQuestion, "Hỏi tự do"},
  };
  static const std::vector<AskAiMode> projectModes{
      {"report", ui::glyph::aiReport, "Báo cáo tiến độ"},
      {"risks", ui::glyph::warning, "Rủi ro & đề xuất"},
      {"plan", ui::glyph::cardClock, "Kế hoạch tuần tới"},
      {"ask", ui::glyph::aiQuestion, "Hỏi tự do"},
  };
  return project ? projectModes : task;
}

std::string titleOf(const AskAiTarget& target) {
  return target.isProject ? translateText("AI về dự án: {name}", {{"name", target.name}})
                          : translateText("Hỏi AI về: {title}", {{"title", target.name}});
}

// The dialog's content. Its state lives here for as long as the dialog is open; a reply that
// comes after it closed finds alive_ false and is dropped.
class AskAiBody : public View {
 public:
  // Members are initialised in the order they are declared, so target_ has to stay declared above
  // mode_, whose first value is read from it.
  AskAiBody(AskAiTarget target, Gtk::Widget& opener, std::function<void()> close)
      : target_(std::move(target)),
        opener_(&opener),
        openerGuard_(opener),
        close_(std::move(close)),
        mode_(modesFor(target_.isProject).front().key) {}
  ~AskAiBody() override { *alive_ = false; }
  // The body's size, at most 720 x 540.
  void limitTo(int width, int height) {
    // An unchanged size returns before the rebuild, so repeated calls during a window resize cost
    // nothing once the limits are reached.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    rebuildNow();
  }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildTitleRow();
  Gtk::Widget* buildModeChips();
  Gtk::Widget* buildQuestionRow(const std::vector<Json>& providers);
  Gtk::Widget* buildAskButton();
  Gtk::Widget* buildAnswerBox();
  Gtk::Widget* buildTickList();
  void fillActions(Gtk::Box& actions);
  void refreshActions();
  void ask();
  void copyAnswer();
  void runAndClose(const std::function<void(AskAiDone)>& operation, std::string message);
  std::vector<std::string> tickedItems() const;
  // An answer without items is shown as formatted text even in checklist mode, so there is always
  // something to read.
  bool showsTickList() const { return !answer_.content.empty() && mode_ == "checklist" && !answer_.items.empty(); }
  const char* idKey() const { return target_.isProject ? "project_id" : "task_id"; }
  std::string subjectWord() const { return translateText(target_.isProject ? "dự án" : "công việc"); }

  AskAiTarget target_;
  Gtk::Widget* opener_;
  WidgetGuard openerGuard_;
  std::function<void()> close_;
  // Callbacks hold their own copy of the pointer, so the flag can still be read after the body is
  // destroyed; a plain bool member could not.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string mode_;
  std::string providerId_;
  // busy_ covers a question on its way to the AI, applying_ an answer being added or posted. They
  // are separate, so each blocks only its own kind of second request.
  bool busy_ = false;
  bool applying_ = false;
  std::optional<std::string> error_;
  AskAiAnswer answer_;
  // Holds positions in answer_.items, not texts, so two items with the same wording are ticked
  // separately. The positions mean nothing for another answer and are refilled whenever one
  // arrives.
  std::set<std::size_t> ticked_;
  // Points at the row of the latest build and is null until the first one; refreshActions()
  // refills that row without a full rebuild.
  Gtk::Box* actions_ = nullptr;
  ui::NoteField* question_ = nullptr;
  int width_ = kBodyWidth;
  int height_ = kBodyHeight;
};

Gtk::Widget* AskAiBody::build() {
  const ai::AiMapLoad bootstrap = watch(ai::aiAssistBootstrapProvider);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_size_request(width_, height_);
  column->set_margin_start(kInsetX);
  column->set_margin_end(kInsetX);
  column->set_margin_top(kInsetY);
  column->set_margin_bottom(kInsetY);
  column->pack_start(*buildTitleRow(), false, false);
  column->pack_start(*buildModeChips(), false, false);
  column->pack_start(*buildQuestionRow(aiProviderEntries(bootstrap.value)), false, false);
  // The error sits above the answer and does not replace it: a failed request leaves answer_ as it
  // was, so an earlier answer can still be read and used.
  if (error_) {
    auto* error = ui::makeText(*error_, 12.5, 400, "qv-fg-danger");
    error->set_xalign(0);
    error->set_line_wrap(true);
    column->pack_start(*error, false, false);
  }
  column->pack_start(*buildAnswerBox(), true, true);
  if (answer_.providerLine) {
    auto* line = ui::makeText(*answer_.providerLine, 11, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    column->pack_start(*line, false, false);
  }
  actions_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions_->set_halign(Gtk::ALIGN_END);
  fillActions(*actions_);
  column->pack_start(*actions_, false, false);
  return column;
}

Gtk::Widget* AskAiBody::buildTitleRow() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->pack_start(*ui::makeIcon(target_.isProject ? ui::glyph::cardProject : ui::glyph::tasks, 20, "qv-fg-accent"),
                  false, false);
  auto* heading = ui::makeText(titleOf(target_), 16, 500, "qv-fg-text", true);
  heading->set_xalign(0);
  row->pack_start(*heading, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  ui::setColourClass(*close, "qv-fg-muted");
  close->signal_clicked().connect([this] { close_(); });
  row->pack_end(*close, false, false);
  return row;
}

Gtk::Widget* AskAiBody::buildModeChips() {
  auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
  for (const AskAiMode& mode : modesFor(target_.isProject)) {
    const std::string key = mode.key;
    chips->add(*Gtk::make_managed<ui::FilterToggleChip>(
        translateText(mode.label), key == mode_,
        [this, key] {
          if (mode_ == key) return;
          mode_ = key;
          markDirty();
        },
        mode.glyph));
  }
  return chips;
}

Gtk::Widget* AskAiBody::buildQuestionRow(const std::vector<Json>& providers) {
  // A narrow body gives the question a line of its own, the AI and the button under it.
  const bool stacked = width_ < kStackedBelowWidth;
  auto* outer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (stacked) row->set_halign(Gtk::ALIGN_END);
  // Kept across rebuilds, so what was typed stays while the mode or the answer changes.
  auto& question = keyed<ui::NoteField>("question", [] { return Gtk::make_managed<ui::NoteField>("", 1, 3); });
  // The field outlives a rebuild, so its hint is set again on each build to follow the mode.
  question.setHint(mode_ == "ask" ? translateText("Câu hỏi của bạn về {p} này…", {{"p", subjectWord()}})
                                  : translateText("Lưu ý thêm cho AI (tuỳ chọn)"));
  setAccessible(question.view(), translateText("Câu hỏi cho AI"), AccessibleRole::textEntry);
  // ask() reads the typed text through this pointer when the button is pressed.
  question_ = &question;
  (stacked ? *outer : *row).pack_start(question, true, true);
  // With one AI there is nothing to choose: the company's default answers.
  if (providers.size() >= 2) {
    auto* picker = Gtk::make_managed<ai::AiProviderPicker>(
        providers, providerId_,
        [this](const std::string& id) {
          providerId_ = id;
          markDirty();
        },
        false, kPickerLabelMaxWidth);
    picker->set_valign(Gtk::ALIGN_START);
    row->pack_start(*picker, false, false);
  }
  row->pack_start(*buildAskButton(), false, false);
  outer->pack_start(*row, false, false);
  return outer;
}

Gtk::Widget* AskAiBody::buildAskButton() {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("suggested-action");
  button->set_size_request(110, 40);
  // Keeps the button at the top of the row when the question field beside it grows taller.
  button->set_valign(Gtk::ALIGN_START);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->set_halign(Gtk::ALIGN_CENTER);
  // One text serves as both the visible label and the accessible name, so a screen reader also
  // learns that a request is running.
  const std::string label = translateText(busy_ ? "Đang đọc…" : "Hỏi AI");
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    content->pack_start(*spinner, false, false);
  } else {
    content->pack_start(*ui::makeIcon(ui::glyph::richAi, 15), false, false);
  }
  content->pack_start(*ui::makeText(label, 13.5, 500), false, false);
  button->add(*content);
  setAccessible(*button, label, AccessibleRole::pushButton);
  // The button is rebuilt insensitive while a request runs; ask() tests busy_ itself as well, so
  // the rule does not depend on the widget.
  button->set_sensitive(!busy_);
  button->signal_clicked().connect([this] { ask(); });
  return button;
}

Gtk::Widget* AskAiBody::buildAnswerBox() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; }, ui::Padding{14, 14, 14, 14});
  box->set_vexpand(true);
  // The waiting text appears only when there is no earlier answer. On a second question the old
  // answer stays in the box until the new one replaces it.
  if (answer_.content.empty()) {
    const std::string text =
        busy_ ? translateText("AI đang đọc dữ liệu và soạn…")
              : translateText(
                    "Chọn việc cần AI làm rồi bấm \"Hỏi AI\". AI chỉ dựa trên dữ liệu thật của {p} (mô tả, checklist, "
                    "bình luận, tiến độ).",
                    {{"p", subjectWord()}});
    auto* placeholder = ui::makeText(text, 13, 400, "qv-fg-muted");
    placeholder->set_line_wrap(true);
    placeholder->set_justify(Gtk::JUSTIFY_CENTER);
    // Balanced lines in the middle of the box rather than one long line and a stray word.
    placeholder->set_max_width_chars(56);
    placeholder->set_halign(Gtk::ALIGN_CENTER);
    placeholder->set_valign(Gtk::ALIGN_CENTER);
    box->content().pack_start(*placeholder, true, true);
    return box;
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With no horizontal scrolling the content has to wrap to the box's width, and a long answer
  // scrolls only up and down.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  if (showsTickList()) {
    scroller->add(*buildTickList());
  } else {
    scroller->add(*Gtk::make_managed<ui::RichHtmlView>(ai::aiMarkdownToHtml(answer_.content)));
  }
  box->content().pack_start(*scroller, true, true);
  return box;
}

Gtk::Widget* AskAiBody::buildTickList() {
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  list->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Chọn mục muốn thêm vào checklist")), false, false);
  for (std::size_t i = 0; i < answer_.items.size(); ++i) {
    auto* tick = Gtk::make_managed<Gtk::CheckButton>();
    auto* text = ui::makeText(answer_.items[i], 13.5, 400, "qv-fg-text");
    text->set_xalign(0);
    text->set_line_wrap(true);
    tick->add(*text);
    // Set before the handler is connected, so restoring the ticks during a build does not run it
    // once for each item.
    tick->set_active(ticked_.count(i) > 0);
    tick->signal_toggled().connect([this, tick, i] {
      if (tick->get_active()) {
        ticked_.insert(i);
      } else {
        ticked_.erase(i);
      }
      // Only the add button follows a tick; the list keeps its scroll position.
      refreshActions();
    });
    list->pack_start(*tick, false, false);
  }
  return list;
}

void AskAiBody::refreshActions() {
  // There is no row to refill before the first build.
  if (!actions_) return;
  // The tick that leads here sits in the list, not in this row, so the widget sending the signal
  // is not among those destroyed.
  destroyChildren(*actions_);
  fillActions(*actions_);
  // Widgets made after the window was shown start hidden in GTK 3 and need showing explicitly.
  actions_->show_all();
}

// Fills the row from the current state: a project's schedule button is there from the start, the
// others need an answer. It expects an empty row, so refreshActions() clears the old buttons
// first.
void AskAiBody::fillActions(Gtk::Box& actions) {
  if (target_.isProject) {
    actions.pack_start(*Gtk::make_managed<ui::RichDialogButton>(
                           translateText("Gửi tự động theo lịch"), ui::RichBtnKind::outline,
                           [this] { showAiReportScheduleDialog(*this, target_.id, target_.name); }, ui::glyph::sendQueue),
                       false, false);
  }
  if (answer_.content.empty()) return;
  actions.pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Chép"), ui::RichBtnKind::outline,
                                                              [this] { copyAnswer(); }, ui::glyph::copy),
                     false, false);
  // The button exists only when the opener supplied a way to add items; an empty addToChecklist
  // leaves the list readable but not addable.
  if (mode_ == "checklist" && !answer_.items.empty() && target_.addToChecklist) {
    const std::size_t count = ticked_.size();
    // Stays empty when nothing is ticked or an operation is running, so the button is still shown
    // with its count but is given no action.
    std::function<void()> add;
    if (count > 0 && !applying_) {
      add = [this] {
        // Read when the button is pressed. The count on the label comes from the last fill, and
        // the refresh after each tick keeps the two in step.
        const std::vector<std::string> titles = tickedItems();
        // The lambda copies titles and does not move it, because the message argument reads
        // titles.size() in the same call and C++ does not fix which argument is evaluated first.
        runAndClose([this, titles](AskAiDone done) { target_.addToChecklist(titles, std::move(done)); },
                    translateText("Đã thêm {length} mục vào checklist", {{"length", std::to_string(titles.size())}}));
      };
    }
    actions.pack_start(*Gtk::make_managed<ui::RichDialogButton>(
                           translateText("Thêm {length} mục", {{"length", std::to_string(count)}}),
                           ui::RichBtnKind::primary, std::move(add), ui::glyph::add),
                       false, false);
  }
  if (mode_ == "comment" && target_.postComment) {
    std::function<void()> post;
    // As with the add button, the action is left empty while an operation runs.
    if (!applying_) {
      post = [this] {
        // Takes the answer as received, in Markdown, and not the HTML made for display.
        const std::string text = answer_.content;
        runAndClose([this, text](AskAiDone done) { target_.postComment(text, std::move(done)); },
                    translateText("Đã đăng bình luận"));
      };
    }
    actions.pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Đăng bình luận"),
                                                                ui::RichBtnKind::primary, std::move(post),
                                                                ui::glyph::send),
                       false, false);
  }
}

// The set is ordered, so titles come out in the order of the list and not of the clicks: with A, B
// and C, ticking C and then A gives A, C. A position past the end of the items is skipped.
std::vector<std::string> AskAiBody::tickedItems() const {
  std::vector<std::string> titles;
  for (std::size_t i : ticked_) {
    if (i < answer_.items.size()) titles.push_back(answer_.items[i]);
  }
  return titles;
}

// Sends the question and returns at once; the answer or the error arrives in the callback. Each
// way out after busy_ is set has to clear it, or the button would stay insensitive for as long as
// the dialog is open.
void AskAiBody::ask() {
  if (busy_ || !question_) return;
  const std::string question = question_->text();
  // A mode that cannot do without a question stops here with a message, before anything is sent.
  // In the other modes the text is an optional note.
  if (askAiNeedsQuestion(mode_, question)) {
    error_ = translateText("Nhập câu hỏi");
    markDirty();
    return;
  }
  Scope* s = findScope();
  // Without a usable scope there is no client to read, so this leaves before busy_ is set.
  if (!s || s->disposed()) return;
  busy_ = true;
  error_.reset();
  // Marked before the call goes out, so the spinner shows while the request is running.
  markDirty();
  auto answered = [this, alive = alive_](server::Outcome outcome) {
    // Has to come first: once the body is gone, reading or writing any member through this would
    // be invalid.
    if (!*alive) return;
    busy_ = false;
    if (outcome.ok()) {
      answer_ = readAskAiAnswer(outcome.value);
      ticked_.clear();
      // Every item of a new answer starts ticked, so the user removes what is not wanted: three
      // items give 0, 1 and 2. The clear before it drops positions that belonged to the previous
      // answer.
      for (std::size_t i = 0; i < answer_.items.size(); ++i) ticked_.insert(i);
    } else {
      error_ = server::errorText(*outcome.failure);
    }
    markDirty();
  };
  // Reading the client can throw, for example with no account open. The callback may then never
  // run, so the catch does its work: it frees the button and shows the reason.
  try {
    server::callAiAssistApi(*s->read(session::apiClientProvider), target_.isProject ? "project_assist" : "task_assist",
                            askAiParams(idKey(), target_.id, mode_, question, providerId_), std::move(answered));
  } catch (const std::exception& failure) {
    busy_ = false;
    error_ = failure.what();
    markDirty();
  }
}

void AskAiBody::copyAnswer() {
  // The text as received: Markdown pastes as it was written.
  Gtk::Clipboard::get()->set_text(answer_.content);
  ui::showSnack(*this, translateText("Đã chép"));
}

// Runs one of the target's callbacks and ends the dialog if it succeeds. The operation reports
// through the function it is given: no value means success, a text is the error to show. After a
// failure the dialog stays open with the answer kept and the button usable again, so the user can
// retry.
void AskAiBody::runAndClose(const std::function<void(AskAiDone)>& operation, std::string message) {
  // Stops a second press from adding the same items or posting the same comment twice while the
  // first is still running.
  if (applying_) return;
  applying_ = true;
  error_.reset();
  markDirty();
  operation([this, alive = alive_, message = std::move(message)](std::optional<std::string> failure) {
    if (!*alive) return;
    applying_ = false;
    if (failure) {
      error_ = *failure;
      markDirty();
      return;
    }
    // The message goes to the opener because this window is about to close. The opener may itself
    // have been destroyed in the meantime, so the guard is asked first.
    if (openerGuard_.alive()) ui::showSnack(*opener_, message);
    // Kept last, as it ends the dialog this body belongs to; code after it could not count on the
    // members.
    close_();
  });
}

// A modal window over the opener's; Escape and the title row's close button end it. It keeps to
// its parent's size and centre when that window is resized while it is open.
class AskAiDialog : public ui::SelfClosingWindow {
 public:
  AskAiDialog(Gtk::Window* parent, Scope* scope, AskAiTarget target, Gtk::Widget& opener) {
    ui::prepareModalWindow(*this, parent);
    // Uses target before the body is constructed below, which moves it away.
    setAccessible(*this, titleOf(target), AccessibleRole::dialog);
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    body_ = Gtk::make_managed<AskAiBody>(std::move(target), opener, [this] { dismiss(); });
    // Needed before fit(), which may already rebuild the body, and build() watches a provider
    // through this scope.
    body_->setScope(scope);
    host->add(*body_);
    add(*host);
    fit();
    // Built before it is shown, so the window is centred at its real size.
    body_->rebuildNow();
    show_all();
    if (parent) parentResized_ = ui::refitWithParent(*this, *parent, [this] { fit(); });
  }
  // The resize handler captures this, so it must not be left connected to a parent that outlives
  // the dialog.
  ~AskAiDialog() override { parentResized_.disconnect(); }

 protected:
  void dismiss() override { finishWith([] {}); }

 private:
  // Sizes the body from the parent's allocation and, once the window is realised, centres it over
  // the parent. Without a parent the body keeps its full default size.
  void fit() {
    Gtk::Window* parent = get_transient_for();
    if (!parent) return;
    const int parentWidth = parent->get_allocated_width();
    const int parentHeight = parent->get_allocated_height();
    // GTK reports a width of 1 for a widget that has not been laid out yet, which says nothing
    // about the real size. An unchanged parent size needs no work either.
    if (parentWidth <= 1 || (parentWidth == parentWidth_ && parentHeight == parentHeight_)) return;
    parentWidth_ = parentWidth;
    parentHeight_ = parentHeight;
    // A parent of 1000 x 700 leaves 904 x 588, which is capped at 720 x 540; one of 500 x 500
    // gives 404 x 388.
    const int width = std::clamp(parentWidth - kWindowMarginX - 2 * kInsetX, kMinBodyWidth, kBodyWidth);
    const int height = std::clamp(parentHeight - kWindowMarginY - 2 * kInsetY, kMinBodyHeight, kBodyHeight);
    body_->limitTo(width, height);
    // A GTK window does not shrink by itself when its content gets smaller. Asking for 1 x 1 makes
    // it take the smallest size the content allows.
    resize(1, 1);
    if (get_realized()) {
      int x = 0;
      int y = 0;
      parent->get_position(x, y);
      // The insets count as part of the dialog's size: for the 1000 x 700 parent the offset is
      // (1000 - 720 - 40) / 2 = 120 across and (700 - 540 - 32) / 2 = 64 down.
      move(x + (parentWidth - width - 2 * kInsetX) / 2, y + (parentHeight - height - 2 * kInsetY) / 2);
    }
  }

  AskAiBody* body_ = nullptr;
  sigc::connection parentResized_;
  // The parent size last fitted to. Zero matches no laid-out parent, so the first real size is
  // always acted on.
  int parentWidth_ = 0;
  int parentHeight_ = 0;
};

}  // namespace

void showAskAiDialog(Gtk::Widget& from, AskAiTarget target) {
  Scope* scope = taskScopeOf(from);
  // Without a task scope the body could reach neither its providers nor the client, so no dialog
  // is opened.
  if (!scope) return;
  // For a widget that is not inside a window, get_toplevel() returns something other than a window
  // and the cast gives null; the dialog then opens without a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  auto* dialog = new AskAiDialog(parent, scope, std::move(target), from);
  rememberTaskScope(*dialog, *scope);
}

}  // namespace qv::tasks
