/*
 * Lets a user edit a document's HTML as text and insert {{name}} references. In the source flow
 * the controller's HTML is pretty-printed, shown in a modal dialog and, if applied with a real
 * difference, handed back to the controller. For variables, the host's list is merged with the
 * names found in the document's text, offered in a menu, and the picked name is written at the
 * selection. The dialog answers with an optional string, where no value means cancelled.
 */
#include "app/editor/tools/editor_html_source.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <set>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/html/platform_html_text.h"
#include "platform/richtext/richtext_delta.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using core::translateText;

namespace {
constexpr int kFieldHeight = 520;
// The space kept between the dialog and its window's edges, and the least size it shrinks to.
constexpr int kWindowMargin = 24, kMinWidth = 320, kMinHeight = 320;
constexpr const char* kMonospace = "Menlo, Consolas, monospace";

// Group 1 is the bare name: "{{ user.name }}" gives "user.name". The pattern is compiled once, on
// first use.
const richtext::Pattern& variablePattern() {
  static const richtext::Pattern pattern("\\{\\{\\s*([\\w.\\-]+)\\s*\\}\\}");
  return pattern;
}

}  // namespace

// Example: "<ul><li>a</li><li>b</li></ul>" becomes four lines: "<ul>", "<li>a</li>", "<li>b</li>"
// and "</ul>". The end of the text gets no newline.
std::string prettyPrintHtml(const std::string& html) {
  // The lookahead demands a tag right after, so a newline is never put before text. It also keeps
  // later passes from breaking the same place twice, as a newline now follows there.
  static const richtext::Pattern closing(
      "(</(?:p|h[1-6]|ul|ol|li|blockquote|pre|table|thead|tbody|tfoot|tr|figure|div|section|colgroup|caption)>)(?=<)",
      richtext::Pattern::kCaseless);
  // Opening p and li tags are left out, so their content stays on the same line as the tag. The
  // optional part accepts attributes.
  static const richtext::Pattern opening("(<(?:ul|ol|table|thead|tbody|tfoot|tr|colgroup|blockquote)(?:\\s[^>]*)?>)(?=<)",
                                         richtext::Pattern::kCaseless);
  static const richtext::Pattern rule("(<hr\\s*/?>)(?=<)", richtext::Pattern::kCaseless);
  std::string text = html;
  for (const richtext::Pattern* pass : {&closing, &opening, &rule}) {
    text = pass->replace(text, [](const richtext::RegexMatch& match) { return match.group(1) + "\n"; });
  }
  return text;
}

TemplateVariables templateVariables(const TemplateVariables& host, const RichEditorController& controller) {
  TemplateVariables list = host;
  std::set<std::string> known;
  // Seeded with the host's names, so a reference to one of them in the document adds no second
  // entry and the host's description stays.
  for (const auto& [name, description] : host) known.insert(name);
  // Only the text counts: a reference inside an attribute (a link address) is not offered.
  const std::string text = html::htmlToPlainText(controller.toHtml());
  for (const richtext::RegexMatch& match : variablePattern().findAll(text)) {
    const std::string& name = match.group(1);
    // The second member is true just for a name new to the set, which drops repeats within the
    // document too.
    if (known.insert(name).second) list.emplace_back(name, "");
  }
  return list;
}

void insertVariable(richtext::DocumentController& document, const std::string& name) {
  const richtext::TextSelection& selection = document.selection();
  // Without a valid selection the text goes before the final line end. The length is unsigned, so
  // the document must hold at least that one character.
  std::size_t start = document.length() - 1;
  std::size_t end = start;
  if (selection.valid()) {
    start = selection.start();
    end = selection.end();
  }
  const std::string reference = "{{" + name + "}}";
  // For the name "id" the reference is "{{id}}", six characters, and the caret lands at start + 6.
  document.replaceText(start, end - start, reference,
                       richtext::TextSelection::collapsed(start + richtext::utf8Length(reference)));
}

// Returns null for an empty list, so the caller must check before packing the result.
Gtk::Widget* buildVariablesMenu(const TemplateVariables& variables, std::function<void(const std::string&)> insert) {
  if (variables.empty()) return nullptr;
  const std::string tip = translateText("Chèn biến {{…}}");
  auto* button = Gtk::make_managed<Gtk::MenuButton>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_size_request(30, 30);
  button->add(*ui::makeIcon(richIconGlyph(RichIcon::variable), 18));
  button->set_tooltip_text(tip);
  setAccessible(*button, tip, AccessibleRole::pushButton);
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const auto& [name, description] : variables) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    item->set_size_request(-1, 36);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* reference = ui::makeText("{{" + name + "}}", 12.5, 500);
    ui::setFont(*reference, 12.5, 500, kMonospace);
    row->pack_start(*reference, false, false);
    if (!description.empty()) row->pack_start(*ui::makeText(description, 11.5, 400, "qv-fg-muted", true), true, true);
    item->add(*row);
    setAccessible(*item, "{{" + name + "}}", AccessibleRole::menuItem);
    // Each item keeps its own copies of the callback and the name, because the menu outlives this
    // call and its loop variables.
    item->signal_activate().connect([insert, name = name] { insert(name); });
    menu->append(*item);
  }
  // The menu pops up in a window of its own, so showing the button's surroundings would not show
  // its items.
  menu->show_all();
  button->set_popup(*menu);
  return button;
}

