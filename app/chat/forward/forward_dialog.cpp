/*
 * Draws the forward dialog and turns a choice of conversations into one ForwardJob. The body keeps
 * the choice, the query, the error and the busy mark as plain fields; toggling, typing and sending
 * change them and call markDirty, and build puts the widgets together from them again. The search
 * entry, the note field and the scroller are fetched by key, so text, focus and scroll position
 * outlast a rebuild. Sending sets the busy mark, closes the dialog and then starts the job, in
 * that order, because the dialog's answer is read from that mark while it closes.
 */
#include "app/chat/forward/forward_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_channel_kind.h"
#include "app/chat/conversations/conversations_row_pieces.h"
#include "app/chat/conversations/conversations_row_updates.h"
#include "app/chat/forward/forward_job.h"
#include "app/chat/forward/forward_rules.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::chat {

using store::ConversationRow;
using ui::translateText;

namespace {

// Used both as the row's requested height and as the height handed to the virtual list, so the two
// stay equal.
constexpr int kRowHeight = 54;
constexpr int kMaxWidth = 480;
constexpr int kMaxHeight = 640;

// Rows of a type other than business share the one key "internal"; a business row without a
// channel type gives an empty key.
std::string channelKeyOf(const ConversationRow& row) {
  return row.type == store::ConversationType::business ? row.channelType.value_or("") : "internal";
}

Gtk::Widget* channelChip(const ConversationRow& row) {
  const ChannelKindStyle style = channelKindStyle(channelKeyOf(row));
  // The painter runs later than this function, so it holds its own copy of the colour. The border
  // equals the fill, 12 % of the channel's colour, which leaves no visible edge around the chip.
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                 [colour = style.colour](const ui::AppPalette&) {
                                                   ui::BoxDecoration look;
                                                   look.fill = colour.withOpacity(0.12);
                                                   look.border = look.fill;
                                                   look.radius = 10;
                                                   return look;
                                                 },
                                                 ui::Padding{8, 2, 8, 2});
  chip->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*ui::makeColouredText(style.label, 11, 500, style.colour), false, false);
  return chip;
}

// One conversation of the list; recycled by the virtual list, so bind fills it anew.
class ForwardTargetRow : public ui::HoverRegion {
 public:
  // The handler looks up tap_ at the moment of the click, so a recycled row acts for the
  // conversation it was bound to last.
  ForwardTargetRow() : HoverRegion("", AccessibleRole::checkBox, [this] {
                         if (tap_) tap_();
                       }) {
    set_size_request(-1, kRowHeight);
    line_.set_margin_start(6);
    line_.set_margin_end(6);
    add(line_);
  }
  void bind(const ConversationRow& row, bool selected, std::function<void()> tap) {
    tap_ = std::move(tap);
    // Without this the check square, avatar and name of the previously bound conversation would
    // stay beside the new ones.
    destroyChildren(line_);
    // The square takes its state at bind time. A later change of the selection reaches a visible
    // row through another bind, which toggle asks for with notifyChanged.
    auto* check = Gtk::make_managed<ui::CheckSquare>(selected);
    check->set_valign(Gtk::ALIGN_CENTER);
    line_.pack_start(*check, false, false);
    auto* avatar = Gtk::make_managed<ConversationAvatar>(row, 36);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    line_.pack_start(*avatar, false, false);
    const std::string title = conversationDisplayTitle(row.title);
    auto* name = ui::makeText(title, 13.5, 500, "qv-fg-text", true);
    name->set_xalign(0);
    line_.pack_start(*name, true, true);
    line_.pack_end(*channelChip(row), false, false);
    setAccessible(*this, title, AccessibleRole::checkBox);
    // GTK creates widgets hidden, and the dialog's own show_all does not reach into the list, so
    // the new pieces have to be shown here.
    line_.show_all();
  }

 private:
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 10};
  std::function<void()> tap_;
};

}  // namespace

const Holder<std::optional<std::vector<ConversationRow>>> forwardTargetsProvider{
    "forwardTargetsProvider", [](Ref& ref) {
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      // The value starts as nullopt, which is distinct from an empty vector: no result yet against
      // no stored conversation. The body treats both as an empty list.
      return followWatch<std::optional<std::vector<ConversationRow>>>(ref, std::nullopt, [&](auto onRows) {
        return api->database().conversationsDao().watchList(store::ConversationListQuery{}, onRows);
      });
    }};

