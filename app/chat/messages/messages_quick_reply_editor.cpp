/*
 * Shows one quick-reply template as a form to create, edit, delete or merely view it. The two
 * entries and the text buffer are members that hold the typed text, while build makes most of the
 * widgets around them anew; a change calls markDirty, and the next build derives the character
 * count, the shortcut warning and the preview from the current text. Saving and deleting go
 * through QuickReplyStore, whose answers come back later, so their callbacks check through alive_
 * that the editor still exists before touching it. Failures land in error_, which build shows
 * under the fields.
 */
#include "app/chat/messages/messages_quick_reply_editor.h"

#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include "app/chat/messages/messages_composer_rules.h"
#include "app/chat/messages/messages_quick_reply_rules.h"
#include "app/chat/messages/messages_quick_reply_views.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kContentLineHeight = 20;
constexpr int kPreviewMaxWidth = 360;

// The categories the editor offers: the server's, or only "general" when it sent none.
std::vector<QuickReplyCategory> offeredCategories(const std::vector<QuickReplyCategory>& categories) {
  // The fallback id equals the default category of a new template, so its chip appears chosen even
  // when no categories came from the server.
  if (!categories.empty()) return categories;
  return {QuickReplyCategory{"general", translateText("Chung"), 0}};
}

// A category chip of the editor: the category's dot and name, tinted with its colour when chosen.
Gtk::Widget* editorChip(const QuickReplyCategory& category, bool chosen, std::function<void()> onTap) {
  // The colour follows from the category's id and the label from its name, so a category the
  // server renames keeps its colour. The painter keeps both values by copy, as it draws after this
  // function has returned.
  const ui::AppColor colour = quickReplyCategoryStyle(category.id).colour;
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [colour, chosen](const ui::AppPalette& p) {
        return chosen ? ui::BoxDecoration{colour.withOpacity(0.12), colour.withOpacity(0.60), 1, 16}
                      : ui::BoxDecoration{p.surface, p.border, 1, 16};
      },
      ui::Padding{10, 5, 12, 5});
  chip->content().pack_start(*ui::makeColouredText("●", 9, 400, colour), false, false);
  if (chosen) {
    chip->content().pack_start(*ui::makeColouredText(category.name, 12.5, 500, colour), false, false);
  } else {
    chip->content().pack_start(*ui::makeText(category.name, 12.5, 400, "qv-fg-text", true), false, false);
  }
  // The chip acts as a radio button: it does not change its own look when tapped. The tap handler
  // sets the editor's category and the next build paints the new choice.
  auto* region = Gtk::make_managed<ui::HoverRegion>(category.name, AccessibleRole::radioButton, std::move(onTap));
  region->add(*chip);
  return region;
}

Gtk::Label* caption(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 500, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

}  // namespace

QuickReplyEditor::QuickReplyEditor(QuickReplyEditorSetup setup)
    : setup_(std::move(setup)), content_(Gtk::TextBuffer::create()) {
  // The fields are filled before the change signals are connected further down, so loading a
  // template does not count as an edit.
  if (setup_.reply) {
    title_.set_text(setup_.reply->title);
    shortcut_.set_text(setup_.reply->shortcut);
    content_->set_text(setup_.reply->content);
    category_ = setup_.reply->category;
    isPublic_ = setup_.reply->isPublic;
  } else {
    // The caller's default category counts only for a new template; an existing one keeps its own,
    // even if the server's list lacks it.
    category_ = setup_.defaultCategory.value_or("general");
  }
  title_.set_placeholder_text(translateText("Ví dụ: Chào khách"));
  setAccessible(title_, translateText("Tiêu đề"), AccessibleRole::textEntry);
  shortcut_.set_placeholder_text("chao");
  shortcut_.set_has_frame(false);
  // The painted box around the field draws its frame, with the "/" inside it.
  ui::applyCss(shortcut_, "entry { border: none; box-shadow: none; background: transparent; padding-left: 2px; }");
  title_.set_width_chars(6);
  shortcut_.set_width_chars(4);
  setAccessible(shortcut_, translateText("Phím tắt"), AccessibleRole::textEntry);
  for (Gtk::Entry* field : {&title_, &shortcut_}) {
    field->set_editable(setup_.editable);
    // Every keystroke asks for a rebuild, because the shortcut warning is worked out while
    // building.
    field->signal_changed().connect([this] { markDirty(); });
  }
  content_->signal_changed().connect([this] { markDirty(); });
  if (creating()) {
    // Once: the field is mapped again after every rebuild moves it.
    auto first = std::make_shared<sigc::connection>();
    *first = title_.signal_map().connect([this, first] {
      // connect returns the connection only after the handler has been created, so the handler
      // reaches it through the shared pointer. Without the disconnect, each rebuild would pull the
      // focus back to the title while the user types elsewhere.
      first->disconnect();
      title_.grab_focus();
    });
  }
  setAccessible(*this, translateText("Mẫu tin nhắn"), AccessibleRole::panel);
}

