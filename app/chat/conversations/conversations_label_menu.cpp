/*
 * Builds the label submenu for one conversation and sends the list that a click produces. The
 * options merge the catalogue with the labels the row holds, and each option carries the complete
 * list its click would send. Because a click comes after the build, the actions hold a lasting
 * context and ask it again for its widget and scope before using them. Conversations of another
 * type get only a disabled note.
 */
#include "app/chat/conversations/conversations_label_menu.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

#include <algorithm>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_menu_rows_box.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

namespace {

// Names count as equal when their colour keys do. Ticks, merging and toggling all compare this
// way, so they agree on what one label is.
bool sameLabel(const std::string& a, const std::string& b) { return labelColorKey(a) == labelColorKey(b); }

bool holds(const std::vector<std::string>& labels, const std::string& name) {
  return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return sameLabel(l, name); });
}

Gtk::MenuItem* disabledNote(const std::string& text) {
  auto* item = ui::buildMenuEntryItem(ui::glyph::info, text);
  item->set_sensitive(false);
  return item;
}

void sendLabels(const LastingContext& lasting, const std::string& conversationId, const std::vector<std::string>& labels) {
  Scope* scope = lasting.scope();
  // The scope is null once the lasting widget is gone, so passing this check also means that
  // widget() below can be dereferenced.
  if (!scope) return;
  server::WorkerHandle* worker = scope->read(session::workerProvider);
  if (!worker) return;
  // The request carries the full new list, not just the label that changed.
  Json request{{"conversationId", conversationId}, {"tags", labels}};
  runActionWithToast(
      *lasting.widget(),
      [worker, request = std::move(request)](server::OutcomeCallback reply) {
        worker->call(server::makeRequest(server::request_kind::kSetConversationTags, request), std::move(reply));
      },
      std::nullopt);
}

// The options scroll past twelve rows.
constexpr int kRowHeight = 34;
// Twelve rows of 34 px make 408 px of visible options.
constexpr int kRowsShown = 12;
constexpr int kRowWidth = 220;

// The coloured label dot, the name on one line and a tick when held.
Gtk::Widget* optionContent(const LabelOption& option, const ui::AppColor& colour) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_size_request(kRowWidth, kRowHeight);
  row->pack_start(*ui::makeColouredText("●", 13, 400, colour, false), false, false);
  auto* name = ui::makeText(option.name, 13, 400, {}, true);
  name->set_xalign(0);
  name->set_max_width_chars(24);
  row->pack_start(*name, true, true);
  if (option.held) row->pack_end(*ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent"), false, false);
  return row;
}

// "Quản lý thẻ phân loại", through the opener the scope supplies; none without one.
Gtk::MenuItem* manageEntry(const LastingContext& lasting, const store::ConversationRow& row) {
  Scope* scope = lasting.scope();
  const auto opener = scope ? scope->read(labelsDialogOpenerProvider) : nullptr;
  // Both an unset holder and a holder with an empty function count as having no opener.
  if (!opener || !*opener) return nullptr;
  auto* item = ui::buildMenuEntryItem(ui::glyph::settings, translateText("Quản lý thẻ phân loại"));
  item->get_child()->set_size_request(kRowWidth, kRowHeight);
  // The captures are copies because activation comes after this function has returned; the widget
  // is asked for again then, and nothing opens if it is gone.
  item->signal_activate().connect([lasting, opener, row] {
    if (Gtk::Widget* context = lasting.widget()) (*opener)(*context, row);
  });
  return item;
}

}  // namespace

const StateHolder<std::shared_ptr<const LabelsDialogOpener>> labelsDialogOpenerProvider{"labelsDialogOpenerProvider",
                                                                                         nullptr};

// A catalogue of VIP, New with held labels vip, Old, old gives VIP held, New not held, Old held.
// The catalogue's spelling wins over the conversation's, and the second check drops old because
// Old has already been added.
std::vector<LabelOption> labelOptions(const std::vector<std::string>& catalogue, const std::vector<std::string>& held) {
  std::vector<LabelOption> options;
  for (const std::string& name : catalogue) options.push_back({name, holds(held, name)});
  for (const std::string& name : held) {
    if (!holds(catalogue, name) &&
        std::none_of(options.begin(), options.end(), [&](const LabelOption& o) { return sameLabel(o.name, name); })) {
      options.push_back({name, true});
    }
  }
  return options;
}

std::vector<std::string> toggledLabels(const std::vector<std::string>& held, const std::string& option) {
  std::vector<std::string> next;
  for (const std::string& label : held) {
    if (!sameLabel(label, option)) next.push_back(label);
  }
  // An unchanged size means nothing was removed, so the option was not held and is added. With A,
  // B held, choosing b leaves A, while choosing C gives A, B, C. Repeated spellings of one label
  // all go in a single toggle.
  if (next.size() == held.size()) next.push_back(option);
  return next;
}

Gtk::Menu* buildLabelsSubmenu(Gtk::Widget& context, const store::ConversationRow& row) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  if (row.type != store::ConversationType::business) {
    menu->append(*disabledNote(translateText("Chỉ gắn nhãn được cho hội thoại khách hàng")));
    return menu;
  }
  LastingContext lasting(context);
  Scope* scope = lasting.scope();
  const std::vector<std::string> catalogue = scope ? scope->read(filterLabelsProvider) : std::vector<std::string>();
  const LabelColors colours = scope ? scope->read(labelColorsProvider) : LabelColors();
  const std::vector<std::string> held = decodeStringList(row.labels);
  const std::vector<LabelOption> options = labelOptions(catalogue, held);
  // This needs both the catalogue and the held labels to be empty; the entry for managing labels
  // can still follow the note.
  if (options.empty()) {
    menu->append(*disabledNote(translateText("Chưa có nhãn nào")));
  } else {
    std::vector<MenuBoxRow> rows;
    for (const LabelOption& option : options) {
      rows.push_back({option.name, optionContent(option, labelDotColor(colours, option.name)),
                      [lasting, id = row.id, next = toggledLabels(held, option.name)] {
                        sendLabels(lasting, id, next);
                      }});
    }
    appendScrollingRows(*menu, std::move(rows), kRowHeight, kRowsShown);
  }
  if (Gtk::MenuItem* manage = manageEntry(lasting, row)) {
    menu->append(*ui::menuDivider());
    menu->append(*manage);
  }
  return menu;
}

}  // namespace qv::chat
