/*
 * Puts the SEO panel in a modal dialog and tells the caller when it has closed. showSeoPanelDialog
 * builds the panel first and hands it to the dialog class, which frames it with a single closing
 * button. The answer's bool is dropped on the way out, so each way of closing counts the same.
 * runSeoCheck goes through the same path and uses the closing callback to recompute the score.
 */
#include "app/ai/assist/editor/assist_seo_panel_dialog.h"

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

namespace {

class SeoPanelDialog : public ui::AnswerDialog<bool> {
 public:
  SeoPanelDialog(Gtk::Window* parent, Gtk::Widget& panel, Done done) : ui::AnswerDialog<bool>(std::move(done), false) {
    ui::prepareModalWindow(*this, parent);
    const std::string title = ui::translateText("Kiểm tra SEO");
    set_title(title);
    setAccessible(*this, title, AccessibleRole::dialog);
    ui::RichDialogFrameOptions frame;
    frame.icon = ui::glyph::richSeo;
    frame.title = title;
    frame.accent = ui::aiColour::seoTab;
    frame.maxWidth = 560;
    frame.actions = {Gtk::make_managed<ui::RichDialogButton>(ui::translateText("Đóng"), ui::RichBtnKind::primary,
                                                             [this] { finish(true); }, std::nullopt,
                                                             ui::aiColour::seoTab)};
    panel.set_size_request(480, -1);
    add(*Gtk::make_managed<ui::RichDialogFrame>(panel, frame, [this] { finish(true); }));
    show_all();
  }
  // Covers a dialog destroyed before finish() ran, so the closed callback is not lost.
  ~SeoPanelDialog() override { answerIfUnfinished(); }
};

}  // namespace

void showSeoPanelDialog(Gtk::Widget& context, editor::RichEditorController& controller, SeoMetaController& seo,
                        const std::string& siteUrl, std::function<void()> closed) {
  // The cast gives null when the top level is not a Gtk::Window, so the dialog may get no parent.
  new SeoPanelDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *buildSeoSidePanel(seo, controller, siteUrl),
                     [closed = std::move(closed)](bool) {
                       if (closed) closed();
                     });
}

void runSeoCheck(Gtk::Widget& context, editor::RichEditorController& controller, SeoMetaController& seo,
                 const std::string& siteUrl) {
  // The callback outlives this call and keeps plain pointers, so both controllers must exist until
  // the dialog closes.
  SeoMetaController* meta = &seo;
  editor::RichEditorController* document = &controller;
  showSeoPanelDialog(context, controller, seo, siteUrl, [meta, document] { recomputeSeoScore(*meta, *document); });
}

}  // namespace qv::ai
