/*
 * Runs the rich-text editor widget: a text area mirrors the controller's document, while key
 * commands, toolbar buttons and dialogs change that document through the controller. Its change
 * notices come back to a listener that has the words counted and the HTML reported later, from an
 * idle. Commands go to the target document, which is a table cell's while one is edited and the
 * main one otherwise; the focus and the toolbar follow that switch. Full screen moves the same
 * frame and text area into a second window and back, so there is no second copy to keep in step.
 */
#include "app/editor/view/editor_rich_view.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <cmath>

#include <sigc++/adaptors/track_obj.h>

#include "app/core/core_desktop_clipboard.h"
#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_cta_dialog.h"
#include "app/editor/blocks/editor_blocks_table_insert.h"
#include "app/editor/blocks/editor_blocks_table_ops.h"
#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/editor/tools/editor_find_replace.h"
#include "app/editor/tools/editor_html_source.h"
#include "app/editor/tools/editor_link_editor.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/editor/tools/editor_toolbar.h"
#include "app/editor/view/editor_image_upload.h"
#include "app/editor/view/editor_rich_cell_editor.h"
#include "app/editor/view/editor_rich_clipboard.h"
#include "app/editor/view/editor_rich_keys.h"
#include "app/editor/view/editor_rich_line_keys.h"
#include "app/editor/view/editor_rich_marks.h"
#include "app/editor/view/editor_rich_shortcuts.h"
#include "app/editor/view/editor_rich_upload_status.h"
#include "app/editor/view/editor_rich_word_count.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "engine/toolkit/toolkit_hid_usage.h"