// Callbacks of running requests hold a weak_ptr to alive_. Once the member is destroyed, their
// lock fails and they return without using this.
QuickReplyEditor::~QuickReplyEditor() { *alive_ = false; }

// Replaces the surroundings, such as the categories, taken shortcuts and callbacks, but leaves the
// typed texts, chosen category and public flag alone, so a refresh of the list does not wipe an
// unfinished edit.
void QuickReplyEditor::update(QuickReplyEditorSetup setup) {
  setup_ = std::move(setup);
  markDirty();
}

std::string QuickReplyEditor::contentText() const { return content_->get_text(); }

// Puts a fresh column together from the parts and places it in the lasting scroller. The parts
// read the current member values, so nothing has to be updated in place.
Gtk::Widget* QuickReplyEditor::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  column->set_margin_start(22);
  column->set_margin_end(22);
  column->set_margin_top(18);
  column->set_margin_bottom(18);

  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // Creating is tested first, so a new template has its own heading whatever editable says; after
  // that, read-only and editing are told apart.
  const std::string title = creating()           ? translateText("Mẫu mới")
                            : !setup_.editable ? translateText("Xem mẫu")
                                               : translateText("Sửa mẫu");
  auto* headingText = ui::makeText(title, 16, 600, "qv-fg-text");
  setAccessibleRole(*headingText, AccessibleRole::heading);
  heading->pack_start(*headingText, false, false);
  if (!setup_.editable) {
    auto* badge = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; }, ui::Padding{8, 3, 8, 3});
    badge->content().pack_start(*ui::makeText(translateText("Mẫu của người khác — chỉ xem"), 11.5, 500, "qv-fg-muted"),
                                false, false);
    badge->set_valign(Gtk::ALIGN_CENTER);
    heading->pack_start(*badge, false, false);
  }
  column->pack_start(*heading, false, false);
  column->pack_start(*buildFields(), false, false);
  column->pack_start(*buildCategories(), false, false);
  column->pack_start(*buildContent(), false, false);
  column->pack_start(*buildPublicBox(), false, false);
  if (error_) {
    auto* error = ui::makeText(*error_, 12.5, 500, "qv-fg-danger");
    error->set_xalign(0);
    error->set_line_wrap(true);
    column->pack_start(*error, false, false);
  }
  // A template that is only viewed has no footer, and so no buttons to save, cancel or delete.
  if (setup_.editable) column->pack_start(*buildFooter(), false, false);

  // Fetched by key instead of being made anew, so the scroller and its scroll position can last
  // across rebuilds.
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroller", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return made;
  });
  // A scrolled window holds one child, so the old column has to go before the new one is added.
  // This must follow buildFields, which has by then moved the title and shortcut entries out of
  // the old column; cleared earlier, it would be torn down with them still inside.
  destroyChildren(scroller);
  scroller.add(*column);
  return &scroller;
}

