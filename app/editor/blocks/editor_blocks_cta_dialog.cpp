/*
 * Lets the user compose a button group and answers the caller with a block, a request to delete
 * the group, or nothing on cancel. The block being edited lives in state_, and the widgets only
 * mirror it. Typing, the style choices and the new-tab box write to state_ and redraw the preview
 * alone. Changes to the rows, their kinds or their colours are followed by an idle callback that
 * builds the whole body again. Saving asks state_ for the finished block and leaves the window
 * open when there is none.
 */
#include "app/editor/blocks/editor_blocks_cta_dialog.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_cta_preview.h"
#include "app/editor/blocks/editor_blocks_dialog_parts.h"
#include "app/editor/html/editor_html_style.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {
namespace {

using core::translateText;

const ui::AppColor kErrorRed = ui::status::loss;

// A rounded box painted in a colour, with an optional border.
Gtk::EventBox* paintedBox(ui::AppColor fill, std::optional<ui::AppColor> border, double radius) {
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  // Without a window of its own the box paints on its parent's, so the area outside the rounded
  // corners shows what lies behind.
  box->set_visible_window(false);
  // The false at the end connects this ahead of the default handler, which draws the children, so
  // they appear on top of the fill.
  box->signal_draw().connect(
      [box, fill, border, radius](const Cairo::RefPtr<Cairo::Context>& cr) {
        // The half-pixel offset puts the one-pixel border line on whole pixels; on whole
        // coordinates it would blur across two.
        ui::roundedRect(cr, 0.5, 0.5, box->get_allocated_width() - 1, box->get_allocated_height() - 1, radius);
        ui::setSource(cr, fill);
        // The path is kept so that the border can stroke the same outline.
        cr->fill_preserve();
        if (border) {
          ui::setSource(cr, *border);
          cr->set_line_width(1);
          cr->stroke();
        }
        // Without a border the preserved path would still be there and could join whatever is
        // drawn next.
        cr->begin_new_path();
        // Returning false lets the default handler go on to draw the children.
        return false;
      },
      false);
  return box;
}

// An empty action gives a greyed-out button instead of none, so the row keeps its layout; the
// first card's up arrow relies on this.
Gtk::Widget* iconButton(RichIcon icon, const std::string& label, std::optional<ui::AppColor> colour,
                        std::function<void()> action) {
  auto* button = ui::makeIconButton(richIconGlyph(icon), 16, label);
  button->set_size_request(32, 32);
  button->set_sensitive(static_cast<bool>(action));
  if (colour) ui::applyCss(*button, "* { color: " + colour->css() + "; }");
  if (action) button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

// Builds the frame once and fills its body through rebuild(), then asks for the contacts. The
// window is usable before they arrive, since the loader may answer later or be empty.
CtaDialog::CtaDialog(Gtk::Window* parent, const CtaContactsLoader& loadContacts, const ui::RichEditorTheme& theme,
                     std::optional<CtaBlock> existing, Done done)
    : AnswerDialog(std::move(done), std::nullopt), state_(existing), theme_(theme) {
  ui::prepareModalWindow(*this, parent);
  const bool editing = existing.has_value();
  const std::string title = editing ? translateText("Sửa nút hành động") : translateText("Chèn nút hành động");
  setAccessible(*this, title, AccessibleRole::dialog);

  ui::RichDialogFrameOptions frame;
  frame.icon = richIconGlyph(RichIcon::cta);
  frame.title = title;
  frame.subtitle = translateText("Gọi điện, Zalo, Messenger, đăng ký… — khách bấm là liên hệ ngay");
  frame.accent = theme.accent;
  frame.maxWidth = 700;
  frame.maxHeight = 760;
  frame.actions = {Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                                           [this] { finish(std::nullopt); }),
                   Gtk::make_managed<ui::RichDialogButton>(editing ? translateText("Lưu") : translateText("Chèn nút"),
                                                           ui::RichBtnKind::primary, [this] { save(); }, std::nullopt,
                                                           theme.accent)};
  // Deleting makes sense only for a group already in the document. The true in the result tells it
  // apart from a cancel, which answers with no result at all.
  if (editing) {
    frame.leading = Gtk::make_managed<ui::RichDialogButton>(
        translateText("Xoá nhóm nút"), ui::RichBtnKind::danger,
        [this] { finish(CtaDialogResult{std::nullopt, true}); }, richIconGlyph(RichIcon::deleteItem));
  }
  // Has to exist before rebuild() runs, because that ends by writing the error text into it.
  error_ = ui::makeText("", 12);
  error_->set_line_wrap(true);
  // The line limit takes effect only together with wrapping and ellipsizing, so a long message is
  // cut after two lines and cannot stretch the footer.
  error_->set_lines(2);
  error_->set_ellipsize(Pango::ELLIPSIZE_END);
  error_->set_xalign(0);
  auto css = Gtk::CssProvider::create();
  css->load_from_data("label { color: " + kErrorRed.css() + "; }");
  error_->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  frame.footerNote = error_;

  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  body_->set_size_request(620, -1);
  add(*Gtk::make_managed<ui::RichDialogFrame>(*body_, frame, [this] { finish(std::nullopt); }));
  rebuild();
  show_all();
  if (loadContacts) {
    // The answer may come after the window is gone. The weak pointer expires with alive_, a member
    // of the dialog, and is tested first because finished() may not be called on a destroyed
    // object.
    loadContacts([this, alive = std::weak_ptr<bool>(alive_)](std::map<std::string, std::string> contacts) {
      if (alive.expired() || finished()) return;
      // The contacts go into the state before the rebuild, so the new fields are built from the
      // updated state.
      state_.receiveContacts(std::move(contacts));
      rebuild();
    });
  }
}

CtaDialog::~CtaDialog() {
  *alive_ = false;
  // Called from the destructor's body, while the dialog's own members still exist.
  answerIfUnfinished();
}

// Replaces only the preview's content. The input fields are left alone, so the user keeps focus
// and cursor while typing.
void CtaDialog::refreshPreview() {
  // get_children returns a list of its own, so removing children inside the loop is fine.
  for (Gtk::Widget* child : preview_->get_children()) preview_->remove(*child);
  auto* shown = Gtk::make_managed<CtaPreview>(state_.block(), true);
  preview_->pack_start(*shown, Gtk::PACK_SHRINK);
  preview_->show_all();
}

// Throws away the body's widgets and builds them from state_. It must not run inside a signal of
// one of those widgets, as the sender would be destroyed during its own handler; the handlers
// below therefore put it off to an idle callback.
void CtaDialog::rebuild() {
  for (Gtk::Widget* child : body_->get_children()) body_->remove(*child);
  const ui::RichEditorPalette palette = ui::RichEditorPalette::of(*this);

  body_->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Xem trước"), 0,
                                                             translateText("nền trắng như trên trang web")),
                    Gtk::PACK_SHRINK);
  auto* white = paintedBox(ui::status::white, palette.borderTint, 10);
  // The old preview box went away with the removed children, so preview_ must be set again before
  // anything calls refreshPreview().
  preview_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  preview_->set_margin_start(14);
  preview_->set_margin_end(14);
  preview_->set_margin_top(18);
  preview_->set_margin_bottom(18);
  white->add(*preview_);
  body_->pack_start(*white, Gtk::PACK_SHRINK);
  refreshPreview();

  body_->pack_start(*Gtk::make_managed<ui::RichSectionLabel>(translateText("Các nút"), 14), Gtk::PACK_SHRINK);
  // The cards carry their row number, which stays right because each change to the number or order
  // of rows is followed by a rebuild.
  for (std::size_t row = 0; row < state_.block().buttons.size(); ++row) {
    body_->pack_start(*buttonCard(row), Gtk::PACK_SHRINK);
  }

  auto* add = Gtk::make_managed<Gtk::MenuButton>();
  add->set_halign(Gtk::ALIGN_START);
  add->set_size_request(-1, 34);
  add->set_tooltip_text(translateText("Thêm nút"));
  auto* addLabel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  addLabel->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::add), 16), Gtk::PACK_SHRINK);
  addLabel->pack_start(*ui::makeText(translateText("Thêm nút"), 13, 600), Gtk::PACK_SHRINK);
  add->add(*addLabel);
  auto* menu = Gtk::make_managed<Gtk::Popover>(*add);
  auto* items = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  for (const CtaKindPreset& preset : ctaKindPresets()) {
    auto* item = Gtk::make_managed<Gtk::Button>();
    item->set_relief(Gtk::RELIEF_NONE);
    item->set_size_request(-1, 38);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    Gtk::Label* glyph = ui::makeIcon(richIconGlyph(ctaKindGlyph(preset.kind)), 16);
    ui::applyCss(*glyph, "* { color: " + parseCtaColour(preset.colour).css() + "; }");
    line->pack_start(*glyph, Gtk::PACK_SHRINK);
    line->pack_start(*ui::makeText(preset.name, 13), Gtk::PACK_SHRINK);
    item->add(*line);
    // The handler outlives the loop and its preset, so it needs its own copy.
    const std::string kind = preset.kind;
    item->signal_clicked().connect([this, menu, kind] {
      menu->popdown();
      state_.addButton(kind);
      // The rebuild removes the very menu whose item was clicked, so it waits until this handler
      // has returned. The dialog may close in between, hence the check.
      Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) rebuild();
      });
    });
    items->pack_start(*item, Gtk::PACK_SHRINK);
  }
  // The popover is not among the body's children, so the show_all() on the body does not reach
  // these items.
  items->show_all();
  menu->add(*items);
  add->set_popover(*menu);
  add->set_margin_top(4);
  body_->pack_start(*add, Gtk::PACK_SHRINK);

  ui::WrapRow* choices = choiceRow();
  // The field is passed by reference into the state's block, so the choice row works on the
  // dialog's own data. The callback redraws just the preview, as no other widget depends on these
  // choices.
  const auto segmented = [&](const std::string& label, std::vector<ui::RichSegment> segments, std::string& field) {
    addBoundChoice(*choices, label, std::move(segments), field, [this] { refreshPreview(); }, theme_.accent);
  };
  CtaBlock& block = state_.block();
  segmented(translateText("Kiểu nút"),
            {{"solid", translateText("Nền đặc"), std::nullopt},
             {"outline", translateText("Viền"), std::nullopt},
             {"soft", translateText("Nền nhạt"), std::nullopt}},
            block.style);
  segmented(translateText("Cỡ"),
            {{"sm", translateText("Nhỏ"), std::nullopt},
             {"md", translateText("Vừa"), std::nullopt},
             {"lg", translateText("Lớn"), std::nullopt}},
            block.size);
  segmented(translateText("Bo góc"),
            {{"pill", translateText("Bo tròn"), std::nullopt},
             {"round", translateText("Bo nhẹ"), std::nullopt},
             {"square", translateText("Vuông"), std::nullopt}},
            block.shape);
  segmented(translateText("Căn lề"),
            {{"left", translateText("Trái"), std::nullopt},
             {"center", translateText("Giữa"), std::nullopt},
             {"right", translateText("Phải"), std::nullopt},
             {"stretch", translateText("Dàn đều"), std::nullopt}},
            block.align);
  body_->pack_start(*choices, Gtk::PACK_SHRINK);
  body_->show_all();
  // Repeats the state's current error after each rebuild; no error gives empty text, which clears
  // an old message.
  error_->set_text(state_.error().value_or(""));
}

