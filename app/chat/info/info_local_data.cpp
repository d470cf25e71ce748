/*
 * Shows the space a conversation's attachments take and starts their clean-up. The build draws
 * whatever the watched usage holds at that moment, adding up the total on the way, and the total
 * then decides whether the button can be pressed. A press goes through the confirm dialog to a
 * worker request whose outcome is not looked at, so the figures change through the watched usage
 * and not through the answer.
 */
#include "app/chat/info/info_local_data.h"

#include <gtkmm/box.h>

#include <algorithm>

#include "app/chat/info/info_shared_holders.h"
#include "app/core/core_desktop_numbers.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using store::AttachmentKind;
using ui::translateText;

namespace {

std::string kindLabel(AttachmentKind kind) {
  switch (kind) {
    case AttachmentKind::image:
      return translateText("Ảnh");
    case AttachmentKind::video:
      return "Video";
    case AttachmentKind::file:
      return translateText("Tệp");
    case AttachmentKind::audio:
      return translateText("Ghi âm");
  }
  // For a value outside the cases above; without it such a value would run off the end of a
  // function that must return a string.
  return "";
}

}  // namespace

ConversationLocalDataTab::ConversationLocalDataTab(std::string conversationId)
    : conversationId_(std::move(conversationId)) {}

void ConversationLocalDataTab::confirmCleanUp() {
  // The body reads the same in every language.
  ui::showConfirmDialog(
      *this, translateText("Dọn dữ liệu hội thoại?"),
      "Ảnh, video, tệp đã tải của hội thoại này sẽ bị xoá khỏi máy (trừ tệp đã lưu vĩnh viễn). Tin nhắn vẫn giữ "
      "nguyên, mở lại sẽ tải lại.",
      whileAlive(*this,
                 [this](bool confirmed) {
                   // A "no" is turned into a null scope, so refusing and having no scope leave by
                   // the same return. The scope is looked up here, not before the dialog, because
                   // it may be disposed while the question is open.
                   Scope* scope = confirmed ? findScope() : nullptr;
                   if (!scope || scope->disposed()) return;
                   // A failure shows nothing: the usage simply stays as it was.
                   scope->read(session::workerProvider)
                       ->call(server::makeRequest(server::request_kind::kClearConversationMedia,
                                                  {{"conversationId", conversationId_}}),
                              [](server::Outcome) {});
                 }),
      translateText("Dọn"), true);
}

Gtk::Widget* ConversationLocalDataTab::build() {
  // Usage that has not arrived is treated as an empty list: "Chưa có dữ liệu", a total of 0 and a
  // disabled button until the watched value comes.
  auto usage = watch(conversationUsageProvider(conversationId_)).value_or(std::vector<store::AttachmentKindUsage>{});
  // Lines follow the order in which AttachmentKind declares its kinds, so they keep their places
  // whatever order the usage comes in. The sort works on this build's own copy.
  std::sort(usage.begin(), usage.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  std::int64_t total = 0;
  for (const store::AttachmentKindUsage& kind : usage) {
    // Thumbnails count too, here and in the line's own size, so that the lines add up to the
    // total: 3000 local bytes and 500 of thumbnails add 3500.
    total += kind.localBytes + kind.thumbBytes;
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    line->pack_start(*ui::makeText(kindLabel(kind.kind), 13, 400, "qv-fg-text"), false, false);
    line->pack_start(*ui::makeText("  " + std::to_string(kind.count), 12, 400, "qv-fg-muted"), false, false);
    line->pack_end(*ui::makeText(core::formatByteSize(kind.localBytes + kind.thumbBytes), 12.5, 400, "qv-fg-muted"),
                   false, false);
    column->pack_start(*line, false, false);
  }
  if (usage.empty()) {
    auto* none = ui::makeText(translateText("Chưa có dữ liệu"), 13, 400, "qv-fg-muted");
    none->set_xalign(0);
    column->pack_start(*none, false, false);
  }
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  footer->set_margin_top(6);
  footer->pack_start(*ui::makeText(translateText("Tổng {p}", {{"p", core::formatByteSize(total)}}), 13, 500, "qv-fg-text"),
                     false, false);
  // The keyed button is made once and handed back by later builds, so the factory holds just what
  // never changes. Anything that depends on the current usage has to be set after it, as the
  // sensitivity is; inside the factory it would keep its first value.
  cleanUp_ = &keyed<Gtk::Button>("clean-up", [this] {
    const std::string label = translateText("Dọn ảnh, tệp");
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    content->pack_start(*ui::makeColouredIcon(ui::glyph::cleanUp, 15, ui::notice::redText), false, false);
    content->pack_start(*ui::makeColouredText(label, 13, 500, ui::notice::redText), false, false);
    button->add(*content);
    setAccessible(*button, label, AccessibleRole::pushButton);
    button->signal_clicked().connect([this] { confirmCleanUp(); });
    return button;
  });
  cleanUp_->set_sensitive(total != 0);
  footer->pack_end(*cleanUp_, false, false);
  column->pack_start(*footer, false, false);
  return column;
}

}  // namespace qv::chat
