/*
 * Lays out the AI writer: the kind, prompt, reference text and choice of AI on one side, an editor
 * with the result on the other. The working data lives in AiWriterState and not in the widgets:
 * handlers pass the user's input to it, its onChanged marks the page dirty, and the next build
 * calls refresh to show what the state holds. The first build makes the state before the layout,
 * since the layout's editor is built on it. accountWriterServices ties the state to the session,
 * for running jobs, the remembered choice and the saved draft.
 */
#include "app/ai/assist/writer/assist_writer_page.h"

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/ai/assist/editor/assist_editor_side_tabs.h"
#include "app/ai/assist/editor/assist_seo_panel_dialog.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/core/core_text_trim.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/editor/view/editor_rich_features.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// The width at which the two columns go side by side: at 980 they do, at 979 they are stacked.
constexpr int kSideBySideWidth = 980;

Gtk::Box* box(Gtk::Orientation orientation, int spacing) { return Gtk::make_managed<Gtk::Box>(orientation, spacing); }

Gtk::Label* caption(const std::string& text) {
  Gtk::Label* label = ui::makeText(text, 11.5, 700, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

Gtk::Button* iconButton(char32_t glyph, const std::string& tooltip, bool enabled, std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->add(*ui::makeColouredIcon(glyph, 18, ui::aiColour::neutral));
  button->set_tooltip_text(tooltip);
  button->set_sensitive(enabled);
  button->signal_clicked().connect(std::move(action));
  return button;
}

Gtk::Widget* panel(Gtk::Widget& content) {
  auto* painted = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(14),
                                                    ui::Padding{18, 16, 18, 18});
  painted->content().pack_start(content, true, true);
  // Keeps the card at its own height; otherwise the shorter of two cards side by side would
  // stretch to the height of the taller.
  painted->set_valign(Gtk::ALIGN_START);
  return painted;
}

}  // namespace

AiWriterServices accountWriterServices(Scope& scope) {
  AiWriterServices services;
  // rememberedChoice and run keep this bare pointer, so the scope must outlive the services.
  Scope* at = &scope;
  services.rememberedChoice = [at] { return at->read(writerAiChoiceProvider); };
  services.run = [at](const std::string& context, const std::string& id, const std::string& kind,
                      CliChunkHandler onPartial, const std::string& request, AiJobDone done) {
    // The client is read anew for each job, so a job uses the one that is current when it starts.
    // The job runner gets only a raw pointer, so the completion callback holds a share of the
    // client to keep it alive until the outcome has been passed on.
    std::shared_ptr<const server::ApiClient> api = at->read(session::apiClientProvider);
    runAiJobForProvider(api.get(), context, id, kind, std::move(onPartial), request,
                        [api, done = std::move(done)](AiJobOutcome outcome) { done(std::move(outcome)); });
  };
  // The draft functions hold the client read here, once, and do not go back to the scope. Without
  // a client, saving does nothing and restoring reports none at once, so the caller still gets its
  // answer.
  std::shared_ptr<const server::ApiClient> api = scope.read(session::apiClientProvider);
  services.saveDraftText = [api](const std::string& text) {
    if (api) saveDraft(*api, text);
  };
  services.restoreDraft = [api](std::function<void(std::optional<WriterDraft>)> done) {
    if (!api) return done(std::nullopt);
    restoreDraft(*api, [api, done = std::move(done)](std::optional<WriterDraft> draft) { done(std::move(draft)); });
  };
  return services;
}

AiWriterPage::AiWriterPage(Json hubData) : hubData_(std::move(hubData)) { set_name("ai-writer-page"); }

AiWriterPage::~AiWriterPage() {
  // onChanged captures this page, so it is cleared before the members are destroyed: a change
  // reported during teardown would otherwise call markDirty on a page that is partly gone.
  if (state_) state_->onChanged = nullptr;
}