// Builds the editor for one button: kind, label, move and delete on the first line, the link on
// the second, colour and tab choice on the third. The row must be a valid index into the block's
// buttons.
Gtk::Widget* CtaDialog::buttonCard(std::size_t row) {
  const ui::RichEditorPalette palette = ui::RichEditorPalette::of(*this);
  // This reference serves only while the card is being built. Handlers keep the row number and
  // look the button up again, because adding or removing buttons can move the vector's elements.
  CtaButton& button = state_.block().buttons[row];
  auto* card = paintedBox(palette.softTint, palette.borderTint, 10);
  card->set_margin_bottom(8);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  lines->set_margin_start(10);
  lines->set_margin_end(10);
  lines->set_margin_top(10);
  lines->set_margin_bottom(10);
  card->add(*lines);
  // Wraps a change so that calling the result only queues it; the change and the rebuild then run
  // together from the idle callback. The wrapper holds nothing but the dialog pointer, so handlers
  // can copy it and use it after this method has returned.
  const auto later = [this](std::function<void()> change) {
    // A change may rebuild the card it came from.
    return [this, change = std::move(change), alive = std::weak_ptr<bool>(alive_)] {
      Glib::signal_idle().connect_once([this, change, alive] {
        // Comes before the change, which would otherwise write into the state of a destroyed
        // dialog.
        if (alive.expired()) return;
        change();
        rebuild();
      });
    };
  };

  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* kinds = Gtk::make_managed<Gtk::ComboBoxText>();
  kinds->set_size_request(158, -1);
  const std::vector<CtaKindPreset> presets = ctaKindPresets();
  // Starts at the last entry, link, so a button of unknown kind shows the same kind that
  // ctaKindPreset gives it.
  int shown = static_cast<int>(presets.size()) - 1;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    kinds->append(presets[i].kind, presets[i].name);
    if (presets[i].kind == button.kind) shown = static_cast<int>(i);
  }
  // Set before the handler is connected. The other way round, building the card would count as a
  // change of kind, queue a rebuild and so build the card again without end.
  kinds->set_active(shown);
  setAccessible(*kinds, translateText("Loại nút"), AccessibleRole::unchanged);
  kinds->signal_changed().connect([this, kinds, row, later] {
    // Read now rather than in the queued change, since another rebuild could have removed the
    // combo box by then.
    const std::string kind = kinds->get_active_id();
    later([this, row, kind] { state_.changeKind(row, kind); })();
  });
  first->pack_start(*kinds, Gtk::PACK_SHRINK);
  ui::EditorDialogFieldOptions labelField;
  labelField.hint = translateText("Chữ trên nút");
  // The label is stored directly, without later(): a rebuild on each keystroke would replace the
  // field under the user's cursor.
  first->pack_start(*textField(button.label, translateText("Chữ trên nút"), std::move(labelField),
                               [this, row](const std::string& text) { state_.block().buttons[row].label = text; }),
                    Gtk::PACK_EXPAND_WIDGET);
  // The first row has nothing above it and gets an empty action. There is no down arrow; moving
  // the next row up has the same effect.
  first->pack_start(*iconButton(RichIcon::arrowUp, translateText("Lên trên"), std::nullopt,
                                row == 0 ? std::function<void()>() : later([this, row] { state_.moveUp(row); })),
                    Gtk::PACK_SHRINK);
  first->pack_start(*iconButton(RichIcon::deleteItem, translateText("Xoá nút"), kErrorRed,
                                later([this, row] { state_.removeButton(row); })),
                    Gtk::PACK_SHRINK);
  lines->pack_start(*first, Gtk::PACK_SHRINK);

  ui::EditorDialogFieldOptions linkField;
  // The sample link follows the kind because a change of kind rebuilds the card. It is passed only
  // as a hint and does not enter the href.
  linkField.hint = ctaKindPreset(button.kind).linkHint;
  linkField.prefixIcon = richIconGlyph(RichIcon::link);
  lines->pack_start(*textField(button.href, translateText("Link của nút"), std::move(linkField),
                               [this, row](const std::string& text) { state_.block().buttons[row].href = text; }),
                    Gtk::PACK_SHRINK);

  auto* third = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  third->pack_start(*ui::makeText(translateText("Màu"), 12.5, 600), Gtk::PACK_SHRINK);
  for (const std::string_view swatch : kCtaSwatches) {
    const ui::AppColor colour = parseCtaColour(std::string(swatch));
    // The button's colour is lowercased since markup may hold it in capitals. A colour outside the
    // swatches leaves them all unmarked.
    const bool chosen = lowerText(button.colour) == swatch;
    auto* dot = Gtk::make_managed<Gtk::EventBox>();
    dot->set_visible_window(false);
    dot->set_size_request(22, 22);
    dot->set_valign(Gtk::ALIGN_CENTER);
    setAccessible(*dot, std::string(swatch), AccessibleRole::pushButton);
    dot->signal_draw().connect([dot, colour, chosen](const Cairo::RefPtr<Cairo::Context>& cr) {
      const double w = dot->get_allocated_width(), h = dot->get_allocated_height();
      // A chosen swatch shrinks to leave room for a ring: at 22 pixels its square is 14 wide with
      // 4 around it, against 20 wide with 1 around it otherwise.
      ui::roundedRect(cr, chosen ? 4 : 1, chosen ? 4 : 1, w - (chosen ? 8 : 2), h - (chosen ? 8 : 2), 6);
      ui::setSource(cr, colour);
      cr->fill();
      if (chosen) {
        // The inset is half the line width, so the ring's outer edge meets the edge of the widget.
        // The source colour is still the swatch's own.
        ui::roundedRect(cr, 0.8, 0.8, w - 1.6, h - 1.6, 7);
        cr->set_line_width(1.6);
        cr->stroke();
      }
      // Ends the drawing here; the box has no child that the default handler would need to draw.
      return true;
    });
    const std::string value(swatch);
    // Needs the rebuild, unlike typing, because the ring has to move from the old swatch to the
    // new one.
    dot->signal_button_release_event().connect([this, row, value, later](GdkEventButton*) {
      later([this, row, value] { state_.block().buttons[row].colour = value; })();
      return true;
    });
    third->pack_start(*dot, Gtk::PACK_SHRINK);
  }
  auto* tab = Gtk::make_managed<Gtk::CheckButton>(translateText("Mở ở tab mới"));
  // Also set before its handler is connected, so restoring a ticked box does not trigger a
  // needless preview.
  tab->set_active(button.newTab);
  tab->signal_toggled().connect([this, tab, row] {
    state_.block().buttons[row].newTab = tab->get_active();
    refreshPreview();
  });
  third->pack_end(*tab, Gtk::PACK_SHRINK);
  lines->pack_start(*third, Gtk::PACK_SHRINK);
  return card;
}

