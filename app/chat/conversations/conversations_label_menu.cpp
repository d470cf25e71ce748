#include "app/chat/conversations/conversations_label_menu.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/conversations/conversations_menu.h"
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
  if (!scope) return;
  server::WorkerHandle* worker = scope->read(session::workerProvider);
  if (!worker) return;
  Json request{{"conversationId", conversationId}, {"tags", labels}};
  runActionWithToast(
      *lasting.widget(),
      [worker, request = std::move(request)](server::OutcomeCallback reply) {
        worker->call(server::makeRequest(server::request_kind::kSetConversationTags, request), std::move(reply));
      },
      std::nullopt);
}

// The coloured label dot, the name on one line and a tick when held.
Gtk::MenuItem* optionEntry(const LabelOption& option, const ui::AppColor& colour) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_size_request(220, 34);
  row->pack_start(*ui::makeColouredText("●", 13, 400, colour, false), false, false);
  auto* name = ui::makeText(option.name, 13, 400, {}, true);
  name->set_xalign(0);
  name->set_max_width_chars(24);
  row->pack_start(*name, true, true);
  if (option.held) row->pack_end(*ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent"), false, false);
  item->add(*row);
  setAccessible(*item, option.name, AccessibleRole::menuItem);
  return item;
}

}  // namespace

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
  if (options.empty()) {
    menu->append(*disabledNote(translateText("Chưa có nhãn nào")));
    return menu;
  }
  for (const LabelOption& option : options) {
    Gtk::MenuItem* item = optionEntry(option, labelDotColor(colours, option.name));
    item->signal_activate().connect([lasting, id = row.id, next = toggledLabels(held, option.name)] {
      sendLabels(lasting, id, next);
    });
    menu->append(*item);
  }
  return menu;
}

}  // namespace qv::chat