Gtk::Widget* QuickReplyEditor::buildFields() {
  auto* row = Gtk::make_managed<ui::FlexRow>(14);
  auto* titleBlock = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  titleBlock->pack_start(*caption(translateText("Tiêu đề")), false, false);
  // A GTK widget can have one parent only, so the entry leaves the last build's box before it is
  // packed again. Moving the same entry keeps its text, which a new one would lose.
  if (title_.get_parent()) title_.get_parent()->remove(title_);
  titleBlock->pack_start(title_, false, false);
  row->append(*titleBlock, 3);

  auto* shortcutBlock = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  shortcutBlock->pack_start(*caption(translateText("Phím tắt")), false, false);
  auto* field = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 2,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 6}; }, ui::Padding{12, 0, 4, 0});
  field->content().pack_start(*ui::makeText("/", 14, 600, "qv-fg-accent"), false, false);
  if (shortcut_.get_parent()) shortcut_.get_parent()->remove(shortcut_);
  field->content().pack_start(shortcut_, true, true);
  shortcutBlock->pack_start(*field, false, false);
  // Checks the same cleaned shortcut that save uses, so the warning appears while typing for just
  // those shortcuts that save would refuse.
  if (quickReplyShortcutTaken(quickReplyShortcutText(shortcut_.get_text()), setup_.takenShortcuts)) {
    auto* taken = ui::makeText(translateText("Đã có mẫu dùng phím tắt này"), 11.5, 500, "qv-fg-danger");
    taken->set_xalign(0);
    shortcutBlock->pack_start(*taken, false, false);
  }
  row->append(*shortcutBlock, 2);
  return row;
}

Gtk::Widget* QuickReplyEditor::buildCategories() {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  block->pack_start(*caption(translateText("Danh mục")), false, false);
  auto* chips = Gtk::make_managed<Gtk::FlowBox>();
  chips->set_selection_mode(Gtk::SELECTION_NONE);
  chips->set_row_spacing(6);
  chips->set_column_spacing(6);
  chips->set_max_children_per_line(20);
  // The list may be a temporary that lives as long as this loop; that is why the tap handler below
  // copies the category's id instead of keeping a reference.
  for (const QuickReplyCategory& category : offeredCategories(setup_.categories)) {
    auto* chip = editorChip(category, category.id == category_, [this, id = category.id] {
      // Tapping the chosen chip changes nothing, so a choice can be replaced but not cleared. A
      // read-only template ignores taps altogether.
      if (!setup_.editable || category_ == id) return;
      category_ = id;
      markDirty();
    });
    chip->set_halign(Gtk::ALIGN_START);
    chips->add(*chip);
    // A flow box wraps each child in a FlowBoxChild that can take the focus itself; switching that
    // off saves keyboard users an extra stop before each chip.
    if (auto* child = dynamic_cast<Gtk::FlowBoxChild*>(chip->get_parent())) child->set_can_focus(false);
  }
  block->pack_start(*chips, false, false);
  return block;
}

