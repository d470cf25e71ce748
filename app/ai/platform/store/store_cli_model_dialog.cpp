/*
 * Builds a modal window for choosing one model and, when the record's engine allows it, one
 * thinking level. The constructor turns the record into choices, levels and a starting state_,
 * then adds a row per choice, the typed row and the level chips. Taps and typing change state_ and
 * then call refresh, which redraws rows, radio icons and chips from it, so state_ alone decides
 * what looks selected. Confirming combines state_ with the entry's text into one answer, while
 * cancelling answers nullopt.
 */
#include "app/ai/platform/store/store_cli_model_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {
constexpr int kDialogWidth = 440;
// The typed row's index among the option rows: after every offered choice.
constexpr int kTypedRow = -1;
}  // namespace

// The nullopt given to AnswerDialog is the same value the cancel button passes to finish. state_
// is computed from choices_, so choices_ must stay declared before state_ in the class.
CliModelDialog::CliModelDialog(Gtk::Window* parent, const Json& record, const std::string& confirmLabel,
                               const std::string& title, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      choices_(cliModelChoicesOf(record)),
      levels_(cliEffortChoicesOf(record)),
      state_(cliModelDialogStart(record, choices_)),
      offersLevel_(offersThinkingLevel(record)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, title, AccessibleRole::dialog);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  body->set_size_request(kDialogWidth, -1);
  body->pack_start(*ui::makeText(mapText(record, "name"), 12.5, 400, "qv-fg-muted", true), false, false);
  // The choice rows go in first and the typed row after the loop; refresh relies on this order to
  // tell from a row's position which option it is.
  for (int i = 0; i < static_cast<int>(choices_.size()); ++i) {
    body->pack_start(*buildOptionRow(i, choices_[i].label, choices_[i].hint, nullptr), false, false);
  }
  typedField_.set_text(state_.typedText);
  typedField_.set_placeholder_text(translateText("Tên model cụ thể, vd. claude-sonnet-5-5"));
  typedField_.get_style_context()->add_class("qv-row-entry");
  setAccessible(typedField_, translateText("Tên model cụ thể, vd. claude-sonnet-5-5"), AccessibleRole::textEntry);
  // A tap into the field or typing in it chooses the typed model; the focus alone does not (the
  // window hands it to the field when it opens).
  typedField_.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        chooseTyped();
        return false;
      },
      false);
  // Connecting after set_text is harmless for the starting mode: the text is non-empty only when
  // state_ already starts in typed mode, where chooseTyped returns at once.
  typedField_.signal_changed().connect([this] { chooseTyped(); });
  body->pack_start(*buildOptionRow(kTypedRow, std::string(), std::string(), &typedField_), false, false);
  // Without the chips state_.effort keeps the value from the record, and the confirm button still
  // returns it unchanged.
  if (offersLevel_) {
    auto* caption = ui::makeText(translateText("Mức suy nghĩ"), 12.5, 600);
    caption->set_margin_top(6);
    body->pack_start(*caption, false, false);
    auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const std::string& level : levels_) {
      // The press stores the level and lets refresh set each chip, which is what turns the
      // previous one off. With "high" stored, pressing "low" sets low on and high off. A stored
      // level that is not among levels_ leaves the chips unselected.
      auto* chip = Gtk::make_managed<ui::FilterToggleChip>(cliEffortLabel(level), level == state_.effort, [this, level] {
        state_.effort = level;
        refresh();
      });
      levelChips_.emplace_back(level, chip);
      chips->add(*chip);
    }
    body->pack_start(*chips, false, false);
  }
  auto* note = ui::makeWrappedText(
      "Áp dụng cho việc máy chủ gửi tới (kênh chat, trợ lý, viết bài). Viết bằng AI ngay trong Quorvel vẫn dùng model "
      "mặc định của máy.",
      11.5, 400, "qv-fg-muted", 4);
  note->set_margin_top(4);
  body->pack_start(*note, false, false);

  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::server;
  frame.title = title;
  frame.maxWidth = kDialogWidth + 40;
  frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                           [this] { finish(std::nullopt); }),
                   Gtk::make_managed<ui::RichDialogButton>(confirmLabel, ui::RichBtnKind::primary, [this] {
                     // The entry is read at the moment of the press, because state_.typedText
                     // holds just the starting text and is not updated while typing.
                     finish(cliModelDialogAnswer(state_.typed, typedField_.get_text(), state_.model, state_.effort));
                   })};
  add(*Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); }));
  // The radio icons are created in the off state, so the starting choice shows on them only after
  // this call. It needs the rows and chips to exist already.
  refresh();
  show_all();
}

