/*
 * Shows an AI command field, preset chips and a streamed preview above or beside an editor, and
 * leaves the work itself to an EditorAiCommandState. Commands typed, sent by button or taken from
 * a chip go through send into the state, whose callbacks come back along two routes. onChanged
 * queues a refresh that rebuilds the state-dependent widgets on an idle turn, while onPartial
 * queues a redraw of the preview body on the next frame. The slots made in the constructor stay
 * for the bar's lifetime and have their contents replaced.
 */
#include "app/ai/assist/editor/assist_editor_command_bar.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <glibmm/main.h>

#include "app/ui_kit/ui_kit_choice_menu.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::ai {

namespace {

constexpr int kPreviewMaxHeight = 260;

Gtk::Button* iconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->add(*ui::makeColouredIcon(glyph, 18, ui::aiColour::neutral));
  button->set_tooltip_text(tooltip);
  button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

// The controller is held by reference here and in state_, so it has to outlive the bar. The
// constructor builds the fixed frame and empty slots, connects the callbacks, and lets the first
// refresh fill the slots.
EditorAiCommandBar::EditorAiCommandBar(editor::RichEditorController& controller, ui::RichEditorTheme theme,
                                       std::function<void()> onClose, std::function<void()> writeWhole,
                                       std::function<std::string()> documentName, EditorAiServices services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      controller_(controller),
      theme_(theme),
      onClose_(std::move(onClose)),
      writeWhole_(std::move(writeWhole)),
      state_(std::make_unique<EditorAiCommandState>(controller, std::move(services), std::move(documentName))) {
  set_name("editor-ai-bar");
  set_margin_start(10);
  set_margin_end(10);
  set_margin_top(8);
  set_margin_bottom(8);

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*ui::makeColouredIcon(ui::glyph::richAi, 20, ui::aiColour::writer), false, false);
  command_.set_name("editor-ai-command");
  command_.set_placeholder_text(ui::translateText(
      "Ra lệnh cho AI… vd: viết lại đoạn đã chọn ngắn gọn, thêm bảng so sánh, soạn mục \"Phạm vi công việc\""));
  command_.set_hexpand(true);
  // Typed commands ask for a replacement, not an insertion; the state still switches to inserting
  // when there is no content to replace.
  command_.signal_activate().connect([this] { send(command_.get_text(), false); });
  row->pack_start(command_, true, true);
  choiceSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*choiceSlot_, false, false);
  sendSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*sendSlot_, false, false);
  row->pack_start(*iconButton(ui::glyph::close, ui::translateText("Đóng"), [this] {
                    if (onClose_) onClose_();
                  }),
                  false, false);
  pack_start(*row, false, false);

  scope_ = ui::makeText("", 12.5, 400, {}, true);
  scope_->set_name("editor-ai-scope");
  scope_->set_xalign(0);
  pack_start(*scope_, false, false);

  chips_ = Gtk::make_managed<ui::WrapRow>(6, 6);
  pack_start(*chips_, false, false);
  dynamic_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  pack_start(*dynamic_, false, false);

  // Later, not inside the press that changed it: a refresh replaces the pressed button.
  state_->onChanged = [this] { scheduleRefresh(); };
  // Chunks bypass the full refresh, so streaming does not rebuild the chips, the AI choice and the
  // send button for each piece of text.
  state_->onPartial = [this] { schedulePreviewRender(); };
  state_->onApplied = [this] { command_.set_text(""); };
  // The scope line has to follow the selection even when no command changes the state, so it is
  // updated straight from the controller's notices.
  controllerListener_ = controller_.listen([this] { refreshScope(); });
  refresh();
  show_all();
}

// Cuts what could still call into a bar being destroyed: a frame callback that has not fired yet
// and the two state callbacks that schedule redraws.
EditorAiCommandBar::~EditorAiCommandBar() {
  if (previewTick_ != 0) remove_tick_callback(previewTick_);
  state_->onChanged = nullptr;
  state_->onPartial = nullptr;
}