namespace qv::editor {
using core::translateText;
namespace {
constexpr int kButtonSide = 30;
constexpr int kGlyphPx = 18;
constexpr int kPlaceholderHeight = 120;
constexpr int kPageMaxWidth = 1080;
// How far left of a to-do line's text a press still hits its painted mark.
constexpr int kMarkHitWidth = 28;

struct Spacing {
  int left, top, right, bottom;
};
// Margins in pixels around the text. placeTextArea takes this set for an editor that grows with
// its lines, the next for the full-screen page and the last for an editor that expands in place.
constexpr Spacing kSpacing{12, 10, 12, 10};
constexpr Spacing kExpandSpacing{28, 20, 28, 28};
constexpr Spacing kLargeSpacing{40, 28, 40, 40};

// The document package's own keys, by physical key too.
constexpr std::uint32_t kHidB = 0x05, kHidF = 0x09, kHidI = 0x0C, kHidK = 0x0E, kHidU = 0x18, kHidV = 0x19,
                        kHidY = 0x1C, kHidZ = 0x1D;

// Leaves out the bottom value: placeTextArea gives that to the mirror as end space, so calling
// this alone does not place the text fully.
void setSpacing(TextArea& area, const Spacing& spacing) {
  area.set_left_margin(spacing.left);
  area.set_top_margin(spacing.top);
  area.set_right_margin(spacing.right);
}
}  // namespace

// Builds in order of need: the embed builders before the mirror that calls them, the mirror before
// placeTextArea, which hands it the margins, and the upload strip before a drop can reach
// setUploading, which uses it unchecked. The first change notice comes last, when the word count
// label exists.
RichEditorView::RichEditorView(RichEditorOptions options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), options_(std::move(options)), controller_(*options_.controller) {
  set_name("rich-editor");
  // An upload hook already set on the controller wins over the one in the options.
  if (!controller_.uploadImage) controller_.uploadImage = options_.uploadImage;
  controller_.documentController().setReadOnly(options_.readOnly);

  area_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  area_.set_editable(!options_.readOnly);
  // Tab is not typed as a character: onLineKey tries it as a list indentation, and a press that
  // nothing takes moves the focus on, as in other widgets.
  area_.set_accepts_tab(false);
  setAccessible(area_, options_.placeholder.empty() ? translateText("Nội dung") : options_.placeholder,
                AccessibleRole::textEntry);
  auto css = Gtk::CssProvider::create();
  const ui::RichEditorTheme& theme = options_.theme;
  // A provider added to one widget's style context styles that widget alone, so editors with
  // different themes can stand in the same window.
  css->load_from_data("textview, textview text { background-color: " + theme.background.css() +
                      "; color: " + theme.text.css() + "; font-family: " + ui::kTextFontFamily + "; font-size: " + ui::cssPixels(theme.baseSize) +
                      "; }");
  area_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  builders_ = richEmbedBuilders(theme, controller_, richCellEditorFactory(theme),
                                {options_.baseUrl, options_.titleHint, options_.loadContacts, options_.pickImages});
  // The dialog answers later, perhaps after this view is gone. track_obj ties a sigc slot made
  // from the callback to the view, so that the slot is emptied at the view's destruction and does
  // not run on a dead object. An empty size inserts nothing.
  dialogs.insertTable = [this] {
    showInsertTableDialog(*this, options_.theme, sigc::track_obj([this](std::optional<TableSize> size) {
      if (size) editor::insertTable(controller_, size->rows, size->columns);
    }, *this));
  };
  dialogs.insertVideo = [this] {
    // The selection is copied when the dialog opens and put back before the insertion, so the
    // block lands where the caret stood even if the selection changed meanwhile. A selection that
    // was invalid at the start is not restored, and an answer without a block changes nothing.
    const richtext::TextSelection selection = controller_.documentController().selection();
    showVideoDialog(*this, options_.pickImages, options_.theme, std::nullopt,
                    options_.titleHint ? options_.titleHint() : "",
                    sigc::track_obj([this, selection](std::optional<VideoDialogResult> result) {
                      if (!result || !result->block) return;
                      if (selection.valid()) controller_.documentController().updateSelection(selection);
                      controller_.insertRawBlock(videoBlockHtml(*result->block, options_.baseUrl ? options_.baseUrl() : ""));
                    }, *this));
  };
  dialogs.insertCallToAction = [this] {
    // Kept by value across the dialog for the same reason as in the video hook above.
    const richtext::TextSelection selection = controller_.documentController().selection();
    showCtaDialog(*this, options_.loadContacts, options_.theme, std::nullopt,
                  sigc::track_obj([this, selection](std::optional<CtaDialogResult> result) {
                    if (!result || !result->block) return;
                    if (selection.valid()) controller_.documentController().updateSelection(selection);
                    controller_.insertRawBlock(ctaBlockHtml(*result->block));
                  }, *this));
  };
  mirror_ = std::make_unique<RichBufferMirror>(
      area_, controller_.documentController(), RichDocumentStyles::of(theme),
      [this](const richtext::Embed& embed, const richtext::Attributes& attributes, std::size_t offset,
             RichEmbedLocator locate) -> Gtk::Widget* {
        // The builder is chosen by the embed's type; a type without one yields nullptr, so the
        // mirror has to cope with an embed that has no widget.
        const RichEmbedBuilder* builder = builderFor(builders_, embed.type);
        if (builder == nullptr) return nullptr;
        const RichEmbedNode node{embed, attributes, lineFormatAt(controller_.documentController(), offset), offset,
                                 std::move(locate)};
        return builder->build(node, options_.readOnly);
      });
  area_.onKeyPress = [this](const KeyStroke& press) { return onKey(press); };
  area_.onPaint = [this](const Cairo::RefPtr<Cairo::Context>& cr) {
    paintRichMarks(area_, *mirror_, options_.placeholder, cr);
  };
  area_.signal_focus_in_event().connect([this](GdkEventFocus*) {
    controller_.activeTableCell.set(std::nullopt);
    updateActive();
    return false;
  });
  area_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    updateActive();
    return false;
  });
  // A press on the text (embeds take their own presses) ends the editing of a table cell.
  area_.signal_button_press_event().connect(
      [this](GdkEventButton* event) {
        if (controller_.activeTableCell.value()) {
          // The cell is cleared before the focus is asked for: its listener makes the text area
          // focusable again, and GTK gives no focus to a widget that cannot take it.
          controller_.activeTableCell.set(std::nullopt);
          area_.grab_focus();
        }
        // The handler is connected to run before the text view's own, so a press that ticked a
        // mark returns true and stops there, while other presses go on to place the caret.
        return onMarkPress(*event);
      },
      false);
  connectClipboard();
  if (options_.autofocus) {
    // The focus waits for the mapping, as the area is not on screen yet during construction. The
    // signal comes at each mapping, so the text also takes the focus when it is hidden and shown
    // again.
    area_.signal_map().connect([this] { area_.grab_focus(); });
  }
  // The text sets no minimum width: its blocks follow the width it gets, so the editor can narrow.
  scroller_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
  scroller_.add(area_);

  frame_ = Gtk::make_managed<RichEditorFrame>(theme);
  column_ = frame_;
  if (!options_.readOnly) {
    frame_->pack_start(*buildToolbarArea(), Gtk::PACK_SHRINK);
    // The tool panel is packed only with a toolbar, so a read-only editor has neither. The indices
    // given to reorder_child when full screen opens and closes count on this order.
    if (options_.toolPanel) frame_->pack_start(*options_.toolPanel, Gtk::PACK_SHRINK);
  }
  placeTextArea(*frame_, options_.expand, options_.expand);
  // Made for read-only editors too, because setUploading does not test it for null.
  uploadStatus_ = Gtk::make_managed<RichUploadStatus>(controller_);
  frame_->pack_end(*uploadStatus_, Gtk::PACK_SHRINK);
  pack_start(*frame_, options_.expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);

  controllerListener_ = controller_.listen([this] { onControllerChanged(); });
  // While a table cell is edited the text gives up the focus and the box stays marked.
  cellListener_ = controller_.activeTableCell.listen([this](const std::optional<TableCellFocus>& cell) {
    // While a cell is edited the text area must refuse the focus, or it could take it back and its
    // focus handler would end the editing.
    area_.set_can_focus(!cell.has_value());
    updateActive();
    // The toolbar follows the document it acts on: the cell's or the main one.
    scheduleToolbarRebuild();
  });
  if (has(RichEditorFeature::image) && !options_.readOnly) {
    drop_ = std::make_unique<FileDropTarget>(*this, [this](std::vector<std::string> paths) {
      // An upload may end after the view is gone. The weak pointer expires together with alive_,
      // which gives the uploader a way to ask before it calls setUploading on this view.
      uploadDroppedImages(
          controller_, paths, [this](bool uploading) { setUploading(uploading); },
          [alive = std::weak_ptr<bool>(alive_)] { return !alive.expired(); });
    });
    dragListener_ = drop_->dragging().listen([this](bool dragging) {
      dragOver_ = dragging;
      frame_->setState(active_, dragOver_);
    });
  }
  show_all_children();
  // The first notification is always reported, as nothing was reported before.
  onControllerChanged();
}