CliModelDialog::~CliModelDialog() { answerIfUnfinished(); }

bool CliModelDialog::rowSelected(int index) const {
  // The typed row must be handled before the lookup below: its index is -1, which as a std::size_t
  // would be far outside choices_. Choice rows are matched by value, not by position, and none is
  // selected in typed mode.
  if (index == kTypedRow) return state_.typed;
  return !state_.typed && choices_[static_cast<std::size_t>(index)].value == state_.model;
}

Gtk::Widget* CliModelDialog::buildOptionRow(int index, const std::string& label, const std::string& hint,
                                            Gtk::Widget* extra) {
  // The look is worked out in a callback that asks rowSelected, so refresh can change fill and
  // border with queue_draw and needs no new widgets.
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [this, index](const ui::AppPalette& palette) {
        ui::BoxDecoration look{palette.surface, palette.border, 1, 10};
        if (rowSelected(index)) {
          look.fill = palette.accent.withOpacity(0.07);
          look.border = palette.accent;
        }
        return look;
      },
      ui::Padding{12, 10, 12, 10});
  auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  if (extra) {
    text->pack_start(*extra, false, false);
  } else {
    text->pack_start(*ui::makeText(label, 13, 500, {}, true), false, false);
    if (!hint.empty()) text->pack_start(*ui::makeWrappedText(hint, 11.5, 400, "qv-fg-muted", 3), false, false);
  }
  row->content().pack_start(*text, true, true);
  auto* radio = ui::makeIcon(ui::glyph::radioOff, 18, "qv-fg-muted");
  row->content().pack_end(*radio, false, false);
  // Both lists grow together, so radios_[i] and rows_[i] belong to the same row. They are plain
  // pointers to managed widgets and own nothing.
  radios_.push_back(radio);
  rows_.push_back(row);
  // The typed row is built with an empty label, so it takes the field's placeholder text as its
  // accessible name.
  auto* tap = Gtk::make_managed<ui::HoverRegion>(extra ? translateText("Tên model cụ thể, vd. claude-sonnet-5-5") : label,
                                                 AccessibleRole::radioButton, [this, index] { chooseModel(index); });
  tap->add(*row);
  return tap;
}

void CliModelDialog::chooseModel(int index) {
  if (index == kTypedRow) {
    state_.typed = true;
    typedField_.grab_focus();
  } else {
    state_.typed = false;
    state_.model = choices_[static_cast<std::size_t>(index)].value;
  }
  refresh();
}

void CliModelDialog::chooseTyped() {
  // Each keystroke arrives here through signal_changed; only the first one that switches to typed
  // mode needs a refresh.
  if (state_.typed) return;
  state_.typed = true;
  refresh();
}

void CliModelDialog::refresh() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Positions past the choices map to the typed row: with 5 choices, rows 0 to 4 use their own
    // index and row 5 becomes kTypedRow.
    const int index = i < choices_.size() ? static_cast<int>(i) : kTypedRow;
    const bool on = rowSelected(index);
    radios_[i]->set_text(ui::iconText(on ? ui::glyph::radioOn : ui::glyph::radioOff));
    ui::setColourClass(*radios_[i], on ? "qv-fg-accent" : "qv-fg-muted");
    rows_[i]->queue_draw();
  }
  for (auto& [level, chip] : levelChips_) chip->setSelected(level == state_.effort);
}

void showCliModelDialog(Gtk::Widget& widget, const Json& record, const std::string& confirmLabel,
                        const std::string& title, std::function<void(CliModelAnswer)> done) {
  // No pointer to the dialog is kept here. The cast gives a null parent when the widget's toplevel
  // is not a Gtk::Window, for instance before the widget is placed in one.
  new CliModelDialog(dynamic_cast<Gtk::Window*>(widget.get_toplevel()), record, confirmLabel, title, std::move(done));
}

}  // namespace qv::ai
