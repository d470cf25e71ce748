/*
 * Shows one AiFieldWriterState as a modal dialog with three faces: the form, the wait and the
 * result. The state holds the choices and the answer; widgets write into it, and a change it
 * reports leads to rebuild(), which discards the whole widget tree and builds body, buttons and
 * error note again from the state. So whatever has to outlast a change belongs in the state and
 * not in a widget. Sending moves the form to the wait, the answer leads on to the result or back
 * to the form, and applying supplies the count with which the dialog finishes.
 */
#include "app/ai/assist/editor/assist_field_writer_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_choice_menu.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/html/platform_html_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// Widest body, also used when there is no parent window. A parent 1000 px wide leaves 880, cut to
// 820; one of 600 gives 480; one of 400 leaves 280, raised to 320.
constexpr int kBodyWidth = 820;

Gtk::Box* box(Gtk::Orientation orientation, int spacing) { return Gtk::make_managed<Gtk::Box>(orientation, spacing); }

// Upper-cases through GLib because the captions are Vietnamese: "Yêu cầu" becomes "YÊU CẦU", which
// a byte-wise conversion could not do. GLib allocates the copy, so it is freed here once the label
// is made.
Gtk::Label* caption(const std::string& text) {
  char* upper = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
  Gtk::Label* label = ui::makeText(upper, 11.5, 700, "qv-fg-muted");
  g_free(upper);
  label->set_xalign(0);
  return label;
}

// Counts the starts of runs of non-space bytes in the plain text, so "Xin chào  bạn" gives 3 in
// spite of the double space, and empty text gives 0. Going byte by byte is sound in UTF-8, where
// no part of a multi-byte letter equals one of these four separators.
int wordCount(const std::string& html) {
  const std::string text = html::htmlToPlainText(html);
  int words = 0;
  bool inWord = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

// Counts code points, not bytes: "Việt" is 4 although it takes 6 bytes.
std::size_t charCount(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

}  // namespace

// options.content must not be null, as it is dereferenced here. The state is built from options_
// and not from the parameter, which has been moved from by then; this relies on options_ being
// declared before state_ in the class.
AiFieldWriterDialog::AiFieldWriterDialog(Gtk::Window* parent, AiFieldWriterOptions options, Done done)
    : ui::AnswerDialog<int>(std::move(done), 0),
      options_(std::move(options)),
      state_(std::make_unique<AiFieldWriterState>(*options_.content, options_.fields, options_.run,
                                                  options_.pageTitle, options_.mode)) {
  ui::prepareModalWindow(*this, parent);
  // As wide as the window over which it opens allows, at most 900 px with the frame's margins.
  if (parent) bodyWidth_ = std::clamp(parent->get_width() - 120, 320, kBodyWidth);
  set_title(ui::translateText("AI viết nội dung cho trang này"));
  setAccessible(*this, ui::translateText("AI viết nội dung cho trang này"), AccessibleRole::dialog);
  state_->onChanged = [this] {
    // The request field keeps its text and focus while the form shows again.
    Glib::signal_idle().connect_once(sigc::track_obj([this] { rebuild(); }, *this));
  };
  // The first build is done directly, so that request_ exists for the focus call below.
  rebuild();
  if (request_) request_->view().grab_focus();
}

// Unhooks the state first, so that nothing it still reports can queue a rebuild of a dialog that
// is going away.
AiFieldWriterDialog::~AiFieldWriterDialog() {
  state_->onChanged = nullptr;
  answerIfUnfinished();
}

// Replaces everything in the window with what the current phase needs. Signal handlers reach it by
// way of the idle callback set in the constructor, since the button or tick that caused the change
// sits in the tree deleted here and must finish its own signal first.
void AiFieldWriterDialog::rebuild() {
  // A rebuild queued before the dialog finished can still arrive afterwards; it has nothing left
  // to draw.
  if (finished()) return;
  if (Gtk::Widget* old = get_child()) {
    // remove() only takes the managed tree out of the window; the delete frees it with everything
    // packed inside.
    remove();
    delete old;
  }
  // The field went with the old tree. Only formBody() makes a new one, so the pointer stays null
  // during the wait and the result, and users of request_ test it.
  request_ = nullptr;
  Gtk::Widget* body = nullptr;
  switch (state_->phase()) {
    case AiFieldWriterPhase::form:
      body = formBody();
      break;
    case AiFieldWriterPhase::loading:
      body = loadingBody();
      break;
    case AiFieldWriterPhase::result:
      body = resultBody();
      break;
  }
  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::aiWrite;
  frame.title = ui::translateText("AI viết nội dung cho trang này");
  frame.subtitle = ui::translateText("Xem trước kết quả rồi mới áp dụng vào bài");
  frame.accent = ui::aiColour::writer;
  frame.maxWidth = 900;
  frame.maxHeight = 760;
  frame.actions = actions();
  // A failed check or a failed send leaves its message in the state. It goes in the footer, held
  // to two lines, so that a long message from the service cannot push the buttons away.
  if (state_->error()) {
    Gtk::Label* error = ui::makeColouredText(*state_->error(), 12.5, 400, ui::aiColour::writerError, false);
    error->set_line_wrap(true);
    error->set_lines(2);
    error->set_ellipsize(Pango::ELLIPSIZE_END);
    error->set_xalign(0);
    frame.footerNote = error;
  }
  body->set_size_request(bodyWidth_, -1);
  auto* shown = Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(0); });
  add(*shown);
  show_all();
}