// The host belongs to the screen underneath and may be destroyed while the dialog is open. The
// guard is taken from the same pointer here, so send can ask whether the widget still exists
// before passing it on.
ForwardBody::ForwardBody(store::MessageRow message, Gtk::Widget* host, std::function<void()> close)
    : message_(std::move(message)),
      host_(host),
      hostAlive_(host ? WidgetGuard(*host) : WidgetGuard()),
      close_(std::move(close)) {}

bool ForwardBody::isSelected(const std::string& id) const {
  return std::find(selected_.begin(), selected_.end(), id) != selected_.end();
}

// Removal is tested before the limit, so a full choice can still be reduced. With 30 chosen,
// tapping one of them leaves 29 and clears the error, while tapping another conversation leaves
// the 30 as they are and sets the error.
void ForwardBody::toggle(const std::string& conversationId) {
  if (isSelected(conversationId)) {
    selected_.erase(std::remove(selected_.begin(), selected_.end(), conversationId), selected_.end());
    error_.reset();
  } else if (selected_.size() >= kMaxForwardTargets) {
    error_ = translateText("Chọn tối đa {maxForwardTargets} hội thoại mỗi lần",
                           {{"maxForwardTargets", std::to_string(kMaxForwardTargets)}});
  } else {
    selected_.push_back(conversationId);
    error_.reset();
  }
  // The check squares are drawn by bind, so the shown rows are reported as changed. The markDirty
  // below serves the parts outside the rows: the count, the error text and the send button.
  if (list_ && !shown_.empty()) list_->notifyChanged(0, shown_.size());
  markDirty();
}

void ForwardBody::setQuery(const std::string& query) {
  // The comparison keeps an equal text from being set again. When it differs, the entry's changed
  // handler stores the query too; the assignment below covers the time before the first build,
  // when there is no entry.
  if (search_ && search_->get_text() != query) search_->set_text(query);  // reports back here
  query_ = query;
  markDirty();
}

void ForwardBody::send() {
  // busy_ is never reset, so a body sends at most once, and a second click before the window is
  // gone ends here.
  if (selected_.empty() || busy_ || !message_.serverId || message_.serverId->empty()) return;
  Scope* own = findScope();
  if (!own || own->disposed()) return;
  // Has to come before close_: the dialog's close callback answers with sent(), which reads this
  // flag, and would otherwise report false.
  busy_ = true;
  markDirty();
  // Everything the job needs is collected while the body still exists: the note is read from its
  // field, and a host that has gone becomes null. The names come from all_ and not shown_, so a
  // chosen conversation hidden by the search keeps its title in the outcome text.
  auto job = std::make_shared<ForwardJob>(
      own->read(session::apiClientProvider), own->read(session::accountScopeAliveProvider),
      hostAlive_.alive() ? host_ : nullptr, *message_.serverId, core::trimmedText(note_ ? note_->text() : std::string()),
      forwardNamesOf(all_));
  // Closing may destroy this body, so the choice is copied first and only local variables are used
  // after close_. The job then lives on through the shared pointers in its server callbacks.
  const std::vector<std::string> targets = selected_;
  if (close_) close_();
  job->run(targets);
}

void ForwardBody::firstShown() {
  if (search_) search_->grab_focus();
}

// Refilters the conversations before any widget is made, since list, searchField and footer read
// shown_ and selected_. The filter leaves selected_ alone: a conversation chosen earlier and now
// filtered out is still counted and still sent to.
Gtk::Widget* ForwardBody::build() {
  all_ = watch(forwardTargetsProvider).value_or(std::vector<ConversationRow>{});
  // Query and titles go through the same folding, so they compare in one form. Trimming comes
  // first, which makes a query of blanks count as empty and match every row.
  const std::string q = core::foldSearchText(core::trimmedText(query_));
  // The old rows are kept aside because updateConversationRows needs both states to tell the list
  // what changed. clear() then gives the moved-from vector a definite empty state before it is
  // filled.
  std::vector<ConversationRow> previous = std::move(shown_);
  shown_.clear();
  for (const ConversationRow& row : all_) {
    if (q.empty() || core::foldSearchText(row.title.value_or("")).find(q) != std::string::npos) shown_.push_back(row);
  }
  // On the first build list_ is still null; list() creates it further down, from the shown_ that
  // is already filled.
  if (list_) updateConversationRows(*list_, previous, shown_);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_start(18);
  column->set_margin_end(18);
  column->set_margin_top(16);
  column->set_margin_bottom(16);
  column->pack_start(*header(), false, false);
  column->pack_start(*preview(), false, false);
  column->pack_start(*searchField(), false, false);
  column->pack_start(*list(), true, true);
  // The pointer is renewed on each build and read by send. The field itself is made once under its
  // key, so a rebuild caused by a tap or a keystroke in the search does not lose the note.
  note_ = &keyed<ui::NoteField>("note", [] {
    return Gtk::make_managed<ui::NoteField>(translateText("Lời nhắn kèm (không bắt buộc)"), 1, 3);
  });
  column->pack_start(*note_, false, false);
  if (error_) {
    auto* error = ui::makeColouredText(*error_, 12.5, 500, ui::AppPalette::of(*this).danger, false);
    error->set_xalign(0);
    error->set_line_wrap(true);
    column->pack_start(*error, false, false);
  }
  column->pack_start(*footer(), false, false);
  return column;
}

