// Stand-in until the content campaigns land: the SEO title, description and keywords as fields,
// and no score.
#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include "app/ai/assist/editor/assist_field_writer_state.h"
#include "app/ai/assist/editor/assist_seo_panel_dialog.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

Gtk::Widget* buildSeoSidePanel(SeoMetaController& seo, editor::RichEditorController&, const std::string&) {
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // Adds a caption and an entry to the panel. The lambda captures by reference because it runs
  // only during the build; the signal handler gets its own copy of the edit callback.
  const auto field = [&](const std::string& label, const std::string& text, std::function<void(std::string)> edited) {
    Gtk::Label* caption = ui::makeText(label, 12.5, 600);
    caption->set_xalign(0);
    panel->pack_start(*caption, false, false);
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    // The text goes in before the handler is connected; otherwise filling the entry would already
    // mark the title or description as edited.
    entry->set_text(text);
    entry->signal_changed().connect([entry, edited = std::move(edited)] { edited(entry->get_text()); });
    panel->pack_start(*entry, false, false);
  };
  // The edit handlers run after this function returns, so seo must outlive the panel.
  SeoMetaController* meta = &seo;
  field(ui::translateText("Tiêu đề SEO (Meta Title)"), seo.title(), [meta](std::string text) {
    meta->setTitle(std::move(text));
    meta->setTitleEdited(true);
  });
  field(ui::translateText("Mô tả SEO (Meta Description)"), seo.description(), [meta](std::string text) {
    meta->setDescription(std::move(text));
    meta->setDescriptionEdited(true);
  });
  std::string keywords;
  // Joined with commas as keywordList expects: "a" and "b" show as "a, b", and an edit splits and
  // trims them back into two.
  for (const std::string& keyword : seo.keywords()) keywords += (keywords.empty() ? "" : ", ") + keyword;
  field(ui::translateText("Từ khoá (Keywords)"), keywords,
        [meta](std::string text) { meta->setKeywords(keywordList(Json(text))); });
  return panel;
}

void recomputeSeoScore(SeoMetaController&, editor::RichEditorController&) {}

}  // namespace qv::ai
