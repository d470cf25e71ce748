/*
 * Collects what a platform needs to connect, sends it, and then shows either the result or the
 * form again with an error. State changes run through change(), which marks the view dirty, and
 * the next build() picks the form or the result from doneText_. The entries are kept under keys,
 * so a rebuild for an error or for the busy state leaves the typed text in place. busy_ spans the
 * time from sending to the answer and blocks a second submission.
 */
#include "app/channels/channels_ui_connect_form.h"

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>

#include <utility>

#include "app/channels/channels_ui_connect_button.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kFormContentMaxWidth = 440;

}  // namespace

ChannelFormConnectView::ChannelFormConnectView(Json platform, ChannelFormKind kind, NarrowWindow narrow)
    : ConnectPaneView(std::move(narrow)), platform_(std::move(platform)), kind_(kind) {
  set_name("connect-form-pane");
}

Gtk::Widget* ChannelFormConnectView::build() {
  const bool narrow = watchNarrow();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const std::string title = kind_ == ChannelFormKind::website ? translateText("Tạo khung chat Website")
                                                              : "Kết nối " + platformName(platform_);
  content->pack_start(*buildConnectHeader(platform_, title), false, false);
  // Nothing in this class clears doneText_ once it is set, so a finished pane does not go back to
  // its form.
  Gtk::Widget* body = doneText_ ? buildDone() : buildForm();
  body->set_margin_top(20);
  content->pack_start(*body, false, false);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kFormContentMaxWidth);
  limit->setFillToMax(true);
  limit->add(*content);
  // scrolling() puts its margins on the widget it is given. This outer column takes them, so they
  // lie outside the 440 px limit: with 56 px on both sides the content reaches full width in a
  // pane of 552 px.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*limit, false, false);
  return &scrolling(*column, narrow);
}

Gtk::Widget* ChannelFormConnectView::buildForm() {
  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  if (kind_ == ChannelFormKind::telegram) {
    // Shown as written: the steps name the bot's own commands.
    form->pack_start(*Gtk::make_managed<ai::NumberedSteps>(std::vector<std::string>{
                         "Mở Telegram, chat với @BotFather, gõ /newbot và làm theo hướng dẫn.",
                         "Chép bot token BotFather gửi về và dán vào ô bên dưới.",
                     }),
                     false, false);
  }
  // These pointers do not own the entries. Refilling the map on each build of the form keeps
  // texts() to the fields drawn last.
  entries_.clear();
  for (const ChannelFormField& field : channelFormFields(kind_)) {
    // The lambda runs when no entry exists under this key yet, so the Enter handler is connected
    // once per entry and does not pile up over rebuilds. Whatever can change later is set below,
    // outside the lambda.
    auto& entry = keyed<Gtk::Entry>("field-" + field.key, [this] {
      auto* made = Gtk::make_managed<Gtk::Entry>();
      made->signal_activate().connect([this] { submitChannelForm(); });
      return made;
    });
    entry.set_name("connect-form-" + field.key);
    entry.set_sensitive(!busy_);
    entries_[field.key] = &entry;
    if (field.secret) {
      form->pack_start(*ui::buildSecretField(entry, field.label, ""), false, false);
    } else {
      setAccessible(entry, field.label, AccessibleRole::textEntry);
      form->pack_start(*ui::buildFormTextField(entry, field.label), false, false);
    }
  }
  if (formError_) {
    auto* error = ui::makeText(*formError_, 12.5, 400, "qv-fg-danger");
    error->set_name("connect-form-error");
    error->set_xalign(0);
    error->set_line_wrap(true);
    // With wrapping on, a natural width of one character lets a long message wrap to the width it
    // is given instead of widening the pane.
    error->set_max_width_chars(1);
    form->pack_start(*error, false, false);
  }
  const std::string id = jsonText(platform_, "id");
  const bool website = kind_ == ChannelFormKind::website;
  // The website form has a glyph of its own to show; the other kinds pass none and are told apart
  // by the platform id.
  auto* submit = Gtk::make_managed<PlatformConnectButton>(
      id, website ? translateText("Tạo khung chat") : "Kết nối " + platformName(platform_),
      [this] { submitChannelForm(); }, website ? std::optional<char32_t>(ui::glyph::richChat) : std::nullopt, busy_);
  submit->set_name("connect-form-submit");
  submit->set_margin_top(6);
  form->pack_start(*submit, false, false);
  return form;
}