// Makes the widgets that last as long as the page. The kind chips, the reference toggle, the AI
// cards, the write row and the result buttons get only empty containers here, which refresh fills.
void AiWriterPage::makeLayout() {
  root_ = box(Gtk::ORIENTATION_VERTICAL, 0);
  columns_ = box(Gtk::ORIENTATION_HORIZONTAL, 18);
  columns_->set_homogeneous(true);
  root_->pack_start(*columns_, false, false);

  auto* input = box(Gtk::ORIENTATION_VERTICAL, 12);
  kinds_ = Gtk::make_managed<ui::WrapRow>(6, 6);
  input->pack_start(*kinds_, false, false);
  prompt_ = Gtk::make_managed<ui::NoteField>("", 5, 12);
  prompt_->view().get_buffer()->signal_changed().connect([this] { state_->setPrompt(prompt_->text()); });
  input->pack_start(*prompt_, false, false);
  referenceToggle_ = box(Gtk::ORIENTATION_HORIZONTAL, 0);
  input->pack_start(*referenceToggle_, false, false);
  reference_ = Gtk::make_managed<ui::NoteField>(
      ui::translateText("Dán mô tả sản phẩm, bảng giá, chính sách đổi trả… để AI viết đúng thông tin"), 3, 8);
  reference_->view().get_buffer()->signal_changed().connect([this] { state_->setReference(reference_->text()); });
  input->pack_start(*reference_, false, false);
  choiceHeader_ = box(Gtk::ORIENTATION_HORIZONTAL, 8);
  input->pack_start(*choiceHeader_, false, false);
  cards_ = box(Gtk::ORIENTATION_VERTICAL, 0);
  input->pack_start(*cards_, false, false);
  writeRow_ = box(Gtk::ORIENTATION_HORIZONTAL, 0);
  input->pack_start(*writeRow_, false, false);
  error_ = ui::makeColouredText("", 12.5, 400, ui::aiColour::writerError, false);
  error_->set_line_wrap(true);
  error_->set_xalign(0);
  input->pack_start(*error_, false, false);
  columns_->pack_start(*panel(*input), true, true);

  auto* result = box(Gtk::ORIENTATION_VERTICAL, 10);
  auto* header = box(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeText(ui::translateText("Kết quả"), 15, 700), false, false);
  status_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  status_->set_xalign(0);
  header->pack_start(*status_, true, true);
  resultButtons_ = box(Gtk::ORIENTATION_HORIZONTAL, 2);
  header->pack_end(*resultButtons_, false, false);
  result->pack_start(*header, false, false);

  editor_ = Gtk::make_managed<editor::RichEditor>(editorOptions(aiWriterIsPostKind(state_->kind())));
  // Records which set of options the editor was given, so that build can tell when a change of
  // kind calls for the other set.
  postEditor_ = aiWriterIsPostKind(state_->kind());
  result->pack_start(*editor_, true, true);
  auto* resultColumn = box(Gtk::ORIENTATION_VERTICAL, 16);
  resultColumn->pack_start(*panel(*result), false, false);
  columns_->pack_start(*resultColumn, true, true);
  // This has to come before the flag below: show_all on a widget with no_show_all set returns
  // without showing anything.
  root_->show_all();
  // The view shows its build's widgets all; the fields' hints and the closed parts stay as set.
  root_->set_no_show_all(true);
}

// The result editor's options: the AI commands always, the SEO tab only for the post kinds.
editor::RichEditorOptions AiWriterPage::editorOptions(bool post) {
  EditorSideTabsOptions tabs;
  tabs.controller = &state_->editor();
  tabs.theme = ui::RichEditorTheme::of(*this);
  // A function and not a fixed text, so the name follows later edits of the title. It gives an
  // empty name while there is no state.
  tabs.documentName = [this] { return state_ ? core::trimmedText(state_->seo().title()) : std::string(); };
  tabs.services = accountEditorAiServices(*this);
  // Comes after documentName is set, because the same function is handed on here and would still
  // be empty earlier.
  tabs.writeWhole = accountFieldWriter(*this, state_->editor(), &state_->seo(), tabs.documentName);
  if (post) {
    tabs.seo = &state_->seo();
    tabs.openSeoCheck = whileAlive(*this, [this] {
      // The options are read when the check is opened, not when the tabs are built. If they have
      // no value yet, or one that is not an object, the check runs with an empty site address.
      const AiMapLoad options = scope().read(publishOptionsProvider);
      const std::string siteUrl =
          options.value && options.value->is_object() ? jsonTextForm(options.value->value("site_url", Json())) : "";
      runSeoCheck(*this, state_->editor(), state_->seo(), siteUrl);
    });
  }
  EditorSideTabs sideTabs = buildEditorSideTabs(std::move(tabs));
  editor::RichEditorOptions options;
  options.controller = &state_->editor();
  options.theme = ui::RichEditorTheme::of(*this);
  options.features = editor::richFullFeatures();
  options.placeholder = ui::translateText(
      "Nội dung AI viết sẽ hiện ở đây — sửa trực tiếp (đậm, tiêu đề, ảnh…) rồi đăng hoặc chép đi dùng.");
  options.minLines = 14;
  options.maxLines = 60;
  options.extraItems = std::move(sideTabs.items);
  options.toolPanel = sideTabs.panel;
  return options;
}

