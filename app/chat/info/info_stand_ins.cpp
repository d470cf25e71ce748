#include "app/chat/info/info_stand_ins.h"

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

ConversationCustomerCard::ConversationCustomerCard(Json detail)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), detail_(std::move(detail)) {
  auto* text = ui::makeText(translateText("Chưa có thông tin khách hàng. Cập nhật trên app điện thoại hoặc web."), 13,
                            400, "qv-fg-muted");
  text->set_line_wrap(true);
  text->set_xalign(0);
  pack_start(*text, false, false);
}

void showConversationLabelsDialog(Gtk::Widget& context, const store::ConversationRow& row) {
  std::string labels;
  for (const std::string& label : decodeStringList(row.labels)) labels += (labels.empty() ? "" : ", ") + label;
  ui::showConfirmDialog(context, translateText("Nhãn hội thoại"), labels.empty() ? translateText("Chưa gắn nhãn") : labels,
                        [](bool) {}, translateText("Đóng"), false);
}

LabelChip::LabelChip(std::string label, bool compact)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), label_(std::move(label)) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, compact ? 4 : 6,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.13), ui::status::clear, 0, 20}; },
      compact ? ui::Padding{6, 1, 6, 1} : ui::Padding{9, 4, 9, 4});
  pill->content().pack_start(*ui::makeText(label_, compact ? 10.5 : 12.5, 500, "qv-fg-accent"), false, false);
  setAccessible(*this, label_, AccessibleRole::label);
  pack_start(*pill, false, false);
}

}  // namespace qv::chat
