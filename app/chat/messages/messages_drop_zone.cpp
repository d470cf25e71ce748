/*
 * Builds the card shown over the conversation while files are dragged across it. The view watches
 * the shared dragging flag and the conversation's row, so a change of either runs build again,
 * which keeps one revealer and updates its text and visibility. The flag is held by reference and
 * must outlive the view.
 */
#include "app/chat/messages/messages_drop_zone.h"

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>
#include <gtkmm/window.h>

#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kFadeMs = 150;

}  // namespace

PaneDropHint::PaneDropHint(std::string conversationId, ValueNotifier<bool>& dragging)
    : id_(std::move(conversationId)), dragging_(dragging) {
  set_halign(Gtk::ALIGN_FILL);
  set_valign(Gtk::ALIGN_FILL);
}

Gtk::Widget* PaneDropHint::build() {
  const bool shown = watch(dragging_);
  const std::optional<store::ConversationRow> row = watch(conversationByIdProvider(id_));
  // The revealer is made once and found again by its key, so a running fade survives a rebuild and
  // target_, set in here, still points at the label when the text is set below.
  auto& fade = keyed<Gtk::Revealer>("fade", [this] {
    auto* revealer = Gtk::make_managed<Gtk::Revealer>();
    revealer->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_CROSSFADE);
    revealer->set_transition_duration(kFadeMs);
    revealer->set_halign(Gtk::ALIGN_CENTER);
    revealer->set_valign(Gtk::ALIGN_CENTER);
    auto* card = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 8,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.accent, 2, 16}; },
        ui::Padding{36, 24, 36, 24});
    card->content().pack_start(*ui::makeIcon(ui::glyph::download, 40, "qv-fg-accent"), false, false);
    card->content().pack_start(*ui::makeText(translateText("Thả để gửi"), 17, 700, "qv-fg-text", true), false, false);
    target_ = ui::makeText("", 13.5, 400, "qv-fg-muted", true);
    card->content().pack_start(*target_, false, false);
    revealer->add(*card);
    card->show_all();
    // Faded out, the revealer still has windows of its own in the middle of the pane, which
    // would take the pointer and the wheel from the history under it: it goes once faded.
    revealer->set_no_show_all(true);
    revealer->property_child_revealed().signal_changed().connect([revealer] {
      if (!revealer->get_reveal_child() && !revealer->get_child_revealed()) revealer->hide();
    });
    return revealer;
  });
  target_->set_text(translateText("tới {p}", {{"p", row && row->title ? *row->title : ""}}));
  // Shown before it is revealed: a hidden revealer does not animate, and a parent's show_all
  // passes this one by. Hiding waits for the end of the fade.
  if (shown) fade.show();
  fade.set_reveal_child(shown);
  return &fade;
}

}  // namespace qv::chat