Gtk::Widget* AiWriterPage::build() {
  auto& scroller = keyedRoot<Gtk::ScrolledWindow>("scroller", [] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return made;
  });
  // Only the first build enters here; later ones reuse the state and the widgets, so typed text is
  // not lost. root_ is added to the scroller just this once, which relies on keyedRoot handing
  // back the same scroller at each build.
  if (!state_) {
    AiWriterServices services = accountWriterServices(scope());
    // The list is worked out from the current context at each call, so it is not fixed to the AIs
    // that were connected when the page opened.
    services.entries = [this] {
      return localAiProviderEntries(scope().read(localAiContextProvider), hubData_);
    };
    state_ = std::make_unique<AiWriterState>(std::move(services));
    makeLayout();
    scroller.add(*root_);
    // Set last, so that a change reported while the layout is being made cannot ask for a build of
    // a page that is half finished.
    state_->onChanged = [this] { markDirty(); };
  }
  // The services and the entries use read, which does not follow changes. These two watches are
  // what builds the page again when the connected AIs or the remembered choice change.
  watch(localAiContextProvider);
  watch(writerAiChoiceProvider);
  const bool wide = widthAtLeast(kSideBySideWidth);
  columns_->set_orientation(wide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL);
  columns_->set_spacing(wide ? 18 : 16);
  // Equal widths side by side; stacked, each as high as it needs.
  columns_->set_homogeneous(wide);
  const int side = ui::isPhoneLayout(*this) ? 14 : 28;
  root_->set_margin_start(side);
  root_->set_margin_end(side);
  root_->set_margin_top(18);
  root_->set_margin_bottom(28);
  // Changing from one post kind to another leaves the options alone; only crossing between post
  // and other kinds swaps them. The editor widget stays, and its text belongs to the state's
  // controller.
  if (aiWriterIsPostKind(state_->kind()) != postEditor_) {
    postEditor_ = !postEditor_;
    editor_->setOptions(editorOptions(postEditor_));
  }
  refresh(state_->entries());
  return &scroller;
}