// Joins requests into one rebuild: the first queues an idle call, and later ones return early
// until it has run. The slot is tracked on the bar, so it becomes empty if the bar is destroyed
// before the idle turn.
void EditorAiCommandBar::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        // Reset before refresh, so that a change reported during the rebuild can queue another
        // one.
        refreshPending_ = false;
        refresh();
      },
      *this));
}

// run refuses a blank command and one given while another is running, and the focus then returns
// to the field. Having no AI to run on does not count as a refusal, since that is reported through
// the error line.
void EditorAiCommandBar::send(const std::string& command, bool insertBelow) {
  if (!state_->run(command, insertBelow)) command_.grab_focus();
}

// The count is the difference of the two offsets: a selection from 10 to 25 shows 15 characters.
// Font and colour are set in both branches because the same label is reused.
void EditorAiCommandBar::refreshScope() {
  const std::optional<EditorRange> range = editorSelection(controller_);
  if (range) {
    scope_->set_text(ui::translateText("Áp dụng: đoạn đang bôi đen ({start} ký tự)",
                                       {{"start", std::to_string(range->end - range->start)}}));
    ui::setFont(*scope_, 12.5, 600);
    ui::setTextColour(*scope_, ui::aiColour::writer);
  } else {
    scope_->set_text(ui::translateText("Áp dụng: toàn bộ tài liệu · bôi đen để chỉ sửa một đoạn"));
    ui::setFont(*scope_, 12.5, 400);
    ui::setTextColour(*scope_, theme_.muted);
  }
}

// Shows a menu button when there are at least two AIs to choose from. A single AI appears as a
// plain name, and with none the slot stays empty.
void EditorAiCommandBar::buildChoice() {
  destroyChildren(*choiceSlot_);
  const std::vector<AiChoice> entries = state_->entries();
  const std::optional<std::string> current = state_->currentAiId();
  std::string name;
  for (const AiChoice& entry : entries) {
    if (current && entry.id == *current) name = entry.name;
  }
  if (entries.size() < 2) {
    if (!name.empty()) choiceSlot_->pack_start(*ui::makeColouredText(name, 12, 400, theme_.muted), false, false);
    return;
  }
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("editor-ai-choice");
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_tooltip_text(ui::translateText("Chọn AI"));
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  Gtk::Label* label = ui::makeText(name.empty() ? ui::translateText("Chọn AI") : name, 12.5, 500, {}, true);
  label->set_max_width_chars(14);
  inside->pack_start(*label, false, false);
  inside->pack_start(*ui::makeColouredIcon(ui::glyph::chevronDown, 14, theme_.muted), false, false);
  button->add(*inside);
  setAccessible(*button, label->get_text(), AccessibleRole::comboBox);
  // The entries and the current id are read again at the press, so the menu shows the list as it
  // is then and not as it was when the button was built.
  button->signal_clicked().connect([this, button] {
    std::vector<ui::ChoiceMenuEntry> menu;
    const std::optional<std::string> shown = state_->currentAiId();
    for (const AiChoice& entry : state_->entries()) {
      menu.push_back({entry.id, entry.name, entry.detail, {}, shown && entry.id == *shown});
    }
    // The button sits at the bar's end: the menu grows back from its right edge.
    ui::ChoiceMenuLook look{ui::aiColour::writer};
    look.alignEnd = true;
    ui::popChoiceMenu(*button, menu, look, [this](const std::string& id) { state_->choose(id); });
  });
  choiceSlot_->pack_start(*button, false, false);
}

