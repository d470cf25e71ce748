/*
 * Shows one ticket with its actions, its exchange and a reply box, either beside the list or in a
 * dialog. CareTicketDetail holds the data and carries out the actions; its first callback raises
 * revision_, which build watches, so each report leads to a new layout from the current data. The
 * thread's scroller and the reply field are kept through keyed, and the rest is made anew. Changes
 * go out to the owner through onChanged_, and notices through showCareNotice.
 */
#include "app/channels/care/care_ui_ticket_detail.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_ui_staff_picker.h"
#include "app/channels/care/care_ui_thread_entry.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::care {

using ui::translateText;

namespace {

// Shown until the ticket's data or an error arrives. It expands both ways so that the centring
// applies to the whole pane.
Gtk::Widget* centredRing() {
  auto* ring = Gtk::make_managed<Gtk::Spinner>();
  ring->start();
  ring->set_size_request(28, 28);
  ring->set_halign(Gtk::ALIGN_CENTER);
  ring->set_valign(Gtk::ALIGN_CENTER);
  ring->set_hexpand(true);
  ring->set_vexpand(true);
  return ring;
}

// Wraps at words, and inside a word that is too long for the line, so an unbroken title can't
// widen the pane.
Gtk::Label* wrappedText(const std::string& text, double size, int weight, const std::string& colour) {
  Gtk::Label* label = ui::makeText(text, size, weight, colour);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  return label;
}

}  // namespace

// The ticket id is fixed for the life of the view; another ticket needs another view. onClose may
// be empty, as it is beside the list, and the close button is then left out.
CareTicketDetailView::CareTicketDetailView(std::string ticketId, std::function<void()> onChanged,
                                           std::function<void()> onClose)
    : ticketId_(std::move(ticketId)), onChanged_(std::move(onChanged)), onClose_(std::move(onClose)) {
  set_name("care-ticket-detail");
  set_hexpand(true);
  set_vexpand(true);
  get_style_context()->add_class("qv-bg-page");
}

CareTicketDetailView::~CareTicketDetailView() = default;