// Brings the page in line with the state and needs makeLayout to have run. Chips, cards and
// buttons are destroyed and made again each time, while the fields, the editor and the labels are
// kept and only updated, so they do not lose focus or cursor to a rebuild.
void AiWriterPage::refresh(const std::vector<AiChoice>& entries) {
  AiWriterState& state = *state_;
  // The fields follow a restored draft or a new article without echoing back.
  if (prompt_->text() != state.prompt()) prompt_->setText(state.prompt());
  // Equal text is left alone, so a refresh while the user types does not fill the field again
  // under the cursor.
  if (reference_->text() != state.reference()) reference_->setText(state.reference());

  destroyChildren(*kinds_);
  std::string example;
  for (const AiWriterKind& kind : aiWriterContentTypes()) {
    const bool selected = state.kind() == kind.key;
    // The prompt's hint follows the selected kind; if no kind matches, the hint is set to an empty
    // text.
    if (selected) example = ui::translateText(kind.example);
    kinds_->add(*Gtk::make_managed<ui::FilterToggleChip>(
        ui::translateText(kind.label), selected, [this, key = std::string(kind.key)] { state_->setKind(key); },
        kind.glyph));
  }
  prompt_->setHint(example);

  destroyChildren(*referenceToggle_);
  auto* toggle = Gtk::make_managed<Gtk::Button>();
  toggle->set_relief(Gtk::RELIEF_NONE);
  auto* toggleInside = box(Gtk::ORIENTATION_HORIZONTAL, 6);
  toggleInside->pack_start(*ui::makeColouredIcon(state.referenceOpen() ? char32_t{57455} : char32_t{57453}, 16,
                                                 ui::aiColour::neutral),
                           false, false);
  toggleInside->pack_start(*ui::makeText(ui::translateText("Thông tin tham khảo (sản phẩm, giá, chính sách…)"), 13, 500),
                           false, false);
  toggle->add(*toggleInside);
  toggle->signal_clicked().connect([this] { state_->toggleReference(); });
  referenceToggle_->pack_start(*toggle, false, false);
  // The field is hidden and not destroyed, so closing it keeps what was typed.
  reference_->set_visible(state.referenceOpen());

  destroyChildren(*choiceHeader_);
  choiceHeader_->pack_start(*caption(ui::translateText("CHỌN AI")), false, false);
  // Shared by two buttons that never appear together: the header's when there are entries, the
  // card's when there are none. Either way the store can be reached from here.
  const auto openStore = [this] { selectAiHubSection(*this, "store"); };
  if (!entries.empty()) {
    auto* more = Gtk::make_managed<Gtk::Button>(ui::translateText("+ Kết nối thêm"));
    more->set_relief(Gtk::RELIEF_NONE);
    more->signal_clicked().connect(openStore);
    choiceHeader_->pack_end(*more, false, false);
  }
  destroyChildren(*cards_);
  destroyChildren(*writeRow_);
  // cards_ and writeRow_ were both emptied above and this branch fills only cards_, so there is no
  // write button until an AI is connected.
  if (entries.empty()) {
    auto* none = box(Gtk::ORIENTATION_VERTICAL, 8);
    none->pack_start(*ui::makeText(ui::translateText("Chưa có AI nào được kết nối."), 13, 400, "qv-fg-muted"), false,
                     false);
    auto* connect = Gtk::make_managed<ui::RichDialogButton>(ui::translateText("Kết nối AI"), ui::RichBtnKind::outline,
                                                            openStore, std::nullopt, ui::aiColour::writer);
    connect->set_halign(Gtk::ALIGN_START);
    none->pack_start(*connect, false, false);
    cards_->pack_start(*panel(*none), false, false);
  } else {
    cards_->pack_start(*buildAiChoiceCards(entries, state.choice().value_or(""),
                                           [this](const std::string& id) { state_->choose(id); }),
                       false, false);
    Gtk::Widget* write = nullptr;
    // While a job runs, a spinner row takes the button's place, so a second job cannot be started
    // from this spot. The rewrite button below is switched off for the same time.
    if (state.busy()) {
      auto* writing = box(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->start();
      writing->pack_start(*spinner, false, false);
      writing->pack_start(*ui::makeText(ui::translateText("Đang viết…"), 13, 600), false, false);
      write = writing;
    } else {
      write = Gtk::make_managed<ui::RichDialogButton>(ui::translateText("Viết bằng AI"), ui::RichBtnKind::primary,
                                                     [this] { state_->write(); }, ui::glyph::aiWrite,
                                                     ui::aiColour::writer);
    }
    // The button and the spinner row share this minimum size, which steadies the layout when one
    // replaces the other.
    write->set_size_request(140, 42);
    writeRow_->pack_end(*write, false, false);
  }
  error_->set_text(state.error().value_or(""));
  // A hidden child takes neither room nor spacing in its box, so without an error there is no gap
  // under the write row.
  error_->set_visible(state.error().has_value());

  status_->set_text(state.statusLine().value_or(""));
  destroyChildren(*resultButtons_);
  // Tells whether the result is empty, not the prompt. With a prompt typed and no result, only the
  // new-article button is active; while a job runs over existing text, only copying is.
  const bool empty = state.editor().isEmpty();
  resultButtons_->pack_start(*iconButton(ui::glyph::copy, ui::translateText("Chép"), !empty, [this] {
                               Gtk::Clipboard::get()->set_text(state_->editor().plainText());
                               ui::showFloatingNotice(*this, ui::translateText("Đã chép nội dung"));
                             }),
                             false, false);
  resultButtons_->pack_start(*iconButton(ui::glyph::resend, ui::translateText("Viết lại"), !state.busy() && !empty,
                                         [this] { state_->write(); }),
                             false, false);
  resultButtons_->pack_start(*iconButton(ui::glyph::add, ui::translateText("Bài mới (xoá nháp)"),
                                         !state.busy() && (!empty || !state.prompt().empty()),
                                         [this] { state_->startNewArticle(); }),
                             false, false);
  // Only what was built again: show_all over the fields would bring back their hints.
  kinds_->show_all();
  // reference_ and error_ are not in this list, because show_all would undo the visibility set for
  // them above.
  for (Gtk::Box* rebuilt : {referenceToggle_, choiceHeader_, cards_, writeRow_, resultButtons_}) {
    rebuilt->show_all();
  }
}

}  // namespace qv::ai