RichEditorView::~RichEditorView() {
  // The link editor hangs on a control of the toolbar, so it is dropped while that control still
  // exists.
  linkEditor_.drop();
  // Comes before the idle is disconnected, because closing the page schedules a toolbar rebuild
  // that would otherwise run on a destroyed view.
  closeFullscreen();
  toolbarIdle_.disconnect();
  toolbarIdle_.disconnect();
  // The last change is delivered also when the view goes away before its idle ran.
  if (report_.pending()) {
    report_.cancel();
    reportChange();
  }
}

void RichEditorView::connectClipboard() {
  // The text view's own copy would give plain text only, and its paste would skip the document's
  // paste rules (own copies, HTML, pictures).
  const auto copy = +[](GtkTextView* view, gpointer self) {
    auto* editor = static_cast<RichEditorView*>(self);
    // Copies from the main document even while a cell is edited, since the signal comes from the
    // main text area.
    copyRichSelection(editor->controller_, editor->controller_.documentController(), false);
    // The class handler of this GTK signal runs after connected ones, so stopping the emission
    // here keeps the plain-text copy from overwriting the clipboard.
    g_signal_stop_emission_by_name(view, "copy-clipboard");
  };
  const auto cut = +[](GtkTextView* view, gpointer self) {
    auto* editor = static_cast<RichEditorView*>(self);
    // The last argument asks for removal: in a read-only editor a cut therefore only copies.
    copyRichSelection(editor->controller_, editor->controller_.documentController(), !editor->options_.readOnly);
    g_signal_stop_emission_by_name(view, "cut-clipboard");
  };
  const auto paste = +[](GtkTextView* view, gpointer self) {
    auto* editor = static_cast<RichEditorView*>(self);
    // Stopped before the read-only test, so GTK's own paste is kept out in both cases.
    g_signal_stop_emission_by_name(view, "paste-clipboard");
    if (!editor->options_.readOnly) editor->controller_.handlePaste(nullptr);
  };
  // The lambdas capture nothing and are turned into plain function pointers by the unary plus, as
  // G_CALLBACK needs; the view travels as the user data.
  g_signal_connect(area_.gobj(), "copy-clipboard", G_CALLBACK(copy), this);
  g_signal_connect(area_.gobj(), "cut-clipboard", G_CALLBACK(cut), this);
  g_signal_connect(area_.gobj(), "paste-clipboard", G_CALLBACK(paste), this);
}

// Height of minLines lines plus the top and bottom margins, rounded up so that the last line is
// not cut. With a base size of 14, a line height of 1.5 and 3 lines: 3 * 21 + 10 + 10 = 83 px.
int RichEditorView::minTextHeight() const {
  const double line = options_.theme.baseSize * options_.theme.lineHeight;
  return static_cast<int>(std::ceil(options_.minLines * line + kSpacing.top + kSpacing.bottom));
}

// Packs the scroller into a column with the margins and height rules of its place. The scroller
// must have no parent when this is called. The constructor and closeFullscreen pass the expand
// option for both flags, while the full-screen page passes true and false, which picks the middle
// spacing.
void RichEditorView::placeTextArea(Gtk::Box& column, bool expand, bool large) {
  const Spacing& spacing = expand ? (large ? kLargeSpacing : kExpandSpacing) : kSpacing;
  setSpacing(area_, spacing);
  if (mirror_) {
    // The mirror gets the new bottom space first and then refreshes its margins, which depend on
    // the place the text now stands in. Without this the text would keep the spacing of the place
    // it left.
    mirror_->setEndSpace(spacing.bottom);
    mirror_->refreshMargins();
  }
  const double line = options_.theme.baseSize * options_.theme.lineHeight;
  if (expand) {
    // -1 lifts the limits a growing editor had set, so that the scroller simply fills the space it
    // is given; the full-screen page relies on this after a bounded editor.
    scroller_.set_min_content_height(-1);
    scroller_.set_max_content_height(-1);
    scroller_.set_propagate_natural_height(false);
  } else {
    scroller_.set_propagate_natural_height(true);
    // The scroller asks for the text's natural height between these two bounds: it grows with the
    // text and starts to scroll at the maximum. Without maxLines it grows on. maxLines must not be
    // below minLines, because GTK refuses a maximum under the minimum.
    scroller_.set_min_content_height(minTextHeight());
    if (options_.maxLines) {
      scroller_.set_max_content_height(
          static_cast<int>(std::ceil(*options_.maxLines * line + kSpacing.top + kSpacing.bottom)));
    }
  }
  column.pack_start(scroller_, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
}

Gtk::Widget* RichEditorView::buildToolbarArea() {
  auto* area = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  area->get_style_context()->add_class("qv-soft-fill");
  toolbarSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  toolbarSlot_->set_name("rich-editor-toolbar");
  toolbarSlot_->set_border_width(4);
  area->pack_start(*toolbarSlot_, Gtk::PACK_SHRINK);
  rebuildToolbar();
  // Unless the option says otherwise, the count is shown just when there are extra items. Setting
  // it to true gives the strip without items, and setting it to false leaves the items alone in
  // the strip.
  const bool showCount = options_.showWordCount.value_or(!options_.extraItems.empty());
  if (!options_.extraItems.empty() || showCount) {
    area->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), Gtk::PACK_SHRINK);
    auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    strip->set_name("rich-editor-strip");
    strip->set_border_width(4);
    auto* items = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    for (const ui::RichToolbarItem& item : options_.extraItems) {
      items->pack_start(*Gtk::make_managed<ui::RichToolbarChip>(item), Gtk::PACK_SHRINK);
    }
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The chips scroll sideways when the editor is narrow, while the count, packed at the strip's
    // end outside this scroller, stays in view.
    scroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    scroll->set_propagate_natural_height(true);
    scroll->add(*items);
    strip->pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    if (showCount) {
      wordCount_ = ui::makeText("", 12, 400, "qv-fg-muted");
      wordCount_->set_name("rich-editor-word-count");
      wordCount_->set_margin_end(6);
      // Tabular figures, so the count does not jitter while typing.
      Pango::AttrList figures;
      auto tabular = Pango::Attribute::create_attr_font_features("tnum");
      figures.insert(tabular);
      wordCount_->set_attributes(figures);
      strip->pack_end(*wordCount_, Gtk::PACK_SHRINK);
    }
    area->pack_start(*strip, Gtk::PACK_SHRINK);
  }
  area->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), Gtk::PACK_SHRINK);
  return area;
}