// Makes a framed entry whose text goes to the given store function. It is used for both the label
// and the link, which differ only in that function and the options.
Gtk::Widget* CtaDialog::textField(const std::string& text, const std::string& name, ui::EditorDialogFieldOptions options,
                                   std::function<void(const std::string&)> store) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  ui::makeBareEntry(*entry, 13.5);
  // Comes before the handler is connected, so the initial text is not written back to the state.
  entry->set_text(text);
  setAccessible(*entry, name, AccessibleRole::textEntry);
  // Every keystroke shows in the preview.
  entry->signal_changed().connect([this, entry, store = std::move(store)] {
    // Stored before the refresh, as the preview reads the block and not the entry.
    store(entry->get_text());
    refreshPreview();
  });
  return Gtk::make_managed<ui::EditorDialogField>(*entry, theme_.accent, std::move(options));
}

// A refused save does not call finish(), so the user's input stays and the reason appears in the
// footer.
void CtaDialog::save() {
  if (const std::optional<CtaBlock> block = state_.save()) {
    // The false marks this as a block to write, as opposed to the delete button's result.
    finish(CtaDialogResult{block, false});
    return;
  }
  error_->set_text(state_.error().value_or(""));
}

// Returns as soon as the window is presented; the answer arrives later through done. The context
// widget only serves to find the parent window.
void showCtaDialog(Gtk::Widget& context, const CtaContactsLoader& loadContacts, const ui::RichEditorTheme& theme,
                   std::optional<CtaBlock> existing, std::function<void(std::optional<CtaDialogResult>)> done) {
  // The topmost widget need not be a window, for instance when the context is not placed in one
  // yet; the cast then gives null and the dialog is created without a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // Created with plain new because the dialog has to live on after this function returns.
  auto* dialog = new CtaDialog(parent, loadContacts, theme, std::move(existing), std::move(done));
  dialog->present();
}

}  // namespace qv::editor
