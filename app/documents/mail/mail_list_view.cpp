/*
 * Shows the messages of the mailbox as a virtual list under a search box and lets one be chosen.
 * MailMessageList::build watches the loaded answer and the chosen id, puts both into the shared
 * MailListRows model, and the list's callbacks read that model by index when they need a row. A
 * click runs back from the tile through the model's onChoose into selectedMailMessageProvider,
 * which build watches too. The model has to be filled before the list is made or reset, since the
 * callbacks index its messages without a bounds check.
 */
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"
#include "app/documents/mail/mail_body.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_list.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

// Flattens one message into the texts and flags a tile shows. The sender falls back to the e-mail
// when the name is empty, and the age stays empty unless "received_at" is a text. nowMs comes from
// the caller, so rows bound after one build are all measured against the same clock reading.
MailSummaryRow mailSummaryRow(const Json& message, std::int64_t nowMs) {
  MailSummaryRow row;
  row.id = mailMessageIdOf(message);
  row.sender = jsonTextForm(message.value("from_name", Json()));
  if (row.sender.empty()) row.sender = jsonTextForm(message.value("from_email", Json()));
  row.subject = decodeHtmlEntities(jsonTextForm(message.value("subject", Json())));
  row.snippet = decodeHtmlEntities(jsonTextForm(message.value("snippet", Json())));
  const Json& received = message.value("received_at", Json());
  if (received.is_string()) row.age = ui::relativeTimeText(core::isoTimeMillis(received.get<std::string>()), nowMs);
  // Only a JSON true counts as read, so a message without "is_read" shows as unread; the
  // attachment flag below leans the other way and is false when missing.
  row.unread = message.value("is_read", Json()) != Json(true);
  row.attachments = message.value("has_attachments", Json()) == Json(true);
  return row;
}

// messages holds pointers into answer, not copies, so they last only until the next call and
// answer must not be changed in between. Items that are not objects are dropped, which means a row
// index counts the kept messages and can differ from the position in the JSON array.
void MailListRows::setAnswer(Json next) {
  answer = std::move(next);
  messages.clear();
  // contains is asked first because operator[] on an object that can be changed would insert a
  // null "messages".
  const Json* list = answer.is_object() && answer.contains("messages") ? &answer["messages"] : nullptr;
  if (!list || !list->is_array()) return;
  messages.reserve(list->size());
  for (const Json& item : *list) {
    if (item.is_object()) messages.push_back(&item);
  }
}

// Builds the widgets once with empty texts; bind fills them in and can do so again for another
// message.
MailMessageTile::MailMessageTile()
    : ui::HoverRegion("", AccessibleRole::listItem, [this] {
        // id_ is read at the time of the click, so a tile bound to another message reports the new
        // one, and a tile with no id reports nothing.
        if (onChoose && !id_.empty()) onChoose(id_);
      }) {
  set_name("mail-message-tile");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  column->set_margin_start(14);
  column->set_margin_end(14);
  column->set_margin_top(10);
  column->set_margin_bottom(10);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
  dot->signal_draw().connect([dot](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, ui::AppPalette::of(*dot).accent);
    cr->arc(dot->get_allocated_width() / 2.0, dot->get_allocated_height() / 2.0, 3.5, 0, 2 * G_PI);
    cr->fill();
    return true;
  });
  dot->set_size_request(7, 7);
  dot->set_valign(Gtk::ALIGN_CENTER);
  // Keeps a show_all on a parent from revealing the dot of a read message, leaving its visibility
  // to bind. The attachment icon below is set up the same way.
  dot->set_no_show_all(true);
  dot_ = dot;
  first->pack_start(*dot, false, false);
  sender_ = ui::makeText("", 13, 700, "qv-fg-text", true);
  sender_->set_xalign(0);
  first->pack_start(*sender_, true, true);
  clip_ = ui::makeIcon(ui::glyph::attachment, 13, "qv-fg-muted");
  clip_->set_no_show_all(true);
  first->pack_start(*clip_, false, false);
  age_ = ui::makeText("", 11.5, 400, "qv-fg-muted");
  first->pack_start(*age_, false, false);
  column->pack_start(*first, false, false);
  subject_ = ui::makeText("", 12.5, 600, "qv-fg-text", true);
  subject_->set_xalign(0);
  column->pack_start(*subject_, false, false);
  snippet_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  snippet_->set_xalign(0);
  column->pack_start(*snippet_, false, false);
  add(*column);
}

// Overwrites what an earlier message left in the tile, including font weights and the visibility
// of dot and icon, so nothing carries over. The selection is painted by on_draw rather than by a
// child widget, hence the explicit redraw when it changes.
void MailMessageTile::bind(const MailSummaryRow& row, bool selected) {
  id_ = row.id;
  if (selected != selected_) {
    selected_ = selected;
    queue_draw();
  }
  dot_->set_visible(row.unread);
  sender_->set_text(row.sender);
  ui::setFont(*sender_, 13, row.unread ? 700 : 500);
  clip_->set_visible(row.attachments);
  age_->set_text(row.age);
  subject_->set_text(row.subject);
  ui::setFont(*subject_, 12.5, row.unread ? 600 : 400);
  snippet_->set_text(row.snippet);
  setAccessible(*this, row.sender + " " + row.subject, AccessibleRole::listItem);
}