// Replaces the toolbar as a whole, since its document, its full-screen glyph and its upload state
// are fixed when it is built. A read-only editor has no slot, so nothing happens there. Outside of
// construction it is reached through scheduleToolbarRebuild.
void RichEditorView::rebuildToolbar() {
  if (toolbarSlot_ == nullptr) return;
  linkEditor_.drop();
  // get_children returns a copy of the list, so deleting a child, which also takes it out of the
  // box, does not disturb the loop.
  for (Gtk::Widget* old : toolbarSlot_->get_children()) delete old;
  // These pointed into the toolbar just deleted. The builders below set them again only for
  // features that are on, so without the reset one could be left dangling.
  imageControl_ = nullptr;
  uploadSpinner_ = nullptr;
  fullscreenButton_ = nullptr;
  std::set<std::string> names;
  for (RichEditorFeature feature : options_.features) names.insert(richFeatureName(feature));
  // In-document search is the find-and-replace dialog on this desktop, so the toolbar's own
  // search control is left out.
  RichToolbarOptions toolbar{std::move(names), insertControls(), toolControls(),
                             [this](Gtk::Widget&) { openLinkEditor(); }, {}};
  toolbar_ = Gtk::make_managed<RichEditorToolbar>(controller_.targetDocument(), std::move(toolbar));
  toolbarSlot_->pack_start(*toolbar_, Gtk::PACK_SHRINK);
  toolbarSlot_->show_all();
  // Both widgets are left out of show_all, so a new pair gets its visibility here. A rebuild in
  // the middle of an upload thus still shows the ring.
  if (uploadSpinner_) {
    imageControl_->set_visible(!uploading_);
    uploadSpinner_->set_visible(uploading_);
  }
}

void RichEditorView::scheduleToolbarRebuild() {
  // Never from inside a control's own handler: the control goes with the old toolbar.
  if (toolbarIdle_.connected() || toolbarSlot_ == nullptr) return;
  // Several requests before the idle runs give one rebuild: leaving full screen while a cell's
  // editing ends needs just one. Returning false removes the source, after which connected() is
  // false and the next request is accepted.
  toolbarIdle_ = Glib::signal_idle().connect([this] {
    rebuildToolbar();
    return false;
  });
}

Gtk::Button* RichEditorView::toolbarButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  Gtk::Button* button = ui::makeIconButton(glyph, kGlyphPx, tooltip);
  button->set_size_request(kButtonSide, kButtonSide);
  button->set_valign(Gtk::ALIGN_CENTER);
  // The caret stays in the text; a dialog gives the keys back to it when it closes.
  button->set_focus_on_click(false);
  button->signal_clicked().connect(std::move(action));
  return button;
}

std::vector<Gtk::Widget*> RichEditorView::insertControls() {
  using enum RichEditorFeature;
  std::vector<Gtk::Widget*> controls;
  const auto call = [](std::function<void()>& hook) {
    // Refers to the hook inside dialogs and not to a copy, so a hook replaced after the toolbar
    // was built is the one that runs at the next click. An empty hook does nothing.
    return [&hook] {
      if (hook) hook();
    };
  };
  if (has(image)) {
    // While dropped images upload, a small accent ring stands in the control's place.
    auto* place = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    imageControl_ = toolbarButton(richIconGlyph(RichIcon::imageLibrary), translateText("Chèn ảnh từ thư viện hệ thống"),
                                  call(dialogs.insertLibraryImages));
    // show_all must not reveal the button beside the ring, yet its content has to be shown, hence
    // the separate call for its children.
    imageControl_->set_no_show_all(true);
    imageControl_->show_all_children();
    place->pack_start(*imageControl_, Gtk::PACK_SHRINK);
    uploadSpinner_ = Gtk::make_managed<Gtk::Spinner>();
    uploadSpinner_->set_name("rich-editor-upload-spinner");
    uploadSpinner_->set_size_request(kButtonSide, 16);
    uploadSpinner_->set_no_show_all(true);
    uploadSpinner_->start();
    auto css = Gtk::CssProvider::create();
    css->load_from_data("spinner { color: " + options_.theme.accent.css() + "; }");
    uploadSpinner_->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    place->pack_start(*uploadSpinner_, Gtk::PACK_SHRINK);
    controls.push_back(place);
  }
  if (has(table)) controls.push_back(toolbarButton(richIconGlyph(RichIcon::table), translateText("Chèn bảng"), call(dialogs.insertTable)));
  if (has(hr)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::hr), translateText("Đường kẻ ngang"),
                                     [this] { controller_.insertHorizontalRule(); }));
  }
  if (has(video)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::video), translateText("Chèn video ({k})", {{"k", "Ctrl+Shift+Y"}}),
                                     call(dialogs.insertVideo)));
  }
  if (has(cta)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::cta),
                                     translateText("Chèn nút hành động ({k})", {{"k", "Ctrl+Shift+B"}}),
                                     call(dialogs.insertCallToAction)));
  }
  // A null menu means there is nothing to offer, and no control is added. The document is looked
  // up at the moment a name is picked, not when the menu is built.
  if (Gtk::Widget* variables = buildVariablesMenu(templateVariables(options_.variables, controller_), [this](const std::string& name) {
        insertVariable(controller_.targetDocument(), name);
      })) {
    controls.push_back(variables);
  }
  return controls;
}

