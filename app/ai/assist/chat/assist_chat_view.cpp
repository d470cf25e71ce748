/*
 * Runs the chat of one session. sendMessage() lets the model add the user's text and a placeholder
 * answer, then calls the server; streamed chunks arrive meanwhile as worker events and are drawn
 * into the placeholder by a timer, and finishSend() settles it with the answer or the error.
 * model_ holds the messages and the sending flag. build() makes the header and composer anew,
 * while the message list and the input field are keyed and persist, so the list has to be told of
 * changes through its notify calls.
 */
#include "app/ai/assist/chat/assist_chat_view.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include "app/ai/assist/chat/assist_chat_bubble.h"
#include "app/ai/assist/chat/assist_chat_holders.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/shared/ai_shared_worker_events.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::ai {

using core::translateText;

namespace {

// Streamed text is drawn at most this often, however fast the chunks come.
constexpr std::int64_t kFlushMs = 120;

// Shown as written: they are the company's own questions, not interface text.
const std::vector<std::string>& suggestedQuestions() {
  static const std::vector<std::string> questions{
      "Hôm nay có bao nhiêu đơn hàng mới? Tổng doanh thu?", "Việc nào của tôi đang quá hạn?",
      "Sản phẩm nào sắp hết hàng?", "Khách hàng nào vừa khiếu nại trong tuần?"};
  return questions;
}

Gtk::Widget* withBorder(Gtk::Widget* content, bool top) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (top) box->pack_start(*ui::buildDivider(), false, false);
  box->pack_start(*content, false, false);
  if (!top) box->pack_start(*ui::buildDivider(), false, false);
  return box;
}

}  // namespace

AssistantChat::AssistantChat(std::string sessionId) : sessionId_(std::move(sessionId)) {
  setAccessible(*this, translateText("Trợ lý AI nội bộ"), AccessibleRole::panel);
}

// Callbacks still held by the server call or the event subscription find the flag cleared; the
// timer is stopped as well, because its callback captures this alone.
AssistantChat::~AssistantChat() {
  *open_ = false;
  flushTimer_.cancel();
}

Gtk::TextView* AssistantChat::input() const { return inputField_ ? &inputField_->view() : nullptr; }

void AssistantChat::firstShown() { subscribeToWorkerEvents(); }

void AssistantChat::subscribeToWorkerEvents() {
  Scope* scope = findScope();
  // Without a scope subscribed_ stays false, so a later call can still subscribe; once it is set,
  // a second call adds no second handler.
  if (!scope || subscribed_) return;
  subscribed_ = true;
  std::weak_ptr<bool> open = open_;
  // The ai:: prefix is needed: inside the class the bare name would find this method, which takes
  // no arguments.
  workerEvents_ = ai::subscribeToWorkerEvents(*scope, [this, open](const server::WorkerEvent& event) {
    const auto alive = open.lock();
    if (!alive || !*alive || event.kind != server::WorkerEventKind::socketRelay) return;
    onWorkerEvent(event.data);
  });
}

// Relays with a name other than "ai_response_chunk" are ignored; for the rest takeChunk() gets the
// session id with the payload, and a false result ends the work.
void AssistantChat::onWorkerEvent(const Json& relay) {
  if (memberText(relay, "name") != "ai_response_chunk") return;
  const Json payload = relay.is_object() ? relay.value("payload", Json()) : Json();
  // The chunk is taken before the timer is tested; the other way round, chunks arriving while a
  // flush is pending would not reach the model. Chunks at 0, 40 and 90 ms thus give one flush at
  // about 120 ms.
  if (!model_.takeChunk(sessionId_, payload) || flushTimer_.active()) return;
  flushTimer_.start(kFlushMs, [this] { flushStreamedText(); });
}

void AssistantChat::flushStreamedText() {
  // The answer may have been finished or failed before the timer fired, and then there is no
  // streaming placeholder to write to.
  if (!*open_ || !model_.placeholderStreaming()) return;
  model_.flushStreamed();
  ++flushes_;
  if (list_) list_->notifyChanged(model_.messages->size() - 1, 1);
  scrollToEndAfterFrame();
}

void AssistantChat::scrollToEndAfterFrame() {
  // list_ is null until body() has had messages to show; a call before that does nothing.
  if (list_) list_->scrollToEnd();
}