Gtk::Widget* ForwardBody::header() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* title = ui::makeText(translateText("Chuyển tiếp tin nhắn"), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  row->pack_start(*title, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng"));
  close->set_relief(Gtk::RELIEF_NONE);
  // Leaves by the same close_ as Cancel and Send; as long as nothing was sent, the answer is
  // false.
  close->signal_clicked().connect([this] {
    if (close_) close_();
  });
  row->pack_end(*close, false, false);
  return row;
}

Gtk::Widget* ForwardBody::preview() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10,
                                                [](const ui::AppPalette& palette) {
                                                  ui::BoxDecoration look;
                                                  look.fill = palette.surface;
                                                  look.border = palette.border;
                                                  look.radius = 10;
                                                  return look;
                                                },
                                                ui::Padding{0, 0, 12, 0});
  auto* bar = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& palette) {
    ui::BoxDecoration look;
    look.fill = palette.accent;
    look.border = palette.accent;
    look.radius = 1.5;
    return look;
  });
  bar->set_size_request(3, -1);
  box->content().pack_start(*bar, false, false);
  std::string text = forwardPreviewText(message_);
  // A message of a kind without its own mark previews as its trimmed body, which can be empty; the
  // placeholder keeps the card from being blank.
  if (text.empty()) text = translateText("(Tin nhắn)");
  auto* label = ui::makeText(text, 13, 400, "qv-fg-text");
  label->set_xalign(0);
  label->set_line_wrap(true);
  // GTK honours the line limit only for a label that both wraps and ellipsizes, so these three
  // settings belong together.
  label->set_lines(3);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_margin_top(10);
  label->set_margin_bottom(10);
  box->content().pack_start(*label, true, true);
  return box;
}

Gtk::Widget* ForwardBody::searchField() {
  search_ = &keyed<Gtk::Entry>("search", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    const std::string hint = translateText("Tìm hội thoại (mọi kênh)…");
    entry->set_placeholder_text(hint);
    entry->get_style_context()->add_class("qv-search-box");
    setAccessible(*entry, hint, AccessibleRole::textEntry);
    // Each edit stores the text and asks for a rebuild, which filters again. Because the entry is
    // keyed, the user goes on typing in the same widget.
    entry->signal_changed().connect([this, entry] {
      query_ = entry->get_text();
      markDirty();
    });
    return entry;
  });
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(*search_);
  auto* glyph = ui::makeIcon(ui::glyph::searchIndex, 15, "qv-fg-muted");
  glyph->set_halign(Gtk::ALIGN_START);
  glyph->set_margin_start(11);
  layers->add_overlay(*glyph);
  // The glyph lies on top of the entry; pass-through lets a click on it land in the field below.
  // The count further down gets the same treatment.
  layers->set_overlay_pass_through(*glyph, true);
  if (!selected_.empty()) {
    auto* count = ui::makeText(translateText("Đã chọn {length}", {{"length", std::to_string(selected_.size())}}), 12, 600,
                               "qv-fg-accent");
    count->set_halign(Gtk::ALIGN_END);
    count->set_valign(Gtk::ALIGN_CENTER);
    count->set_margin_end(12);
    layers->add_overlay(*count);
    layers->set_overlay_pass_through(*count, true);
  }
  return layers;
}