Gtk::Widget* CareTicketDetailView::build() {
  watch(revision_);
  // Created on the first build, because it needs scope(), and kept afterwards. Loading starts here
  // once; later loads come from the retry button or from the detail object itself.
  if (!detail_) {
    detail_ = std::make_unique<CareTicketDetail>(
        scope(), ticketId_, [this] { revision_.set(revision_.value() + 1); },
        [this] {
          // The owner's callback is optional, and calling an empty std::function would throw.
          if (onChanged_) onChanged_();
        },
        [this](const std::string& text, bool error) { showCareNotice(*this, text, error); });
    detail_->load();
  }
  // The spinner and the error panel stand in only while there is no data. With data present, an
  // error doesn't replace the ticket.
  if (!detail_->data()) {
    if (!detail_->error()) return centredRing();
    auto* retry = ui::buildCompactActionButton(translateText("Thử lại"), [this] { detail_->load(); }, false);
    retry->set_name("care-detail-retry");
    auto* panel = Gtk::make_managed<CareEmptyState>(ui::glyph::warning, translateText("Không tải được ticket"),
                                                    *detail_->error(), retry);
    panel->set_halign(Gtk::ALIGN_CENTER);
    panel->set_valign(Gtk::ALIGN_CENTER);
    panel->set_vexpand(true);
    return panel;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  column->pack_start(*buildHeader(), false, false);
  column->pack_start(*buildThread(), true, true);
  // Without the right to edit, the reply box is left out here and the action buttons are left out
  // in buildHeader, so the ticket can only be read.
  if (detail_->canEdit()) column->pack_start(*buildReplyBox(), false, false);
  return column;
}

// Title, badges, customer, sending time and handler, then the actions. It works on a copy of the
// ticket, and a missing field is passed on as a null Json for textOf or formatTicketTime to turn
// into text.
Gtk::Widget* CareTicketDetailView::buildHeader() {
  const Json ticket = detail_->ticket();
  auto* header = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8,
      [](const ui::AppPalette& palette) { return ui::BoxDecoration{palette.page, palette.border, 0, 0}; },
      ui::Padding{20, 16, 20, 14});
  auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label* title = wrappedText(textOf(ticket.value("title", Json())), 16.5, 500, "qv-fg-text");
  ui::setLineHeight(*title, 1.3);
  title->set_hexpand(true);
  titleLine->pack_start(*title, true, true);
  if (onClose_) {
    Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
    close->set_name("care-detail-close");
    close->set_tooltip_text(translateText("Đóng"));
    close->set_valign(Gtk::ALIGN_START);
    close->signal_clicked().connect([this] { onClose_(); });
    titleLine->pack_end(*close, false, false);
  }
  header->content().pack_start(*titleLine, false, false);
  header->content().pack_start(*buildTicketBadges(ticket), false, false);

  const Json customer = objectAt(ticket, "customer");
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  who->pack_start(*ui::makeIcon(ui::glyph::person, 14, "qv-fg-muted"), false, false);
  const std::string name = textOf(customer.value("name", Json()));
  who->pack_start(*ui::makeText(name.empty() ? translateText("Khách chưa rõ") : name, 13, 500, "qv-fg-text"), false,
                  false);
  const std::string contact =
      joinTexts({textOf(customer.value("phone", Json())), textOf(customer.value("email", Json()))}, " · ");
  if (!contact.empty()) {
    Gtk::Label* line = ui::makeText("  ·  " + contact, 12.5, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    who->pack_start(*line, true, true);
  }
  header->content().pack_start(*who, false, false);

  const Json assignee = objectAt(ticket, "assignee");
  // An empty assignee object means that nobody handles the ticket yet, and the line says so
  // instead of leaving the name blank.
  const std::string handler =
      assignee.empty() ? translateText("chưa giao") : textOf(assignee.value("name", Json()));
  Gtk::Label* sent = ui::makeText(translateText("Gửi lúc {at} · Người xử lý: {who}",
                                                {{"at", formatTicketTime(ticket.value("created_at", Json()))}, {"who", handler}}),
                                  11.5, 400, "qv-fg-muted", true);
  sent->set_xalign(0);
  header->content().pack_start(*sent, false, false);

  if (detail_->canEdit()) {
    auto* actions = Gtk::make_managed<ui::WrapRow>(8, 8);
    // Read once per build and applied to every action button, so none of them can start a second
    // action while one is running. The build that follows the end of the action enables them
    // again.
    const bool busy = detail_->busy();
    // Claiming makes no sense for a ticket the user already has, so the button is left out rather
    // than disabled.
    if (!detail_->isMine()) {
      Gtk::Button* claim = ui::buildCompactActionButton(translateText("Nhận xử lý"), [this] { detail_->claim(); }, true);
      claim->set_name("care-claim");
      claim->set_sensitive(!busy);
      actions->add(*claim);
    }
    Gtk::Button* assignButton = ui::buildCompactActionButton(translateText("Giao cho…"), [this] { assign(); }, false);
    assignButton->set_name("care-assign");
    assignButton->set_sensitive(!busy);
    actions->add(*assignButton);
    // One button for each status in otherStatuses. The handler keeps a copy of the whole status
    // record, which setStatus takes, not only its value.
    for (const Json& status : detail_->otherStatuses()) {
      const std::string label = "→ " + translateText(textOf(status.value("label", Json())));
      Gtk::Button* button = ui::buildCompactActionButton(label, [this, status] { detail_->setStatus(status); }, false);
      button->set_name("care-status-" + textOf(status.value("value", Json())));
      // The colour applies only if the button's child is a plain label; with another kind of child
      // the button keeps its usual colour.
      if (auto* text = dynamic_cast<Gtk::Label*>(button->get_child())) {
        ui::setTextColour(*text, ui::colorFromHex(status.value("color", Json())));
      }
      button->set_sensitive(!busy);
      actions->add(*button);
    }
    header->content().pack_start(*actions, false, false);
  }
  auto* wrap = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  wrap->pack_start(*header, false, false);
  wrap->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  return wrap;
}

// Puts the ticket's own description first, as a customer entry, and the messages after it in the
// order the detail gives them.
Gtk::Widget* CareTicketDetailView::buildThread() {
  const Json ticket = detail_->ticket();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  list->get_style_context()->add_class("qv-bg-page");
  list->set_margin_start(20);
  list->set_margin_end(20);
  list->set_margin_top(14);
  list->set_margin_bottom(14);
  const std::string customerName = textOf(objectAt(ticket, "customer").value("name", Json()));
  list->pack_start(*Gtk::make_managed<CareThreadEntry>(
                       customerName.empty() ? translateText("Khách hàng") : customerName,
                       formatTicketTime(ticket.value("created_at", Json())), textOf(ticket.value("description", Json())),
                       ticketImageUrls(ticket.value("images", Json())), true, translateText("Nội dung khách gửi")),
                   false, false);
  const std::vector<Json> thread = detail_->thread();
  const std::vector<Json> types = detail_->responseTypes();
  for (const Json& message : thread) {
    // Only a real boolean true counts as the customer. A missing field reads as null, compares
    // unequal and puts the entry on the staff side.
    const bool fromCustomer = message.value("from_customer", Json()) == Json(true);
    std::string label;
    if (fromCustomer) {
      label = translateText("Khách phản hồi");
    } else if (message.value("is_response", Json()) == Json(true)) {
      label = responseTypeLabel(types, textOf(message.value("response_type", Json())));
    } else {
      label = translateText("Ghi chú nội bộ");
    }
    list->pack_start(*Gtk::make_managed<CareThreadEntry>(
                         textOf(objectAt(message, "author").value("name", Json())),
                         formatTicketTime(message.value("created_at", Json())), textOf(message.value("content", Json())),
                         ticketImageUrls(message.value("images", Json())), fromCustomer, label),
                     false, false);
  }
  // Concerns the messages only; the description above is there in any case, so the list is never
  // blank.
  if (thread.empty()) {
    Gtk::Label* none = ui::makeText(translateText("Chưa có trao đổi nào."), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    list->pack_start(*none, false, false);
  }
  // The scroller is kept across builds, but its column is made anew each time from the current
  // thread.
  auto& scroller = keyed<Gtk::ScrolledWindow>("thread");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.get_style_context()->add_class("qv-bg-page");
  // A scrolled window holds a single child, so the old column, with any viewport around it, goes
  // before the new one is added.
  destroyChildren(scroller);
  scroller.add(*list);
  // The viewport GTK puts around the column paints the theme's window colour unless told.
  if (Gtk::Widget* viewport = scroller.get_child()) viewport->get_style_context()->add_class("qv-bg-page");
  scroller.set_vexpand(true);
  // Taken out of the previous build's column, so that build can pack it into the new one.
  if (scroller.get_parent()) scroller.get_parent()->remove(scroller);
  return &scroller;
}

Gtk::Widget* CareTicketDetailView::buildReplyBox() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8,
      [](const ui::AppPalette& palette) { return ui::BoxDecoration{palette.surface, palette.border, 0, 0}; },
      ui::Padding{20, 10, 20, 12});
  const std::vector<Json> types = detail_->responseTypes();
  // With no response types to choose from, the row of chips is left out altogether.
  if (!types.empty()) {
    auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    for (const Json& type : types) {
      const std::string value = textOf(type.value("value", Json()));
      // The lit chip is the one whose value equals the detail's current response type; a click
      // only changes that type there.
      auto* chip = Gtk::make_managed<CareFilterChip>(
          translateText(textOf(type.value("label", Json()))), std::nullopt, value == detail_->responseType(),
          [this, value] { detail_->setResponseType(value); }, std::nullopt, ui::care::teal);
      chip->set_name("care-type-" + value);
      chips->pack_start(*chip, false, false);
    }
    box->content().pack_start(*ui::buildHorizontalScrollArea(chips, 0, ui::HorizontalBar::overContent), false, false);
  }
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Kept under a key so that a half-written reply survives builds, which also happen when a status
  // changes or an action starts.
  auto& field = keyed<ui::NoteField>("reply", [] {
    auto* made = Gtk::make_managed<ui::NoteField>(translateText("Nhập nội dung trả lời khách…"), 1, 6);
    made->set_name("care-reply");
    return made;
  });
  if (field.get_parent()) field.get_parent()->remove(field);
  field.set_hexpand(true);
  line->pack_start(field, true, true);
  Gtk::Button* send = ui::buildCompactActionButton(
      translateText("Gửi"),
      [this, &field] {
        // The field is emptied in the callback given to reply and not right after the call, so the
        // text stays in place until that callback runs.
        detail_->reply(field.text(), [&field] { field.setText(""); });
      },
      true, ui::glyph::send);
  send->set_name("care-send");
  // Disabled while any action is running, so a second click can't send the same text again.
  send->set_sensitive(!detail_->busy());
  send->set_valign(Gtk::ALIGN_END);
  line->pack_start(*send, false, false);
  box->content().pack_start(*line, false, false);
  auto* wrap = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  wrap->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  wrap->pack_start(*box, false, false);
  return wrap;
}