std::vector<Gtk::Widget*> RichEditorView::toolControls() {
  using enum RichEditorFeature;
  std::vector<Gtk::Widget*> controls;
  if (has(search)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::findReplace),
                                     translateText("Tìm & thay thế ({k})", {{"k", "Ctrl+Alt+F"}}),
                                     [this] { openFindReplace(); }));
  }
  if (has(source)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::source), translateText("HTML nguồn (xem / sửa mã)"),
                                     [this] { openHtmlSource(); }));
  }
  if (has(fullscreen)) {
    // The glyph and tooltip are chosen from the state at building time, which is why entering and
    // leaving full screen both schedule a rebuild.
    fullscreenButton_ =
        fullscreen_ ? toolbarButton(richIconGlyph(RichIcon::exitFullscreen), translateText("Thu nhỏ (Esc)"),
                                    [this] { toggleFullscreen(); })
                    : toolbarButton(richIconGlyph(RichIcon::fullscreen),
                                    translateText("Toàn màn hình ({k})", {{"k", "Ctrl+Shift+F"}}),
                                    [this] { toggleFullscreen(); });
    controls.push_back(fullscreenButton_);
  }
  if (offersShortcutsControl(options_.features)) {
    controls.push_back(toolbarButton(richIconGlyph(RichIcon::shortcuts), translateText("Phím tắt ({k})", {{"k", "Ctrl+/"}}),
                                     [this] { showShortcuts(); }));
  }
  return controls;
}

void RichEditorView::openFindReplace() {
  if (dialogs.openFindReplace) {
    dialogs.openFindReplace();
    return;
  }
  // Always the main document, also while a table cell is edited; over the window the text is in
  // (the full-screen page while it is open), on the editor dialogs' barrier.
  auto* parent = dynamic_cast<Gtk::Window*>(area_.get_toplevel());
  // get_toplevel returns the topmost widget even when that is no window, and the cast then gives
  // null. Without a realized window there is nothing to lay a veil over, so the dialog opens
  // without one.
  if (parent == nullptr || !parent->get_realized()) {
    new FindReplaceDialog(parent, controller_.documentController(), options_.theme.accent);
    return;
  }
  // The veil is deleted from an idle and not inside the dialog's callback, because the dialog was
  // given the veil to stand on and is still running its own code then.
  auto* veil = new ui::DialogVeil(*parent, ui::DialogVeil::kEditorOpacity);
  new FindReplaceDialog(veil, controller_.documentController(), options_.theme.accent,
                        [veil](bool) { Glib::signal_idle().connect_once([veil] { delete veil; }); });
}

void RichEditorView::pastePlainText() {
  std::weak_ptr<bool> alive = alive_;
  core::readClipboardText([this, alive](std::optional<std::string> text) {
    // The clipboard answers later, so the view may be gone: alive is tested first, and the members
    // are read only if it holds.
    if (alive.expired() || !text || text->empty() || options_.readOnly) return;
    // The target is taken when the text arrives, so it goes into the document being edited at that
    // moment.
    richtext::DocumentController& target = controller_.targetDocument();
    const richtext::TextSelection& selection = target.selection();
    if (!selection.valid()) return;
    // The text replaces the selection and the caret ends behind it. With 4 to 7 selected and "abc
    // de" on the clipboard, 3 characters are replaced at 4 and the caret goes to 4 + 6 = 10. A
    // collapsed selection has length 0, which makes this a plain insertion.
    const std::size_t start = selection.start();
    target.replaceText(start, selection.end() - start, *text,
                       richtext::TextSelection::collapsed(start + richtext::utf8Length(*text)));
  });
}

void RichEditorView::openLinkEditor() {
  // Needs a link control to hang on, so the call does nothing in a read-only editor, which has no
  // toolbar, or with a toolbar lacking that control. A second call while the editor is open is
  // ignored too.
  if (toolbar_ == nullptr || toolbar_->linkControl() == nullptr || linkEditorOpen()) return;
  showLinkEditor(linkEditor_, *toolbar_->linkControl(), controller_.targetDocument());
}

void RichEditorView::openHtmlSource() {
  if (dialogs.openHtmlSource) {
    dialogs.openHtmlSource();
    return;
  }
  editor::openHtmlSource(area_, controller_, options_.theme.accent);
}