// text is given for a suggested question; without it the input field is read. One send runs at a
// time: a call made while model_.sending is set is dropped.
void AssistantChat::sendMessage(const std::optional<std::string>& text) {
  Scope* scope = findScope();
  if (!scope || model_.sending) return;
  ui::NoteField* field = inputField_;
  const std::string typed = text ? *text : (field ? field->text() : std::string());
  const std::string mode = scope->read(assistantToolModeProvider);
  // The count before the send is the index of the user's new message: with 4 messages, the text
  // goes to index 4 and the placeholder to 5.
  const std::size_t before = model_.messages ? model_.messages->size() : 0;
  // A refused text returns before the field is cleared, so what was typed stays there.
  if (!model_.beginSend(typed)) return;
  if (field) field->setText("");
  // For the first message of an empty chat there is no list yet; body() then creates it with both
  // rows counted, in the build that markDirty() asks for.
  if (list_) list_->notifyInserted(before, 2);
  markDirty();
  scrollToEndAfterFrame();
  std::shared_ptr<const server::ApiClient> api;
  try {
    api = scope->read(session::apiClientProvider);
  } catch (const std::exception& e) {
    // Ending through finishSend() clears the sending flag; a plain return would leave the composer
    // disabled.
    finishSend(false, nullptr, server::errorText(e.what()));
    return;
  }
  // The message is taken from the model, so the server gets the very text that the bubble shows.
  const Json params{{"session_id", sessionId_}, {"message", model_.messages->at(before).content},
                    {"tools", mode},           {"stream", true},
                    {"_slow", true}};
  std::weak_ptr<bool> open = open_;
  api->call(server::kAiAssistModulePath, "session_send", params, [this, open](server::Outcome outcome) {
    const auto alive = open.lock();
    // A chat closed meanwhile drops the answer; the server has it all the same.
    if (!alive || !*alive) return;
    flushTimer_.cancel();
    if (outcome.failure) {
      finishSend(false, nullptr, server::errorText(*outcome.failure));
    } else {
      finishSend(true, outcome.value, "");
    }
  });
}

void AssistantChat::finishSend(bool ok, const Json& answer, const std::string& error) {
  flushTimer_.cancel();
  if (ok) {
    model_.finish(answer);
  } else {
    model_.fail(error);
  }
  // Cleared before markDirty(), so that the rebuilt composer is enabled again.
  model_.sending = false;
  if (list_ && model_.messages && !model_.messages->empty()) list_->notifyChanged(model_.messages->size() - 1, 1);
  if (ok) {
    if (Scope* scope = findScope()) bumpAiAssistRefresh(*scope);
  }
  markDirty();
  scrollToEndAfterFrame();
  if (inputField_) inputField_->view().grab_focus();
}

Gtk::Widget* AssistantChat::build() {
  const AiMapLoad load = watch(assistantSessionMessagesProvider(sessionId_));
  // The value itself is not needed here; watching it rebuilds the view when the mode changes, and
  // header() and body() then read it.
  const std::string mode = watch(assistantToolModeProvider);
  (void)mode;
  // The load is applied before the parts are built, because header() and body() take the session
  // and the messages from model_.
  if (load.value && model_.applyFirstLoad(*load.value)) scrollToEndAfterFrame();
  loadError_ = load.error;
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->pack_start(*withBorder(header(), false), false, false);
  root->pack_start(*body(), true, true);
  root->pack_start(*withBorder(composer(), true), false, false);
  return root;
}

Gtk::Widget* AssistantChat::header() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(18);
  row->set_margin_end(14);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  const Json session = model_.session.value_or(Json::object());
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const std::string title = model_.session ? memberText(session, "title") : "…";
  auto* heading = ui::makeText(title, 14.5, 600, "qv-fg-text", true);
  heading->set_xalign(0);
  titles->pack_start(*heading, false, false);
  std::vector<std::string> parts;
  if (const std::string agent = memberText(session, "agent_name"); !agent.empty()) parts.push_back("Agent: " + agent);
  if (const std::string provider = memberText(session, "provider_name"); !provider.empty()) parts.push_back(provider);
  std::string line;
  // Joins only the parts that exist: "Agent: A" and "B" give "Agent: A · B", and one part alone
  // gets no dot.
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  auto* sub = ui::makeText(line, 11.5, 400, "qv-fg-muted", true);
  sub->set_xalign(0);
  titles->pack_start(*sub, false, false);
  row->pack_start(*titles, true, true);
  Scope* scope = findScope();
  auto* modes = Gtk::make_managed<ui::SegmentedChoice<std::string>>(
      scope->read(assistantToolModeProvider),
      [scope](std::string value) { scope->set(assistantToolModeProvider, value); },
      std::vector<ui::SegmentedChoice<std::string>::Option>{{"read", ui::glyph::agentView, translateText("Tra dữ liệu")},
                                                            {"all", ui::glyph::edit, translateText("Được ghi")},
                                                            {"none", ui::glyph::aiAssistant, translateText("Không tool")}});
  modes->set_tooltip_text(translateText(
      "Công cụ AI được dùng: Tra dữ liệu = chỉ đọc (đơn, khách, kho, việc…) · Được ghi = tạo việc, ghi chú, đổi trạng "
      "thái… · Không = chỉ trò chuyện"));
  row->pack_start(*modes, false, false);
  return row;
}