// Paints the selection tint and the bottom hairline first and calls the base class last, so what
// the base draws lies on top. In a tile 76 pixels high the hairline fills the row from 75 to 76.
bool MailMessageTile::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const int w = get_allocated_width();
  const int h = get_allocated_height();
  if (selected_) {
    ui::setSource(cr, p.accent.withOpacity(0.10));
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  ui::setSource(cr, ui::hairlineColor(*this));
  cr->rectangle(0, h - 1, w, 1);
  cr->fill();
  return ui::HoverRegion::on_draw(cr);
}

// Each callback that reads the model holds a shared pointer to it, so it lives at least as long as
// the list can call them.
VirtualList* buildMailMessageVirtualList(std::shared_ptr<MailListRows> model) {
  VirtualListRows rows;
  rows.create = [model](int) -> Gtk::Widget* {
    auto* tile = Gtk::make_managed<MailMessageTile>();
    // Looks up model->onChoose at the click, so a handler replaced by a later build also reaches
    // tiles made earlier.
    tile->onChoose = [model](const std::string& id) {
      if (model->onChoose) model->onChoose(id);
    };
    return tile;
  };
  rows.bind = [model](Gtk::Widget& widget, std::size_t i) {
    const MailSummaryRow row = mailSummaryRow(*model->messages[i], model->nowMs);
    // An empty selected means no choice; without that test a message lacking an id would compare
    // equal to it and be highlighted.
    static_cast<MailMessageTile&>(widget).bind(row, !model->selected.empty() && row.id == model->selected);
  };
  rows.estimateHeight = [](std::size_t) { return 76; };
  rows.idOf = [model](std::size_t i) { return mailMessageIdOf(*model->messages[i]); };
  // Packs the two flags that change a tile's look into 0 to 3: unread adds 1 and attachments add
  // 2, so an unread message with a file gives 3. The tests match those of mailSummaryRow and
  // should change together with them.
  rows.lookOf = [model](std::size_t i) {
    const Json& message = *model->messages[i];
    return (message.value("is_read", Json()) != Json(true) ? 1 : 0) + (message.value("has_attachments", Json()) == Json(true) ? 2 : 0);
  };
  auto* list = Gtk::make_managed<VirtualList>(model->messages.size(), rows);
  list->setAccessibleName(translateText("Danh sách thư"));
  return list;
}

MailMessageList::MailMessageList() {
  set_name("mail-message-list");
  set_hexpand(true);
  set_vexpand(true);
}

// Picks one of four bodies: an error notice, a spinner, an empty-folder notice or the list. The
// error is looked at only when there is no answer, so an answer that is present wins over it.
Gtk::Widget* MailMessageList::build() {
  Scope& s = scope();
  server::AnswerLoad load = watch(mailMessagesProvider);
  const std::optional<std::string> selected = watch(selectedMailMessageProvider);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The box is kept under its key between builds, so text typed but not yet sent is not lost when
  // an answer arrives.
  auto& search = keyed<ui::SearchBox>("search", [&s] {
    ui::SearchBoxLook look;
    look.height = 34;
    auto* box = Gtk::make_managed<ui::SearchBox>(translateText("Tìm thư (từ:, có tệp đính kèm…)"), "",
                                                 [](const std::string&) {}, 0, look);
    box->set_name("mail-search");
    // Typing alone does not search: Enter sends the text as it stands.
    box->entry().signal_activate().connect([box, &s] { s.set(mailSearchProvider, std::string(box->entry().get_text())); });
    return box;
  });
  search.set_margin_start(12);
  search.set_margin_end(12);
  search.set_margin_top(10);
  search.set_margin_bottom(8);
  column->pack_start(search, false, false);

  Gtk::Widget* body = nullptr;
  if (!load.answer) {
    // No list is shown in this branch, so the pointer is cleared rather than left on a list that
    // may be gone.
    list_ = nullptr;
    if (load.error) {
      body = buildCenteredNotice(ui::glyph::errorMark, translateText("Không tải được thư"), *load.error);
    } else {
      body = ui::buildCentredSpinner();
    }
  } else {
    // The model is filled before the keyed scroller below, whose factory reads the message count.
    // The answer is moved out of load, so load.answer must not be read after this.
    model_->setAnswer(std::move(*load.answer));
    model_->nowMs = nowMillis();
    model_->selected = selected.value_or("");
    model_->onChoose = [&s](const std::string& id) { s.set(selectedMailMessageProvider, std::optional<std::string>(id)); };
    if (model_->messages.empty()) {
      list_ = nullptr;
      body = buildCenteredNotice(ui::glyph::richMail, translateText("Không có thư"), translateText("Thư mục này đang trống."));
    } else {
      auto& scroller = keyed<Gtk::ScrolledWindow>("scroll", [this] {
        auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
        window->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        list_ = buildMailMessageVirtualList(model_);
        window->add(*list_);
        return window;
      });
      // On later builds the factory above is skipped, and this reset is what tells the kept list
      // about the new count and contents of the model.
      if (list_) list_->reset(model_->messages.size());
      body = &scroller;
    }
  }
  body->set_vexpand(true);
  column->pack_start(*body, true, true);
  return column;
}

}  // namespace qv::documents
