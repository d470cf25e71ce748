/*
 * Shows and edits the labels of one conversation in a modal window whose body is rebuilt from the
 * dialog's fields after each change. Handlers and worker replies change the fields and call
 * refresh(), which queues a single rebuild(); they don't touch the built widgets, apart from the
 * text entry, which lives through rebuilds. Added and removed labels stay in chosen_ until save()
 * sends the list to the worker. Replies hold a weak reference to life_, so one that arrives after
 * the dialog is gone does nothing.
 */
#include "app/channels/care/care_ui_labels_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/channels/care/care_labels.h"
#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_view.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::care {

using ui::translateText;

namespace {

Gtk::Label* muted(const std::string& text) {
  Gtk::Label* label = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

}  // namespace

// The scope is kept as a bare pointer, so it must outlive the dialog. Members are built in the
// order of the header, not of this list; life_ stands last there and is therefore destroyed first,
// which makes the weak references expire before the fields they lead to.
ConversationLabelsDialog::ConversationLabelsDialog(Gtk::Window* parent, Scope& scope,
                                                   const store::ConversationRow& conversation)
    : AnswerDialog([](bool) {}, false),
      scope_(&scope),
      conversation_(conversation),
      editable_(conversation.type == store::ConversationType::business),
      chosen_(chat::decodeStringList(conversation.labels)),
      life_(std::make_shared<ConversationLabelsDialog*>(this)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Nhãn hội thoại"), AccessibleRole::dialog);
  set_name("labels-dialog");
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body_->set_size_request(420, -1);
  body_->set_margin_start(20);
  body_->set_margin_end(20);
  body_->set_margin_top(18);
  body_->set_margin_bottom(16);
  input_.set_placeholder_text(translateText("Thêm nhãn mới…"));
  input_.set_name("labels-input");
  input_.signal_activate().connect([this] { addTyped(); });
  add(*body_);
  // Needs body_ and the entry set up above. It runs before the suggestions are asked for, so the
  // dialog opens at once with the loading heading.
  rebuild();
  // A read-only dialog asks for no suggestions. loadingSuggestions_ then stays true, which has no
  // visible effect because its heading is built for editable conversations alone.
  if (editable_) loadSuggestions();
  show_all();
}

ConversationLabelsDialog::~ConversationLabelsDialog() {
  // The entry is a member, not a managed widget, so it is taken out of its row before the widget
  // tree goes down.
  if (input_.get_parent()) input_.get_parent()->remove(input_);
  answerIfUnfinished();
}

// Asks the worker for the channel's preset labels. Loading ends on every reply and also without a
// worker; a failed reply or an unreadable list leaves suggestions_ as it was, and the dialog shows
// no error for it, since labels can still be typed.
void ConversationLabelsDialog::loadSuggestions() {
  server::WorkerHandle* worker = scope_->read(session::workerProvider);
  if (!worker) {
    loadingSuggestions_ = false;
    refresh();
    return;
  }
  // The callback holds this weak reference instead of the dialog itself, as the window may be
  // closed before the reply comes.
  std::weak_ptr<ConversationLabelsDialog*> life = life_;
  worker->call(server::makeRequest(server::request_kind::kTagPresets, {{"conversationId", conversation_.id}}),
               [life](server::Outcome outcome) {
                 auto held = life.lock();
                 if (!held) return;
                 ConversationLabelsDialog& dialog = **held;
                 if (outcome.ok()) {
                   if (auto names = presetNames(outcome.value)) dialog.suggestions_ = std::move(*names);
                 }
                 dialog.loadingSuggestions_ = false;
                 dialog.refresh();
               });
}

void ConversationLabelsDialog::addTyped() {
  // When typedLabel gives an empty string nothing is added, and the entry keeps its text.
  const std::string label = typedLabel(input_.get_text());
  if (label.empty()) return;
  addLabel(chosen_, label);
  // Cleared by hand because the same entry is put into the next rebuild and would still show the
  // text just added.
  input_.set_text("");
  refresh();
}

void ConversationLabelsDialog::save() {
  // One save at a time: further calls return until a failure resets saving_. Success doesn't reset
  // it, since the dialog finishes.
  if (saving_) return;
  saving_ = true;
  error_.reset();
  refresh();
  server::WorkerHandle* worker = scope_->read(session::workerProvider);
  std::weak_ptr<ConversationLabelsDialog*> life = life_;
  // Shared by the worker's reply and the case without a worker, so both failures reset saving_ and
  // show their text the same way.
  auto done = [life](server::Outcome outcome) {
    auto held = life.lock();
    if (!held) return;
    ConversationLabelsDialog& dialog = **held;
    if (outcome.ok()) {
      // Return straight after finish(): the dialog has given its answer and its fields shouldn't
      // be used any more.
      dialog.finish(true);
      return;
    }
    dialog.saving_ = false;
    dialog.error_ = withoutBadState(server::failureDisplayText(*outcome.failure));
    dialog.refresh();
  };
  if (!worker) {
    done(server::Outcome::failed(server::StateFailure{translateText("Chưa mở tài khoản")}));
    return;
  }
  // The request carries the whole chosen list, not the labels added or removed since the dialog
  // opened.
  worker->call(server::makeRequest(server::request_kind::kSetConversationTags,
                                   {{"conversationId", conversation_.id}, {"tags", chosen_}}),
               std::move(done));
}

// Several calls before the next idle give one rebuild. Saving without a worker, for example, calls
// this twice, once for the spinner and once for the error, and the body is built once, with the
// error. The flag is cleared before rebuild(), so a change made during it can queue another.
void ConversationLabelsDialog::refresh() {
  // A tap's own widget goes with the rebuild: rebuild once its handler has returned.
  if (refreshPending_) return;
  refreshPending_ = true;
  std::weak_ptr<ConversationLabelsDialog*> life = life_;
  Glib::signal_idle().connect_once([life] {
    if (auto held = life.lock()) {
      (*held)->refreshPending_ = false;
      (*held)->rebuild();
    }
  });
}

void ConversationLabelsDialog::rebuild() {
  // Must come before destroyChildren, which would otherwise take the entry down with its row and
  // lose the typed text.
  if (input_.get_parent()) input_.get_parent()->remove(input_);
  destroyChildren(*body_);
  Gtk::Label* title = ui::makeText(translateText("Nhãn hội thoại"), 16, 500, "qv-fg-text");
  title->set_xalign(0);
  body_->pack_start(*title, false, false);
  Gtk::Label* subtitle = ui::makeText(conversation_.title.value_or(""), 12.5, 400, "qv-fg-muted", true);
  subtitle->set_xalign(0);
  body_->pack_start(*subtitle, false, false);
  if (!editable_) {
    body_->pack_start(*muted(translateText("Máy chủ chỉ cho sửa nhãn ở hội thoại khách hàng (kênh Zalo, Facebook…).")),
                      false, false);
  }
  const chat::LabelColors colours = scope_->read(chat::labelColorsProvider);
  if (chosen_.empty()) {
    body_->pack_start(*muted(translateText("Chưa có nhãn")), false, false);
  } else {
    auto* labels = Gtk::make_managed<ui::WrapRow>(6, 6);
    labels->set_name("labels-chosen");
    for (const std::string& label : chosen_) {
      // Stays empty for a read-only conversation, so its chips have no tap action and, below, no
      // close glyph.
      std::function<void()> remove;
      if (editable_) {
        // label is captured by copy: a reference would point into chosen_, whose strings are moved
        // and erased by this very statement.
        remove = [this, label] {
          chosen_.erase(std::remove(chosen_.begin(), chosen_.end(), label), chosen_.end());
          refresh();
        };
      }
      // A chosen label is drawn as a selected chip, so its dot colour tints the fill, border, text
      // and close glyph alike.
      auto* chip = Gtk::make_managed<CareFilterChip>(label, std::nullopt, true, remove,
                                                     editable_ ? std::optional<char32_t>(ui::glyph::close) : std::nullopt,
                                                     chat::labelDotColor(colours, label));
      chip->set_name("label-chosen");
      labels->add(*chip);
    }
    body_->pack_start(*labels, false, false);
  }
  if (editable_) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    line->pack_start(*ui::makeIcon(ui::glyph::label, 16, "qv-fg-muted"), false, false);
    line->pack_start(input_, true, true);
    Gtk::Button* add = ui::makeIconButton(ui::glyph::add, 18, translateText("Thêm nhãn"));
    add->set_name("labels-add");
    add->signal_clicked().connect([this] { addTyped(); });
    line->pack_start(*add, false, false);
    body_->pack_start(*line, false, false);
    Gtk::Label* heading =
        ui::makeText(translateText(loadingSuggestions_ ? "Đang tải gợi ý…" : "Gợi ý"), 12, 500, "qv-fg-muted");
    heading->set_xalign(0);
    body_->pack_start(*heading, false, false);
    // Worked out again at each rebuild because it depends on chosen_, and kept in a field so that
    // shownSuggestions() matches the screen.
    shown_ = labelSuggestions(suggestions_, scope_->read(chat::labelUsageProvider), chosen_);
    if (!shown_.empty()) {
      auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
      chips->set_name("labels-suggestions");
      for (const std::string& label : shown_) {
        // Suggestions are unselected chips, so the label's own colour, passed last, shows on the
        // glyph alone.
        auto* chip = Gtk::make_managed<CareFilterChip>(
            label, std::nullopt, false,
            [this, label] {
              addLabel(chosen_, label);
              refresh();
            },
            ui::glyph::label, ui::care::teal, chat::labelDotColor(colours, label));
        chip->set_name("label-suggestion");
        chips->add(*chip);
      }
      body_->pack_start(*chips, false, false);
    } else if (!loadingSuggestions_ && colours.empty()) {
      body_->pack_start(*muted(translateText("Không có gợi ý")), false, false);
    }
  }
  if (error_) {
    Gtk::Label* error = ui::makeText(*error_, 12.5, 400, "qv-fg-danger");
    error->set_xalign(0);
    error->set_line_wrap(true);
    body_->pack_start(*error, false, false);
  }
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->set_margin_top(6);
  // Closes with the answer false; edits in chosen_ that weren't saved are dropped with the dialog.
  Gtk::Button* close = ui::buildDialogCancelButton([this] { finish(false); });
  close->set_label(translateText("Đóng"));
  close->set_name("labels-close");
  buttons->pack_start(*close, false, false);
  if (editable_) {
    auto* saveButton = Gtk::make_managed<Gtk::Button>();
    saveButton->set_name("labels-save");
    saveButton->get_style_context()->add_class("qv-filled");
    saveButton->set_size_request(96, 38);
    // Named explicitly because the button holds a spinner instead of its text while saving.
    setAccessibleName(*saveButton, translateText("Lưu"));
    if (saving_) {
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->start();
      saveButton->add(*ring);
    } else {
      saveButton->set_label(translateText("Lưu"));
    }
    saveButton->set_sensitive(!saving_);
    saveButton->signal_clicked().connect([this] { save(); });
    buttons->pack_start(*saveButton, false, false);
  }
  body_->pack_start(*buttons, false, false);
  body_->show_all();
}

// Does nothing when no scope is found around context, as the dialog reads its worker and label
// data from it. The parent is null when the top-level widget isn't a window.
void showConversationLabelsDialog(Gtk::Widget& context, const store::ConversationRow& conversation) {
  Scope* scope = scopeAroundOrOpener(context);
  if (!scope) return;
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new ConversationLabelsDialog(parent, *scope, conversation);
  dialog->present();
}

}  // namespace qv::care