// Rebuilds what depends on the state: the AI choice, the send slot, the chips, the error and the
// preview. The command field is not rebuilt, merely enabled or disabled, so the text typed in it
// survives.
void EditorAiCommandBar::refresh() {
  const bool busy = state_->busy();
  command_.set_sensitive(!busy);
  buildChoice();
  destroyChildren(*sendSlot_);
  // The spinner and the send button have the same 32 by 32 size request, which keeps the row
  // steady when a run starts or ends.
  if (busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(32, 32);
    spinner->start();
    sendSlot_->pack_start(*spinner, false, false);
  } else {
    auto* sendButton = Gtk::make_managed<ui::RichDialogButton>(
        "", ui::RichBtnKind::primary, [this] { send(command_.get_text(), false); }, ui::glyph::send,
        ui::aiColour::writer);
    sendButton->set_name("editor-ai-send");
    sendButton->set_tooltip_text(ui::translateText("Gửi lệnh (Enter)"));
    sendButton->set_size_request(32, 32);
    sendSlot_->pack_start(*sendButton, false, false);
  }
  refreshScope();

  destroyChildren(*chips_);
  // An empty action stands for a button that cannot be pressed. It is used during a run as well as
  // when the host gave no writeWhole_, and the preset chips below follow the same rule while busy.
  auto* whole = Gtk::make_managed<ui::RichDialogButton>(
      ui::translateText("Viết cả bài…"), ui::RichBtnKind::primary,
      busy || !writeWhole_ ? std::function<void()>() : writeWhole_, ui::glyph::aiWrite, ui::aiColour::writer);
  whole->set_tooltip_text(
      ui::translateText("AI viết cả bài và các ô tiêu đề, mô tả, từ khoá — xem trước rồi mới áp dụng"));
  chips_->add(*whole);
  for (const EditorAiPreset& preset : editorAiPresets()) {
    std::function<void()> tap;
    // The preset's own flag decides the placement: "Viết tiếp" goes below the text, "Rút gọn"
    // takes its place.
    if (!busy) tap = [this, preset] { send(preset.instruction, preset.below); };
    auto* chip = Gtk::make_managed<ui::RichDialogButton>(preset.label, ui::RichBtnKind::outline, std::move(tap),
                                                         std::nullopt, ui::aiColour::writer);
    chip->set_name(std::string("editor-ai-preset-") + preset.label);
    chips_->add(*chip);
  }

  destroyChildren(*dynamic_);
  // The old preview body was just destroyed with its parent, so the pointer must not stay set: a
  // frame callback tests it before filling. buildPreview sets it again when a card is needed.
  previewBody_ = nullptr;
  if (state_->error()) {
    Gtk::Label* error = ui::makeColouredText(*state_->error(), 12, 400, ui::aiColour::writerError, false);
    error->set_name("editor-ai-error");
    error->set_line_wrap(true);
    error->set_xalign(0);
    dynamic_->pack_start(*error, false, false);
  }
  // The second condition shows the card with a spinner before the first chunk arrives. After a run
  // that failed with nothing streamed both conditions are false, and the error line stands alone.
  if (!state_->previewHtml().empty() || (busy && !state_->lastCommand().empty())) buildPreview();
  show_all();
}