// Gives the footer buttons of the current phase. They are made anew at each rebuild, which is how
// the apply button follows the ticks in the result.
std::vector<Gtk::Widget*> AiFieldWriterDialog::actions() {
  const auto button = [](const std::string& label, ui::RichBtnKind kind, std::function<void()> action,
                         std::optional<char32_t> glyph = std::nullopt) -> Gtk::Widget* {
    return Gtk::make_managed<ui::RichDialogButton>(label, kind, std::move(action), glyph, ui::aiColour::writer);
  };
  switch (state_->phase()) {
    case AiFieldWriterPhase::form:
      return {button(ui::translateText("Đóng"), ui::RichBtnKind::text, [this] { finish(0); }),
              button(ui::translateText("Tạo nội dung"), ui::RichBtnKind::primary, [this] { state_->generate(); },
                     ui::glyph::aiWrite)};
    case AiFieldWriterPhase::loading:
      return {button(ui::translateText("Huỷ"), ui::RichBtnKind::outline, [this] { state_->cancel(); })};
    // Leaves the switch for the result's three buttons below.
    case AiFieldWriterPhase::result:
      break;
  }
  // The action stays empty while no result is ticked, so there is then no way to finish by
  // applying. Otherwise state_->apply() writes to the page first, and the number it returns
  // becomes the dialog's answer.
  std::function<void()> apply;
  if (state_->canApply()) apply = [this] { finish(state_->apply()); };
  return {button(ui::translateText("Sửa yêu cầu"), ui::RichBtnKind::text, [this] { state_->editRequest(); }),
          button(ui::translateText("Tạo lại"), ui::RichBtnKind::outline, [this] { state_->generate(); },
                 ui::glyph::resend),
          button(ui::translateText("Áp dụng vào form"), ui::RichBtnKind::primary, std::move(apply), ui::glyph::check)};
}

