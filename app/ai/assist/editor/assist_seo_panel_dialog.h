// The SEO panel of an editor in a dialog: the SEO side tab and the writer's SEO check open it.
#pragma once

#include <functional>
#include <string>

#include "app/ai/assist/document/assist_seo_meta.h"
#include "app/editor/view/editor_rich_controller.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// The article's SEO panel over the SEO meta, the document and the site's address.
Gtk::Widget* buildSeoSidePanel(SeoMetaController& seo, editor::RichEditorController& controller,
                               const std::string& siteUrl);
// Recomputes the score the SEO tab shows for the editor.
void recomputeSeoScore(SeoMetaController& seo, editor::RichEditorController& controller);

// Opens the panel in a dialog over context's window; closed runs once when it closes.
void showSeoPanelDialog(Gtk::Widget& context, editor::RichEditorController& controller, SeoMetaController& seo,
                        const std::string& siteUrl, std::function<void()> closed = {});
// The SEO tab's action: the dialog, then the score recomputed.
void runSeoCheck(Gtk::Widget& context, editor::RichEditorController& controller, SeoMetaController& seo,
                 const std::string& siteUrl);

}  // namespace qv::ai