Gtk::Widget* ForwardBody::list() {
  // The maker fills list_ as a side effect, so build can use list_ to tell the first build from
  // later ones.
  auto& scroller = keyed<Gtk::ScrolledWindow>("list", [this] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    made->set_vexpand(true);
    // Keeps the dialog's show_all from revealing the scroller while there are no rows; set_visible
    // below decides instead. For the same reason the list inside has to be shown explicitly.
    made->set_no_show_all(true);
    list_ = makeConversationRowList(
        shown_, kRowHeight, [] { return Gtk::make_managed<ForwardTargetRow>(); },
        [this](Gtk::Widget& widget, const ConversationRow& row) {
          // The tap keeps a copy of the id, because the row reference is only given for this bind
          // and shown_ is refilled on each build.
          static_cast<ForwardTargetRow&>(widget).bind(row, isSelected(row.id), [this, id = row.id] { toggle(id); });
        });
    made->add(*list_);
    list_->show();
    return made;
  });
  auto* area = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  area->set_vexpand(true);
  area->pack_start(scroller, true, true);
  scroller.set_visible(!shown_.empty());
  // Covers a search without a match as well as the time before the first result arrives.
  if (shown_.empty()) {
    auto* empty = ui::makeText(translateText("Không có hội thoại phù hợp"), 13, 400, "qv-fg-muted");
    empty->set_valign(Gtk::ALIGN_CENTER);
    empty->set_vexpand(true);
    area->pack_start(*empty, true, true);
  }
  return area;
}

Gtk::Widget* ForwardBody::footer() {
  const std::size_t n = selected_.size();
  // With three chosen this reads "Gửi (3)"; with none it is the bare translated word. The same
  // string is the button's visible text and the label passed to the button row.
  const std::string label = n > 0 ? "Gửi (" + std::to_string(n) + ")" : translateText("Gửi");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->get_style_context()->add_class("qv-fg-white");
    spinner->set_size_request(14, 14);
    spinner->start();
    content->pack_start(*spinner, false, false);
  } else {
    content->pack_start(*ui::makeIcon(ui::glyph::send, 15, "qv-fg-white"), false, false);
  }
  content->pack_start(*ui::makeText(label, 13, 500, "qv-fg-white"), false, false);
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      label,
      [this] {
        if (close_) close_();
      },
      [this] { send(); }, ui::ConfirmStyle::suggested, content);
  // Mirrors the first two conditions of send, so the button is dead without a choice and after
  // sending.
  buttons.confirm->set_sensitive(n > 0 && !busy_);
  buttons.row->set_halign(Gtk::ALIGN_END);
  return buttons.row;
}

ForwardDialog::ForwardDialog(Gtk::Window* parent, Scope& scope, store::MessageRow message, Gtk::Widget* host,
                             std::function<void(bool)> closed)
    : AnswerDialog(std::move(closed), false) {
  ui::prepareModalWindow(*this, parent);
  const int parentHeight = parent ? parent->get_allocated_height() : kMaxHeight;
  // Leaves 48 pixels of the parent free, within 360 to 640: a parent of 700 gives 640, one of 500
  // gives 452 and one of 300 gives 360. Without a parent the result is 640 - 48 = 592.
  const int height = std::clamp(parentHeight - 48, 360, kMaxHeight);
  set_default_size(kMaxWidth, height);
  set_size_request(kMaxWidth, height);
  setAccessible(*this, translateText("Chuyển tiếp tin nhắn"), AccessibleRole::dialog);
  // The callback reads body_ when it runs, not when it is made, so it sees the pointer assigned by
  // this very statement and the current busy mark.
  body_ = Gtk::make_managed<ForwardBody>(std::move(message), host, [this] { finish(body_->sent()); });
  // The dialog is a window of its own, so the body is given the opener's scope directly. This
  // comes before the body is added and shown, as build watches a provider and send looks the scope
  // up.
  body_->setScope(&scope);
  add(*body_);
  show_all();
}

// Gives closed its answer when the window goes without finish having run, for instance when it is
// destroyed from outside.
ForwardDialog::~ForwardDialog() { answerIfUnfinished(); }

ForwardDialog* showForwardDialog(Gtk::Widget& context, const store::MessageRow& message,
                                 std::function<void(bool sent)> closed) {
  Scope* scope = scopeAround(context);
  // Without a live scope no dialog opens, but closed still hears false, so a caller waiting for it
  // is not left hanging. The returned pointer is null then.
  if (!scope || scope->disposed()) {
    if (closed) closed(false);
    return nullptr;
  }
  // For a widget outside any window get_toplevel returns a widget that is no window; the cast then
  // gives null, which the constructor allows for.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new ForwardDialog(parent, *scope, message, ui::MessageBarHost::of(context), std::move(closed));
}

}  // namespace qv::chat