// Builds the form from the state, so that a rebuild or a return from the result shows the earlier
// choices again.
Gtk::Widget* AiFieldWriterDialog::formBody() {
  auto* body = box(Gtk::ORIENTATION_VERTICAL, 10);
  body->pack_start(*caption(ui::translateText("Yêu cầu")), false, false);
  request_ = Gtk::make_managed<ui::NoteField>(
      ui::translateText("VD: Viết bài giới thiệu sản phẩm X cho khách doanh nghiệp, gồm tính năng nổi bật, lợi ích, "
                        "bảng giá tham khảo…"),
      3, 6);
  // The text is set before the handler is connected, so filling the field does not come back to
  // the state as an edit.
  request_->setText(state_->request());
  request_->view().get_buffer()->signal_changed().connect([this] {
    if (request_) state_->setRequest(request_->text());
  });
  body->pack_start(*request_, false, false);
  auto* presets = Gtk::make_managed<ui::WrapRow>(6, 6);
  // A chip replaces the whole request. It writes to the field alone, and the buffer handler above
  // passes the text to the state. Only the label is translated; the request goes in as stored.
  for (const AiFieldPreset& preset : aiFieldWriterPresets()) {
    presets->add(*Gtk::make_managed<ui::RichChoiceChip>(ui::translateText(preset.label), false, [this, preset] {
      if (request_) request_->setText(preset.request);
    }, ui::aiColour::writer));
  }
  body->pack_start(*presets, false, false);

  // Two equal columns need room: a parent of 700 px gives a body of 580 and puts them side by
  // side, one of 600 gives 480 and stacks them.
  const bool sideBySide = bodyWidth_ >= 560;
  auto* columns = box(sideBySide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, sideBySide ? 24 : 14);
  columns->set_homogeneous(sideBySide);
  auto* fieldsColumn = box(Gtk::ORIENTATION_VERTICAL, 6);
  fieldsColumn->pack_start(*caption(ui::translateText("AI viết cho các ô")), false, false);
  for (const auto& [key, wanted] : state_->wanted()) {
    auto* tick = Gtk::make_managed<Gtk::CheckButton>(state_->labelOf(key));
    // Has to come before the handler is connected. setWanted() reports a change and so causes a
    // rebuild; if setting the tick did the same, each rebuild would queue the next without end.
    tick->set_active(wanted);
    // The key is copied into the handler, which outlives the loop.
    tick->signal_toggled().connect([this, tick, key = key] { state_->setWanted(key, tick->get_active()); });
    fieldsColumn->pack_start(*tick, false, false);
  }
  columns->pack_start(*fieldsColumn, true, true);

  auto* optionsColumn = box(Gtk::ORIENTATION_VERTICAL, 8);
  optionsColumn->pack_start(*caption(ui::translateText("Tuỳ chọn")), false, false);
  optionsColumn->pack_start(*ui::makeText(ui::translateText("Độ dài nội dung"), 12.5, 600), false, false);
  optionsColumn->pack_start(
      *Gtk::make_managed<ui::RichSegmented>(
          std::vector<ui::RichSegment>{{"short", ui::translateText("Ngắn ~500 từ"), std::nullopt},
                                       {"medium", ui::translateText("Vừa ~1.000 từ"), std::nullopt},
                                       {"long", ui::translateText("Dài ~1.800 từ"), std::nullopt}},
          state_->length(), [this](std::string value) { state_->setLength(std::move(value)); }, ui::aiColour::writer),
      false, false);
  optionsColumn->pack_start(*ui::makeText(ui::translateText("Đưa nội dung vào bài"), 12.5, 600), false, false);
  // The placement is not sent to the AI. It is read when the result is applied, and its three ids
  // are the ones the state compares there.
  optionsColumn->pack_start(
      *Gtk::make_managed<ui::RichSegmented>(
          std::vector<ui::RichSegment>{{"replace", ui::translateText("Thay toàn bộ"), std::nullopt},
                                       {"cursor", ui::translateText("Chèn tại con trỏ"), std::nullopt},
                                       {"append", ui::translateText("Thêm vào cuối"), std::nullopt}},
          state_->placement(), [this](std::string value) { state_->setPlacement(std::move(value)); },
          ui::aiColour::writer),
      false, false);
  optionsColumn->pack_start(*ui::makeText(ui::translateText("Mô hình AI"), 12.5, 600), false, false);
  // The empty id stands for the system's default: generate() sends a provider only when the chosen
  // id is not empty.
  std::vector<AiProviderOption> menu = {{"", ui::translateText("Mặc định của hệ thống"), "", false}};
  menu.insert(menu.end(), options_.aiOptions.begin(), options_.aiOptions.end());
  // The entry the button names: the chosen one, or the first when none has its id.
  std::size_t shown = 0;
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].id == state_->chosenAi()) {
      shown = i;
      break;
    }
  }
  auto* choice = Gtk::make_managed<Gtk::Button>();
  choice->set_name("field-writer-ai");
  choice->set_tooltip_text(ui::translateText("Mô hình AI"));
  // Framed as the form's other fields, not as a push button: the dialog's padding for buttons
  // would set the frame in from the column's edge.
  choice->set_relief(Gtk::RELIEF_NONE);
  choice->get_style_context()->add_class("qv-bare-button");
  // One sheet serves all the buttons made by later rebuilds. Its priority is one above the
  // application's, so that it wins over the application's own button padding.
  static const Glib::RefPtr<Gtk::CssProvider> flush = [] {
    auto sheet = Gtk::CssProvider::create();
    sheet->load_from_data("button { padding: 0; min-height: 0; }");
    return sheet;
  }();
  choice->get_style_context()->add_provider(flush, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  auto* inside = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6, ui::surfaceCardLook(8),
                                                   ui::Padding{12, 8, 10, 8});
  inside->content().pack_start(*ui::makeText(menu[shown].name, 13, 500, {}, true), true, true);
  inside->content().pack_start(*ui::makeIcon(ui::glyph::chevronDown, 14, "qv-fg-muted"), false, false);
  choice->add(*inside);
  setAccessible(*choice, menu[shown].name, AccessibleRole::comboBox);
  // Takes copies of the menu and the index, as both are locals that are gone by the time of the
  // click.
  choice->signal_clicked().connect([this, inside, menu, shown] {
    std::vector<ui::ChoiceMenuEntry> entries;
    for (std::size_t i = 0; i < menu.size(); ++i) {
      entries.push_back({menu[i].id, menu[i].name, menu[i].model,
                         menu[i].isDefault ? ui::translateText("Mặc định") : std::string(), i == shown});
    }
    // Under the frame, as wide as it: the button's own padding stays out of the line-up.
    ui::popChoiceMenu(*inside, entries, {ui::aiColour::writer}, [this](const std::string& id) {
      state_->setChosenAi(id);
      // The button's text and accessible name are set only while the form is built, so showing the
      // new choice takes a rebuild.
      rebuild();
    });
  });
  optionsColumn->pack_start(*choice, false, false);
  // Only informs: the default entry stays in the menu and the form can still be sent.
  if (options_.aiOptions.empty()) {
    Gtk::Label* warning = ui::makeColouredText(
        ui::translateText("Chưa thấy nhà cung cấp AI nào đang bật — vào Kho ứng dụng để kết nối AI."), 12.5, 400,
        ui::aiColour::writerWarning, false);
    warning->set_line_wrap(true);
    warning->set_xalign(0);
    optionsColumn->pack_start(*warning, false, false);
  }
  columns->pack_start(*optionsColumn, true, true);
  body->pack_start(*columns, false, false);
  Gtk::Label* note = ui::makeText(
      ui::translateText("Ảnh, video, nhóm ảnh và nút hành động trong bài được giữ nguyên. Kết quả hiện để xem trước — "
                        "chỉ điền vào form khi bạn bấm Áp dụng."),
      12.5, 400, "qv-fg-muted");
  note->set_line_wrap(true);
  note->set_xalign(0);
  body->pack_start(*note, false, false);
  return body;
}