// Unset messages mean that nothing has been loaded, which shows the error or a spinner; a set but
// empty list is a chat without messages and shows the hint.
Gtk::Widget* AssistantChat::body() {
  if (!model_.messages) {
    if (loadError_) {
      auto* error = ui::makeText(*loadError_, 13, 400, "qv-fg-muted");
      error->set_line_wrap(true);
      error->set_halign(Gtk::ALIGN_CENTER);
      error->set_valign(Gtk::ALIGN_CENTER);
      return error;
    }
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(24, 24);
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    return spinner;
  }
  if (model_.messages->empty()) {
    const bool toolsOff = findScope()->read(assistantToolModeProvider) == "none";
    auto* panel = buildAiNoticePanel(
        ui::glyph::aiAssistant, translateText("Hỏi gì cũng được"),
        toolsOff ? translateText("Chế độ không dùng công cụ: AI chỉ trò chuyện theo kiến thức sẵn có.")
                 : translateText("AI sẽ tra số liệu thật của công ty qua công cụ rồi trả lời, kèm tên công cụ đã dùng."));
    panel->set_valign(Gtk::ALIGN_CENTER);
    return panel;
  }
  // The factory runs only when no widget is kept under "messages"; reusing the kept one preserves
  // the scroll position across builds.
  auto& scroller = keyed<Gtk::ScrolledWindow>("messages", [this] {
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    rows.create = [](int) { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); };
    rows.bind = [this](Gtk::Widget& widget, std::size_t index) {
      auto& box = static_cast<Gtk::Box&>(widget);
      // A row can be bound again, for another index or a changed message, so its former bubble is
      // destroyed first. get_children() returns a vector of its own, so destroying children does
      // not disturb the loop.
      for (Gtk::Widget* child : box.get_children()) gtk_widget_destroy(child->gobj());
      if (!model_.messages || index >= model_.messages->size()) return;
      const AssistantMessage& message = (*model_.messages)[index];
      const bool last = index + 1 == model_.messages->size();
      Scope* scope = findScope();
      const bool toolsOff = scope && scope->read(assistantToolModeProvider) == "none";
      Gtk::Widget* bubble = buildAssistantBubble(message, last ? model_.streamedStatus : std::nullopt, toolsOff);
      bubble->set_margin_start(18);
      bubble->set_margin_end(18);
      box.pack_start(*bubble, false, false);
      box.show_all();
    };
    rows.estimateHeight = [](std::size_t) { return 72; };
    rows.idOf = [](std::size_t index) { return std::to_string(index); };
    list_ = Gtk::make_managed<VirtualList>(model_.messages->size(), rows, VirtualListAnchor::Bottom);
    list_->setAccessibleName(translateText("Tin nhắn với trợ lý"));
    list_->set_margin_top(12);
    scroll->add(*list_);
    return scroll;
  });
  return &scroller;
}

Gtk::Widget* AssistantChat::composer() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_margin_start(14);
  box->set_margin_end(14);
  box->set_margin_top(10);
  box->set_margin_bottom(12);
  const bool sending = model_.sending;
  // Suggestions appear only for a loaded, empty chat, not while the messages are still unset.
  if (model_.messages && model_.messages->empty()) {
    auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const std::string& question : suggestedQuestions()) {
      Gtk::Button* chip = ui::buildCompactActionButton(question, [this, question] { sendMessage(question); }, false);
      chip->set_sensitive(!sending);
      chips->add(*chip);
    }
    box->pack_start(*chips, false, false);
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Keyed, so the typed text and the cursor survive rebuilds.
  auto& field = keyed<ui::NoteField>("input", [this] {
    auto* note = Gtk::make_managed<ui::NoteField>(translateText("Hỏi trợ lý… (⌘/Ctrl + Enter để gửi)"), 1, 6);
    // The closing false argument connects this handler ahead of the text view's own, so returning
    // true keeps the Enter from also inserting a line break.
    note->view().signal_key_press_event().connect(
        [this](GdkEventKey* event) {
          const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
          const auto mods = GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK;
          // One modifier of the three is enough. A plain Enter returns false and goes on to the
          // text view as a line break.
          if (!enter || !(event->state & mods)) return false;
          sendMessage();
          return true;
        },
        false);
    return note;
  });
  inputField_ = &field;
  setAccessibleName(field.view(), translateText("Hỏi trợ lý…"));
  field.set_sensitive(!sending);
  row->pack_start(field, true, true);
  auto* send = Gtk::make_managed<Gtk::Button>();
  send->add(*ui::makeIcon(ui::glyph::send, 18, "qv-fg-white"));
  send->get_style_context()->add_class("qv-filled");
  send->get_style_context()->add_class("suggested-action");
  send->set_tooltip_text(translateText("Gửi"));
  setAccessible(*send, translateText("Gửi"), AccessibleRole::pushButton);
  send->set_size_request(44, 40);
  send->set_valign(Gtk::ALIGN_END);
  send->set_sensitive(!sending);
  send->signal_clicked().connect([this] { sendMessage(); });
  row->pack_start(*send, false, false);
  box->pack_start(*row, false, false);
  return box;
}

}  // namespace qv::ai