// The picker is a window of its own and may answer after this view is gone, so the handler is
// wrapped with whileAlive. The answer is passed on as it comes: a person, an empty id to clear the
// assignment, or none for cancelling.
void CareTicketDetailView::assign() {
  showCareStaffPicker(*this, scope(), whileAlive(*this, [this](std::optional<Json> person) { detail_->assign(person); }));
}

namespace {

// The ticket over the whole window, inside a host of its own for the notices.
class CareTicketDialog : public ui::AnswerDialog<bool> {
 public:
  // The bool answer carries no meaning and its handler is empty; changes to the ticket reach the
  // caller through onChanged while the dialog is still open.
  CareTicketDialog(Gtk::Window* parent, Scope& scope, const std::string& ticketId, std::function<void()> onChanged)
      : AnswerDialog([](bool) {}, false) {
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, translateText("Ticket"), AccessibleRole::dialog);
    // Takes the parent's current size to cover it; without a parent, no default size is set.
    if (parent) set_default_size(parent->get_allocated_width(), parent->get_allocated_height());
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    // Here the view gets an onClose, so its header shows a close button that ends the dialog.
    auto* detail = Gtk::make_managed<CareTicketDetailView>(ticketId, std::move(onChanged), [this] { finish(false); });
    // The view's build uses scope(), so the scope is set before the view is added and shown.
    detail->setScope(&scope);
    host->add(*detail);
    add(*host);
    show_all();
  }
  ~CareTicketDialog() override { answerIfUnfinished(); }
};

}  // namespace

// The counterpart of the side pane for narrow layouts: it shows the same detail view, over the
// window that contains context.
void showCareTicketDialog(Gtk::Widget& context, Scope& scope, const std::string& ticketId,
                          std::function<void()> onChanged) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new CareTicketDialog(parent, scope, ticketId, std::move(onChanged));
  dialog->present();
}

}  // namespace qv::care