// Holds no inputs, so the choices cannot change between the send and its answer; the one button in
// this phase cancels.
Gtk::Widget* AiFieldWriterDialog::loadingBody() {
  auto* body = box(Gtk::ORIENTATION_VERTICAL, 12);
  body->set_margin_top(40);
  body->set_margin_bottom(40);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(28, 28);
  spinner->start();
  body->pack_start(*spinner, false, false);
  body->pack_start(*ui::makeText(ui::translateText("AI đang viết… bài dài có thể mất 1–2 phút"), 13, 500, "qv-fg-muted"),
                   false, false);
  return body;
}

// Makes one card per written value, in the order of the form's ticks. The article is shown as a
// rendered preview, the keywords as pills and other fields as the old value above the new one.
Gtk::Widget* AiFieldWriterDialog::resultBody() {
  auto* body = box(Gtk::ORIENTATION_VERTICAL, 10);
  body->pack_start(*caption(ui::translateText("Kết quả — chọn ô muốn áp dụng")), false, false);
  for (const auto& [key, value] : state_->results()) {
    auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(10),
                                                   ui::Padding{12, 10, 12, 12});
    auto* header = box(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* tick = Gtk::make_managed<Gtk::CheckButton>(state_->labelOf(key));
    tick->set_active(state_->toApply(key));
    // Connected after the tick is set, for the same reason as in the form. A later toggle causes a
    // rebuild, and that is what brings the apply button up to date.
    tick->signal_toggled().connect([this, tick, key = key] { state_->setToApply(key, tick->get_active()); });
    header->pack_start(*tick, false, false);
    if (key == "content") {
      const std::string placement = state_->placement() == "replace"  ? ui::translateText("Thay toàn bộ")
                                    : state_->placement() == "append" ? ui::translateText("Thêm vào cuối")
                                                                      : ui::translateText("Chèn tại con trỏ");
      header->pack_end(*ui::makeText(placement, 12, 500, "qv-fg-muted"), false, false);
    }
    card->content().pack_start(*header, false, false);
    const std::string text = jsonTextForm(value);
    if (key == "content") {
      card->content().pack_start(
          *ui::makeText(ui::translateText("{n} từ", {{"n", std::to_string(wordCount(text))}}), 12, 400, "qv-fg-muted"),
          false, false);
      // Takes the preview's own height up to a limit: an article 200 px high gets 200, one of 1500
      // gets 320 and scrolls. Long lines wrap, as there is no sideways scrolling.
      auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
      scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      scroller->set_max_content_height(320);
      scroller->set_propagate_natural_height(true);
      scroller->add(*Gtk::make_managed<ui::RichHtmlView>(text, nullptr, false, options_.theme));
      card->content().pack_start(*scroller, false, false);
    } else if (key == "meta_keywords") {
      auto* pills = Gtk::make_managed<ui::WrapRow>(6, 6);
      for (const std::string& keyword : keywordList(value)) {
        // keywordList() keeps empty entries, so "a,,b" arrives as three and shows two pills.
        if (keyword.empty()) continue;
        auto* pill = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                       ui::tintedLook(ui::aiColour::writer, 0.12, 12),
                                                       ui::Padding{10, 4, 10, 4});
        pill->set_name("field-writer-keyword");
        pill->content().pack_start(*ui::makeColouredText(keyword, 12.5, 500, ui::aiColour::writer), false, false);
        pills->add(*pill);
      }
      card->content().pack_start(*pills, false, false);
    } else {
      // The value as it was when the request was sent, not as the page has it now. An empty one
      // gets no line.
      const std::string previous = jsonTextForm(state_->previousValues().value(key, Json("")));
      if (!previous.empty()) {
        Gtk::Label* old = ui::makeText(previous, 12.5, 400, "qv-fg-muted");
        old->set_line_wrap(true);
        old->set_xalign(0);
        // Works on a copy so that the strikethrough joins the attributes the label already has
        // instead of replacing them. The copy of a missing list is null, hence the new one. The
        // label takes its own reference, so ours is dropped after it is set.
        PangoAttrList* attributes = pango_attr_list_copy(old->get_attributes().gobj());
        if (!attributes) attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        gtk_label_set_attributes(old->gobj(), attributes);
        pango_attr_list_unref(attributes);
        card->content().pack_start(*old, false, false);
      }
      // Adds the length in characters, as in "Giới thiệu  (10 ký tự)".
      Gtk::Label* fresh = ui::makeText(text + "  (" + std::to_string(charCount(text)) + " " +
                                           ui::translateText("ký tự") + ")",
                                       13, 400);
      fresh->set_line_wrap(true);
      fresh->set_xalign(0);
      card->content().pack_start(*fresh, false, false);
    }
    body->pack_start(*card, false, false);
  }
  return body;
}

// The anchor may be destroyed while the dialog is open, so the answer tests the guard before
// touching it. An anchor outside a window gives a null parent, which the dialog accepts. Closing
// without applying answers 0 and shows no message.
void showAiFieldWriter(Gtk::Widget& anchor, AiFieldWriterOptions options) {
  auto* parent = dynamic_cast<Gtk::Window*>(anchor.get_toplevel());
  const WidgetGuard guard(anchor);
  new AiFieldWriterDialog(parent, std::move(options), [guard, &anchor](int applied) {
    if (applied <= 0 || !guard.alive()) return;
    ui::showNotice(anchor, ui::translateText("Đã điền {n} ô vào form — kiểm tra lại rồi bấm Lưu",
                                             {{"n", std::to_string(applied)}}),
                   4000);
  });
}

}  // namespace qv::ai