// Actions of features the editor lacks stay empty, so whoever runs a command has to test them. The
// lambdas read the dialog hooks when they run, so replaced hooks take effect.
RichCommandActions RichEditorView::commandActions() {
  using enum RichEditorFeature;
  RichCommandActions actions;
  if (has(fullscreen)) actions.fullscreen = [this] { toggleFullscreen(); };
  if (has(video)) actions.video = [this] { if (dialogs.insertVideo) dialogs.insertVideo(); };
  if (has(cta)) actions.callToAction = [this] { if (dialogs.insertCallToAction) dialogs.insertCallToAction(); };
  if (has(search)) actions.findReplace = [this] { openFindReplace(); };
  actions.shortcuts = [this] { showShortcuts(); };
  return actions;
}

void RichEditorView::runFormatCommand(const std::string& command) {
  editor::runFormatCommand(controller_.targetDocument(), options_.readOnly, command, commandActions());
}

void RichEditorView::toggleAttribute(const std::string& name, const nlohmann::json& value) {
  editor::toggleAttribute(controller_.targetDocument(), name, value);
}

void RichEditorView::insertSoftLineBreak() { editor::insertSoftLineBreak(controller_.targetDocument()); }

void RichEditorView::showShortcuts() {
  if (options_.readOnly) return;
  if (dialogs.showShortcuts) {
    dialogs.showShortcuts();
  } else {
    showShortcutsSheet(area_, options_.features, options_.theme);
  }
}

// Tries a press in a fixed order: soft break, line keys, the command table, then the Ctrl keys
// handled here. True means the press was used; false leaves it to others. A read-only editor takes
// none, not even the shortcut sheet's.
bool RichEditorView::onKey(const KeyStroke& press) {
  if (options_.readOnly) return false;
  if (isSoftBreakPress(press)) {
    insertSoftLineBreak();
    return true;
  }
  if (onLineKey(press)) return true;
  const std::string command = richCommandFor(press);
  if (!command.empty()) {
    runFormatCommand(command);
    return true;
  }
  if (!press.control || press.meta || press.alt || press.key.kind == KeyKind::up) return false;
  richtext::DocumentController& target = controller_.targetDocument();
  // Letters are compared by physical key, so these shortcuts work while a layout without Latin
  // letters is active.
  const std::uint32_t key = hidUsageOfX11Keycode(press.key.physical);
  if (!press.shift && (key == kHidB || key == kHidI || key == kHidU)) {
    // Acts on the first down only but uses up the rest, so holding Ctrl+B does not switch bold on
    // and off again and again.
    if (press.key.kind == KeyKind::down) {
      toggleAttribute(key == kHidB ? "bold" : key == kHidI ? "italic" : "underline", true);
    }
    return true;
  }
  // The search in the text is the find-and-replace dialog on this desktop.
  if (key == kHidF && !press.shift && has(RichEditorFeature::search)) {
    if (press.key.kind == KeyKind::down) openFindReplace();
    return true;
  }
  // Only the plain paste with Shift is taken here. Ctrl+V falls through to the text view, whose
  // paste-clipboard signal is handled in connectClipboard.
  if (key == kHidV && press.shift) {
    if (press.key.kind == KeyKind::down) pastePlainText();
    return true;
  }
  if (key == kHidK && !press.shift) {
    if (press.key.kind == KeyKind::down) openLinkEditor();
    return true;
  }
  if (key == kHidZ || (key == kHidY && !press.shift)) {
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. There is no test for the first down here, so
    // holding the keys keeps stepping.
    const bool undo = key == kHidZ && !press.shift;
    // A cell with nothing left to take back hands the step to the document around it, which
    // holds the table's own changes (a row added, a column deleted). The cell stops being edited
    // first: the step may build the table, and the cell's document, again.
    if (&target != &controller_.documentController() && !(undo ? target.canUndo() : target.canRedo())) {
      area_.grab_focus();
      controller_.activeTableCell.set(std::nullopt);
    }
    // Asked for again and not taken from target: once no cell is edited, the main document is the
    // one to step.
    richtext::DocumentController& document = controller_.targetDocument();
    if (undo) document.undo();
    else document.redo();
    return true;
  }
  return false;
}

// Handles the unmodified keys that act on the caret's line: Tab, Enter and Space. It reads the
// caret from the text area's buffer and passes its offsets on as document offsets, so it depends
// on the mirror keeping both in step. False lets the key do its normal work.
bool RichEditorView::onLineKey(const KeyStroke& press) {
  if (press.control || press.alt || press.meta || press.key.kind == KeyKind::up) return false;
  richtext::DocumentController& document = controller_.documentController();
  if (press.keyval == GDK_KEY_Tab || press.keyval == GDK_KEY_ISO_Left_Tab || press.keyval == GDK_KEY_KP_Tab) {
    // X11 sends Shift+Tab as its own key symbol, ISO_Left_Tab, so either that or the Shift flag
    // means one level out.
    return indentListItem(document, press.shift || press.keyval == GDK_KEY_ISO_Left_Tab ? -1 : 1);
  }
  const bool enter = press.keyval == GDK_KEY_Return || press.keyval == GDK_KEY_KP_Enter;
  // Lets through Enter without Shift and Space with or without it. Everything else returns here.
  if (!(enter && !press.shift) && press.keyval != GDK_KEY_space) return false;
  Glib::RefPtr<Gtk::TextBuffer> buffer = area_.get_buffer();
  // With a selection the key replaces text, which is no case for ending a list item or for a line
  // marker.
  if (buffer->get_has_selection()) return false;
  Gtk::TextIter caret = buffer->get_insert()->get_iter();
  Gtk::TextIter start = caret;
  start.set_line_offset(0);
  Gtk::TextIter end = caret;
  // The test is needed because forward_to_line_end, called at a line's end, jumps to the end of
  // the next line.
  if (!end.ends_line()) end.forward_to_line_end();
  // For the text "ab", a line break and "1." with the caret at the very end, the line is {3, 5,
  // 5}: start, caret, end. Space then asks applyLineStartMarker about "1.", while Enter asks
  // whether the list item is empty.
  const RichCaretLine line{static_cast<std::size_t>(start.get_offset()), static_cast<std::size_t>(caret.get_offset()),
                           static_cast<std::size_t>(end.get_offset())};
  return enter ? endEmptyListItem(document, line) : applyLineStartMarker(document, line);
}