// Builds the card from header, scrolling body and, once a run has ended with text, the row of
// actions. It appends to dynamic_, which refresh has emptied beforehand, so calling it on its own
// would add a second card.
void EditorAiCommandBar::buildPreview() {
  const bool busy = state_->busy();
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(10),
                                                ui::Padding{12, 10, 12, 10});
  box->set_name("editor-ai-preview");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeText(busy ? ui::translateText("AI đang viết…") : ui::translateText("Xem trước"), 13, 600),
                     false, false);
  // A label is set by a successful answer. While the AI writes, or after a failure that left
  // streamed text, the header quotes the command instead.
  const std::string note = state_->previewLabel() ? *state_->previewLabel() : "“" + state_->lastCommand() + "”";
  header->pack_start(*ui::makeColouredText(note, 12, 400, theme_.muted), true, true);
  column->pack_start(*header, false, false);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Text wraps to the card's width and scrolls vertically. With the natural height passed on, a
  // short answer gives a short card, and a long one stops growing at kPreviewMaxHeight.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_max_content_height(kPreviewMaxHeight);
  scroller->set_propagate_natural_height(true);
  previewBody_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  scroller->add(*previewBody_);
  fillPreviewBody();
  column->pack_start(*scroller, false, false);

  // Unfinished text gets no buttons, so it cannot be applied from here mid-run. A failed run that
  // left streamed text does get them.
  if (!busy && !state_->previewHtml().empty()) {
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->pack_start(*Gtk::make_managed<ui::RichDialogButton>(ui::translateText("Bỏ"), ui::RichBtnKind::text,
                                                                 [this] { state_->discardPreview(); },
                                                                 ui::glyph::close),
                        false, false);
    buttons->pack_start(*Gtk::make_managed<ui::RichDialogButton>(ui::translateText("Thử lại"), ui::RichBtnKind::text,
                                                                 [this] { state_->retry(); }, ui::glyph::resend),
                        false, false);
    const std::string replaceText =
        state_->onSelection() ? ui::translateText("Thay đoạn chọn") : ui::translateText("Thay cả bài");
    // The secondary button does the opposite of the primary one. After "Tóm tắt", where insertMode
    // is true, the primary button inserts and this one replaces; after "Rút gọn" on a text with
    // content it is the other way round. The choice is captured as a bool when the button is
    // built.
    auto* secondary = Gtk::make_managed<ui::RichDialogButton>(
        state_->insertMode() ? replaceText : ui::translateText("Chèn bên dưới"), ui::RichBtnKind::outline,
        [this, insert = !state_->insertMode()] { state_->applyPreview(insert); },
        state_->insertMode() ? ui::glyph::replace : ui::glyph::richInsertBelow, ui::aiColour::writer);
    secondary->set_name("editor-ai-apply-secondary");
    auto* primary = Gtk::make_managed<ui::RichDialogButton>(
        state_->insertMode() ? ui::translateText("Chèn vào bài") : replaceText, ui::RichBtnKind::primary,
        [this, insert = state_->insertMode()] { state_->applyPreview(insert); },
        state_->insertMode() ? ui::glyph::richInsertBelow : ui::glyph::check, ui::aiColour::writer);
    primary->set_name("editor-ai-apply-primary");
    // pack_end fills from the right edge inwards, so the primary button, packed first, ends up
    // outermost.
    buttons->pack_end(*primary, false, false);
    buttons->pack_end(*secondary, false, false);
    column->pack_start(*buttons, false, false);
  }
  box->content().pack_start(*column, true, true);
  dynamic_->pack_start(*box, false, false);
}

// Swaps the content of the body and leaves the card's header and scroller in place, which is what
// makes it cheap enough to run while text streams. It serves both buildPreview and the frame
// callback.
void EditorAiCommandBar::fillPreviewBody() {
  if (!previewBody_) return;
  destroyChildren(*previewBody_);
  if (state_->previewHtml().empty()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(24, 24);
    previewBody_->pack_start(*spinner, false, false, 8);
  } else {
    auto* view = Gtk::make_managed<ui::RichHtmlView>(state_->previewHtml(), nullptr, false, theme_);
    view->set_name("editor-ai-preview-body");
    previewBody_->pack_start(*view, false, false);
  }
  ++previewRenders_;
  previewBody_->show_all();
}

// A non-zero previewTick_ means that a redraw is already waiting. If three chunks arrive between
// two frames, the first adds the callback, the other two return here, and one redraw shows the
// third.
void EditorAiCommandBar::schedulePreviewRender() {
  if (previewTick_ != 0) return;
  // The newest partial wins: however many arrive, the frame draws one.
  previewTick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
    // Returning false below removes the callback, so its id is dropped first; otherwise the
    // destructor would try to remove it again and later chunks would find a redraw that never
    // comes.
    previewTick_ = 0;
    // A chunk can arrive before the idle refresh has built the card. A full refresh then creates
    // the body and fills it with the newest text.
    if (!previewBody_) {
      scheduleRefresh();
    } else {
      fillPreviewBody();
    }
    return false;
  });
}

}  // namespace qv::ai