Gtk::Widget* ChannelFormConnectView::buildDone() {
  auto* done = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  done->pack_start(*buildConnectDone(*doneText_, 32, 13.5), false, false);
  // A platform connected by credentials may bring no embed code; the check mark and its text are
  // then the whole result.
  if (!embedCode_) return done;
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), ui::status::clear, 0, 10}; },
      ui::Padding{12, 12, 12, 12});
  auto* code = ui::makeText(*embedCode_, 11.5, 400, "qv-fg-text");
  ui::setFont(*code, 11.5, 400, "Menlo, DejaVu Sans Mono, monospace");
  ui::setLineHeight(*code, 1.4);
  code->set_name("connect-form-embed");
  code->set_selectable(true);
  code->set_xalign(0);
  code->set_line_wrap(true);
  // Markup can hold long runs without a space, so lines may break inside a word. The copy button
  // reads embedCode_ and not this label, so these breaks never reach the clipboard.
  code->set_line_wrap_mode(Pango::WRAP_CHAR);
  code->set_max_width_chars(1);
  box->content().pack_start(*code, true, true);
  box->set_margin_top(14);
  done->pack_start(*box, false, false);
  Gtk::Button* copy = ui::buildCompactActionButton(translateText("Chép mã nhúng"), [this] { copyEmbedCode(); }, false,
                                                   ui::glyph::copy);
  copy->set_name("connect-form-copy");
  copy->set_relief(Gtk::RELIEF_NONE);
  copy->set_halign(Gtk::ALIGN_END);
  copy->set_margin_top(8);
  done->pack_start(*copy, false, false);
  auto* hint = ui::makeText(translateText("Dán đoạn mã trước thẻ </body> của website."), 12, 400, "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  hint->set_max_width_chars(1);
  done->pack_start(*hint, false, false);
  return done;
}

std::map<std::string, std::string> ChannelFormConnectView::texts() {
  std::map<std::string, std::string> read;
  for (const auto& [key, entry] : entries_) read[key] = entry->get_text().raw();
  return read;
}

// Enter in a field and the button both end here, so the guards stand here and not in the widgets
// alone. A missing field stops the call before busy_ is set, and the form stays editable.
void ChannelFormConnectView::submitChannelForm() {
  Scope* scope = findScope();
  if (!scope || busy_ || !shown() || doneText_) return;
  const std::map<std::string, std::string> typed = texts();
  if (std::optional<std::string> missing = channelFormMissingText(kind_, typed)) {
    change([&] { formError_ = std::move(missing); });
    return;
  }
  // busy_ is set before the call below, so an answer delivered at once would still be the last to
  // write it.
  change([&] {
    busy_ = true;
    formError_.reset();
  });
  // The namespace is spelled out because the member of the same name hides the free function.
  // whileAlive covers a view that is destroyed before the answer, and change() ignores an answer
  // to a pane the dialog has left.
  channels::submitChannelForm(*scope, kind_, typed,
                              whileAlive(*this, [this](std::optional<ChannelFormAnswer> answer, std::string error) {
                                change([&] {
                                  busy_ = false;
                                  if (answer) {
                                    doneText_ = answer->doneText;
                                    embedCode_ = answer->embedCode;
                                  } else {
                                    formError_ = std::move(error);
                                  }
                                });
                              }));
}

void ChannelFormConnectView::copyEmbedCode() {
  if (!embedCode_) return;
  Gtk::Clipboard::get()->set_text(*embedCode_);
  ui::showSnack(*this, translateText("Đã chép mã nhúng"));
}

}  // namespace qv::channels