Gtk::Widget* QuickReplyEditor::buildContent() {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  const std::string text = contentText();
  // Counts characters, not bytes: "chào" with a single-character "à" is 5 bytes in UTF-8 but shows
  // as 4.
  const auto length = g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size()));
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  top->pack_start(*caption(translateText("Nội dung")), false, false);
  top->pack_end(*ui::makeText(translateText("{length} ký tự", {{"length", std::to_string(length)}}), 11.5, 400,
                              "qv-fg-muted"),
                false, false);
  block->pack_start(*top, false, false);
  // Kept by key, since a new text view at every keystroke would lose the cursor and focus. The
  // view edits content_ directly, so contentText sees each change without any copying.
  auto& box = keyed<Gtk::ScrolledWindow>("content", [this] {
    auto* view = Gtk::make_managed<Gtk::TextView>(content_);
    view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    view->set_editable(setup_.editable);
    view->set_cursor_visible(setup_.editable);
    setAccessible(*view, translateText("Nội dung"), AccessibleRole::textEntry);
    Gtk::ScrolledWindow* made = ui::buildTextAreaFrame(*view);
    const int inset = view->get_top_margin() + view->get_bottom_margin();
    made->set_min_content_height(4 * kContentLineHeight + inset);
    made->set_max_content_height(9 * kContentLineHeight + inset);
    return made;
  });
  block->pack_start(box, false, false);
  // Tests the raw text: a single space already hides this hint, while the preview below, which
  // trims, still shows its placeholder.
  if (content_->get_text().empty()) {
    // The hint a text view lacks: shown only while the content is empty.
    auto* hint = ui::makeText(translateText("Dạ em chào anh/chị, em có thể hỗ trợ gì ạ?"), 12, 400, "qv-fg-muted");
    hint->set_xalign(0);
    block->pack_start(*hint, false, false);
  }

  block->pack_start(*caption(translateText("Xem trước")), false, false);
  // save trims in the same way, so the bubble shows the text as it would be sent to the server.
  const std::string trimmed = core::trimmedText(text);
  auto* bubble = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.ownBubble, p.ownBubble, 0, 14}; },
      ui::Padding{12, 8, 12, 8});
  auto* shown = ui::makeColouredText(trimmed.empty() ? translateText("Nội dung tin nhắn…") : trimmed, 13.5, 400,
                                     ui::status::white, false);
  shown->set_line_wrap(true);
  shown->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  shown->set_xalign(0);
  // Limits the label's natural width in characters; the WidthLimit around the bubble sets the
  // bound in pixels. A short text keeps a small bubble at the right edge.
  shown->set_max_width_chars(60);
  bubble->content().pack_start(*shown, true, true);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kPreviewMaxWidth);
  limit->add(*bubble);
  limit->set_halign(Gtk::ALIGN_END);
  block->pack_start(*limit, false, false);
  return block;
}

Gtk::Widget* QuickReplyEditor::buildPublicBox() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 10}; }, ui::Padding{14, 10, 14, 10});
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = ui::makeText(translateText("Công khai cho cả công ty"), 13.5, 500, "qv-fg-text");
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  auto* line = ui::makeText(translateText("Mọi nhân viên đều dùng được mẫu này"), 12, 400, "qv-fg-muted");
  line->set_xalign(0);
  texts->pack_start(*line, false, false);
  box->content().pack_start(*texts, true, true);
  // Stays empty for a read-only template, so the switch shows the flag but has no way to change
  // isPublic_.
  std::function<void(bool)> onChanged;
  if (setup_.editable) {
    onChanged = [this](bool on) {
      isPublic_ = on;
      markDirty();
    };
  }
  auto* toggle = Gtk::make_managed<ui::CompactSwitch>(isPublic_, std::move(onChanged), std::nullopt,
                                                      translateText("Công khai cho cả công ty"));
  toggle->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_end(*toggle, false, false);
  return box;
}

Gtk::Widget* QuickReplyEditor::buildFooter() {
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // A template that does not exist on the server yet has nothing to delete, so the button is left
  // out while creating.
  if (!creating()) {
    auto* remove = buildGlyphTextButton(ui::glyph::trash, translateText("Xoá mẫu"), "qv-fg-danger", "flat");
    remove->signal_clicked().connect([this] { confirmDelete(); });
    footer->pack_start(*remove, false, false);
  }
  const std::string label = creating() ? translateText("Thêm mẫu") : translateText("Lưu");
  // Stays null except during a save, when the spinner is handed to the button row as the confirm
  // button's content.
  Gtk::Widget* content = nullptr;
  if (saving_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    content = spinner;
  }
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      label,
      [this] {
        // Read from setup_ at the click, so a callback replaced through update is the one that
        // runs.
        if (setup_.onCancel) setup_.onCancel();
      },
      [this] { save(); }, ui::ConfirmStyle::suggested, content);
  buttons.confirm->set_size_request(110, 38);
  // Shows that a save is running; save itself also returns early while saving_ is set, whatever
  // way it is reached.
  buttons.confirm->set_sensitive(!saving_);
  footer->pack_end(*buttons.row, false, false);
  return footer;
}