HtmlSourceDialog::HtmlSourceDialog(Gtk::Window* parent, const std::string& text, HtmlSourceDialogOptions options,
                                   Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = options.title.value_or(translateText("HTML nguồn"));
  setAccessible(*this, title, AccessibleRole::dialog);
  field_.get_buffer()->set_text(text);
  field_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  field_.set_pixels_above_lines(3);
  field_.set_pixels_below_lines(3);
  field_.set_pixels_inside_wrap(6);
  field_.get_style_context()->add_class("qv-bare-field");
  ui::applyCss(field_, std::string("* { font-family: ") + kMonospace + "; font-size: 12.5px; }");
  setAccessible(field_, title, AccessibleRole::textEntry);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroller->set_shadow_type(Gtk::SHADOW_NONE);
  scroller->add(field_);
  ui::EditorDialogFieldOptions decoration;
  // The framed child is the scroller, so the decoration is told which widget inside takes the
  // focus.
  decoration.focusTarget = &field_;
  auto* decorated = Gtk::make_managed<ui::EditorDialogField>(*scroller, options.accent, decoration);

  ui::RichDialogFrameOptions frame;
  frame.icon = richIconGlyph(RichIcon::source);
  frame.title = title;
  frame.subtitle = options.subtitle;
  frame.accent = options.accent;
  // At most 940 x 700, and never past the edges of the editor's window.
  int roomWidth = 940, roomHeight = 700;
  if (parent) {
    int width = 0, height = 0;
    parent->get_size(width, height);
    // A window of 800 x 600 leaves 752 x 552. In a very small one the minimum wins over the
    // margin: a width of 300 gives 320, not 252.
    roomWidth = std::clamp(width - 2 * kWindowMargin, kMinWidth, 940);
    roomHeight = std::clamp(height - 2 * kWindowMargin, kMinHeight, 700);
  }
  frame.maxWidth = roomWidth;
  frame.maxHeight = roomHeight;
  // The text view already sits in its own scroller.
  frame.scrollable = false;
  frame.actions = {
      Gtk::make_managed<ui::RichDialogButton>(translateText("Huỷ"), ui::RichBtnKind::text,
                                              [this] { finish(std::nullopt); }),
      Gtk::make_managed<ui::RichDialogButton>(translateText("Áp dụng"), ui::RichBtnKind::primary,
                                              [this] { finish(std::string(field_.get_buffer()->get_text())); },
                                              std::nullopt, options.accent)};
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // What the frame's header and footer leave of the room.
  const int fieldHeight = std::min(kFieldHeight, roomHeight - 180);
  scroller->set_size_request(-1, fieldHeight - 24);
  body->set_size_request(roomWidth - 40, fieldHeight);
  body->pack_start(*decorated, true, true);
  add(*Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); }));
  show_all();
  field_.grab_focus();
}

HtmlSourceDialog::~HtmlSourceDialog() { answerIfUnfinished(); }

void showHtmlSourceDialog(Gtk::Window* parent, const std::string& text, HtmlSourceDialogOptions options,
                          std::function<void(std::optional<std::string>)> done) {
  new HtmlSourceDialog(parent, text, std::move(options), std::move(done));
}

void openHtmlSource(Gtk::Widget& view, RichEditorController& controller, std::optional<ui::AppColor> accent) {
  const std::string shown = prettyPrintHtml(controller.toHtml());
  auto* parent = dynamic_cast<Gtk::Window*>(view.get_toplevel());
  // The guard follows the view, while the controller is captured by reference, so the controller
  // must live at least as long as the view.
  showHtmlSourceDialog(parent, shown, {std::nullopt, std::nullopt, accent},
                       whileAlive(view, [&controller, shown](std::optional<std::string> answer) {
                         // No value means cancelled. An applied empty field is a value and goes on
                         // to the comparison.
                         if (!answer) return;
                         const std::string text = core::trimmedText(*answer);
                         // Compared with the pretty-printed text, not with the controller's HTML;
                         // otherwise the added newlines alone would count as an edit.
                         if (text == core::trimmedText(shown)) return;
                         controller.replaceHtml(text);
                       }));
}

}  // namespace qv::editor