// Ticks a to-do line when its mark is pressed, and returns false for presses elsewhere. Only plain
// left presses count; the additional double-click event that GTK sends has another type and is
// passed over.
bool RichEditorView::onMarkPress(const GdkEventButton& event) {
  if (options_.readOnly || event.type != GDK_BUTTON_PRESS || event.button != 1) return false;
  int x = 0, y = 0;
  // The event is in widget coordinates, while the line lookup wants buffer coordinates, which take
  // the scrolling into account.
  area_.window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, static_cast<int>(event.x), static_cast<int>(event.y), x, y);
  Gtk::TextIter line;
  int lineTop = 0;
  area_.get_line_at_y(line, y, lineTop);
  const RichLineMarks marks = mirror_->marksOf(line);
  if (marks.list != "checked" && marks.list != "unchecked") return false;
  // The mark is painted left of the line's text: a press there, not on the text, ticks it.
  Gdk::Rectangle first;
  area_.get_iter_location(line, first);
  // The zone runs from 28 px left of the first character up to that character. If the text starts
  // at x = 40, presses at 12 to 39 hit the mark, and 40 is already text.
  if (x >= first.get_x() || x < first.get_x() - kMarkHitWidth) return false;
  Gtk::TextIter lineEnd = line;
  if (!lineEnd.ends_line()) lineEnd.forward_to_line_end();
  return toggleChecked(controller_.documentController(), static_cast<std::size_t>(lineEnd.get_offset()));
}

void RichEditorView::onControllerChanged() {
  // Once per idle after the frame that shows the change; on a document so long that this takes
  // more than a frame, once the typing pauses.
  report_.changed();
}

void RichEditorView::countAndReport() {
  // The head of a long document shown first is neither counted nor reported: its whole comes next.
  if (controller_.documentController().wholePending()) return;
  // The label exists only when the count is shown; the report goes out either way.
  if (wordCount_) wordCount_->set_text(wordCountLabel(countWords(controller_)));
  reportChange();
}

// Hands the HTML to the owner if it differs from the last one handed over, so notices that leave
// the HTML as it was stay quiet. Before the first report lastHtml_ is empty, so that one always
// goes out.
void RichEditorView::reportChange() {
  if (!options_.onChanged) return;
  std::string html = controller_.toHtml();
  if (lastHtml_ && *lastHtml_ == html) return;
  // Stored before the callback, so if the callback leads back here with an unchanged document,
  // nothing is reported twice.
  lastHtml_ = html;
  options_.onChanged(html);
}

void RichEditorView::setUploading(bool uploading) {
  // Remembered beyond the widgets, since a toolbar rebuilt during the upload reads it.
  uploading_ = uploading;
  uploadStatus_->setUploading(uploading);
  // The ring and the image button are made together, so testing one covers both. They are missing
  // without the image feature or without a toolbar.
  if (uploadSpinner_) {
    imageControl_->set_visible(!uploading);
    uploadSpinner_->set_visible(uploading);
  }
}

void RichEditorView::updateActive() {
  // A cell being edited counts as active although the text area has lost the focus, so the frame
  // does not flicker off when the editing moves into a table.
  const bool active = area_.has_focus() || controller_.activeTableCell.value().has_value();
  if (active == active_) return;
  active_ = active;
  frame_->setState(active_, dragOver_);
}