// Checks the input, then sends it and handles the answer later. Each refused input sets error_ and
// returns before anything is sent, so the typed text stays for correction.
void QuickReplyEditor::save() {
  if (saving_ || !setup_.editable) return;
  const std::string title = core::trimmedText(title_.get_text());
  const std::string content = core::trimmedText(contentText());
  // Both are tested after trimming, so a title or content of blanks alone is refused. An empty
  // content would also be dropped by QuickReplyStore::parse and never appear in the list.
  if (title.empty() || content.empty()) {
    error_ = translateText("Cần có tiêu đề và nội dung.");
    markDirty();
    return;
  }
  const std::string shortcut = quickReplyShortcutText(shortcut_.get_text());
  if (quickReplyShortcutTaken(shortcut, setup_.takenShortcuts)) {
    error_ = translateText("Phím tắt /{sc} đã được dùng cho mẫu khác.", {{"sc", shortcut}});
    markDirty();
    return;
  }
  // Set before the request starts, so a second click cannot create the template twice. The old
  // error is cleared at the same time and is not shown beside the spinner.
  saving_ = true;
  error_.reset();
  markDirty();
  // Noted now because update may replace setup_ before the answer comes, and the notice should
  // describe what was really sent.
  const bool wasNew = creating();
  std::optional<std::string> replyId;
  // Left without a value for a new template, which makes the store create one instead of updating.
  if (setup_.reply) replyId = setup_.reply->id;
  std::weak_ptr<bool> alive = alive_;
  scope().read(quickReplyStoreProvider)
      ->save(QuickReplyStore::Draft{title, content, shortcut, category_, isPublic_}, replyId, true,
             [this, alive, wasNew](server::Outcome answer) {
               // Must come before any use of this. As the save asks for a reload, a successful
               // answer arrives here after the cached list has been rewritten too.
               if (!alive.lock()) return;
               // Cleared for success and failure alike, otherwise the confirm button would stay
               // disabled after an error and the user could not try again.
               saving_ = false;
               markDirty();
               if (!answer.ok()) {
                 fail(answer);
                 return;
               }
               ui::showFloatingNotice(*this, wasNew ? translateText("Đã thêm mẫu") : translateText("Đã lưu thay đổi"));
               if (setup_.onSaved) setup_.onSaved();
             });
}

void QuickReplyEditor::confirmDelete() {
  if (!setup_.reply) return;
  // Copied before the dialog opens, so the template the user was asked about is the one deleted,
  // even if update puts another into setup_ meanwhile.
  const std::string replyId = setup_.reply->id;
  std::weak_ptr<bool> alive = alive_;
  ui::showConfirmDialog(
      *this, translateText("Xoá mẫu tin nhắn?"),
      translateText("\"{title}\" sẽ bị xoá trên mọi thiết bị.", {{"title", setup_.reply->title}}),
      [this, alive, replyId](bool confirmed) {
        // The editor can vanish at two points, while the dialog is open and while the server
        // works, so alive is tested here and again in the answer.
        if (!confirmed || !alive.lock()) return;
        scope().read(quickReplyStoreProvider)->remove(replyId, [this, alive](server::Outcome answer) {
          if (!alive.lock()) return;
          if (!answer.ok()) {
            fail(answer);
            return;
          }
          // Reached after the store has also refreshed its cache, so the owner can expect a list
          // without the template.
          if (setup_.onDeleted) setup_.onDeleted();
        });
      },
      translateText("Xoá"), true);
}

void QuickReplyEditor::fail(const server::Outcome& answer) {
  // Reads the failure without testing for it, so call this only with an answer whose ok() is
  // false, as both callers do. The message stays until a later save clears or replaces it, or
  // another failure does.
  error_ = server::errorText(*answer.failure);
  markDirty();
}

}  // namespace qv::chat