void RichEditorView::toggleFullscreen() {
  if (fullscreen_) {
    closeFullscreen();
    return;
  }
  auto* toplevel = dynamic_cast<Gtk::Window*>(get_toplevel());
  // The page needs a realized window to cover and to belong to; without one the call does nothing.
  if (toplevel == nullptr || !toplevel->get_realized()) return;
  fullscreen_ = std::make_unique<Gtk::Window>();
  fullscreen_->set_name("rich-editor-fullscreen");
  fullscreen_->set_decorated(false);
  fullscreen_->set_transient_for(*toplevel);
  fullscreen_->set_modal(true);
  // In a dialog the page covers the main window the dialog was opened over, not the dialog alone.
  Gtk::Window* covered = toplevel;
  // Walks up from a dialog to the window it was opened over, and on from there. The bound of 8
  // steps ends the walk even if the chain never does.
  for (int depth = 0; covered->get_transient_for() != nullptr && depth < 8; ++depth) covered = covered->get_transient_for();
  int x = 0, y = 0;
  covered->get_position(x, y);
  fullscreen_->move(x, y);
  fullscreen_->set_default_size(covered->get_allocated_width(), covered->get_allocated_height());
  fullscreen_->get_style_context()->add_class("qv-page");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_halign(Gtk::ALIGN_CENTER);
  // As wide as the covered window less 32 px, up to the maximum: a 1000 px window gives 968, a
  // 1400 px window gives 1080.
  column->set_size_request(std::min(kPageMaxWidth, covered->get_allocated_width() - 32), -1);
  column->set_border_width(16);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::fullscreen), kGlyphPx, "qv-fg-muted"), Gtk::PACK_SHRINK);
  header->pack_start(*ui::makeText(translateText("Soạn toàn màn hình · Esc để thoát"), 13, 400, "qv-fg-muted"),
                     Gtk::PACK_SHRINK);
  auto* shrink = Gtk::make_managed<Gtk::Button>();
  auto* shrinkRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  shrinkRow->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::exitFullscreen), 16), Gtk::PACK_SHRINK);
  shrinkRow->pack_start(*ui::makeText(translateText("Thu nhỏ"), 13, 500), Gtk::PACK_SHRINK);
  shrink->add(*shrinkRow);
  shrink->set_relief(Gtk::RELIEF_NONE);
  // The button lives in the window that closeFullscreen destroys, so closing waits for an idle and
  // does not run inside the button's own click.
  shrink->signal_clicked().connect([this] { Glib::signal_idle().connect_once([this] { closeFullscreen(); }); });
  header->pack_end(*shrink, Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  // The one text area moves into the page; the view keeps a box that brings it back.
  frame_->reference();
  remove(*frame_);
  frame_->remove(scroller_);
  scroller_.reference();
  placeTextArea(*frame_, true, false);
  scroller_.unreference();
  // Puts the text back at its index in the frame: 0 in a read-only editor, 1 under the toolbar, 2
  // when a tool panel stands between them.
  frame_->reorder_child(scroller_, options_.readOnly ? 0 : (options_.toolPanel ? 2 : 1));
  column->pack_start(*frame_, Gtk::PACK_EXPAND_WIDGET);
  frame_->unreference();
  fullscreen_->add(*column);
  fullscreen_->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // Connected before the window's own handler, so Escape closes the page before the focused
        // text can see the key.
        if (event->keyval != GDK_KEY_Escape) return false;
        Glib::signal_idle().connect_once([this] { closeFullscreen(); });
        return true;
      },
      false);
  fullscreen_->signal_delete_event().connect([this](GdkEventAny*) {
    Glib::signal_idle().connect_once([this] { closeFullscreen(); });
    // True keeps GTK from destroying the window at once, while the frame is still inside it; the
    // idle moves the frame out first.
    return true;
  });

  auto* placeholder = Gtk::make_managed<RichEditorFrame>(options_.theme);
  placeholder->set_size_request(-1, kPlaceholderHeight);
  auto* back = Gtk::make_managed<Gtk::Button>();
  auto* backRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  backRow->pack_start(*ui::makeIcon(richIconGlyph(RichIcon::exitFullscreen), 16), Gtk::PACK_SHRINK);
  backRow->pack_start(*ui::makeText(translateText("Đang soạn toàn màn hình — bấm để thu nhỏ"), 13, 500),
                      Gtk::PACK_SHRINK);
  back->add(*backRow);
  back->set_relief(Gtk::RELIEF_NONE);
  back->set_halign(Gtk::ALIGN_CENTER);
  back->set_valign(Gtk::ALIGN_CENTER);
  back->signal_clicked().connect([this] { Glib::signal_idle().connect_once([this] { closeFullscreen(); }); });
  placeholder->pack_start(*back, Gtk::PACK_EXPAND_WIDGET);
  fullscreenPlaceholder_ = placeholder;
  pack_start(*placeholder, Gtk::PACK_SHRINK);
  placeholder->show_all();
  scheduleToolbarRebuild();
  // The page's window takes the drops on the box; the placeholder left behind takes none.
  if (drop_) drop_->setArea(*frame_);
  fullscreen_->show_all();
  area_.grab_focus();
}

void RichEditorView::closeFullscreen() {
  // Safe to call without an open page: the destructor does so, and two Escapes before the idle
  // runs queue two calls, the second of which ends here.
  if (!fullscreen_) return;
  if (fullscreenPlaceholder_) {
    // The placeholder is managed, so removing it from the view also destroys it.
    remove(*fullscreenPlaceholder_);
    fullscreenPlaceholder_ = nullptr;
  }
  frame_->reference();
  // The frame's parent is now the page's column and not this view, so it is removed through
  // whatever holds it.
  static_cast<Gtk::Container*>(frame_->get_parent())->remove(*frame_);
  scroller_.reference();
  frame_->remove(scroller_);
  // Restores the margins and height limits of the editor's own place, which the full-screen page
  // had replaced.
  placeTextArea(*frame_, options_.expand, options_.expand);
  scroller_.unreference();
  frame_->reorder_child(scroller_, options_.readOnly ? 0 : (options_.toolPanel ? 2 : 1));
  pack_start(*frame_, options_.expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  frame_->unreference();
  // The window goes only after the frame has left it; otherwise the frame would be destroyed along
  // with the window's other children.
  fullscreen_.reset();
  // Drops are taken on the whole view again, as the constructor set it up.
  if (drop_) drop_->setArea(*this);
  scheduleToolbarRebuild();
  area_.grab_focus();
}

}  // namespace qv::editor
