// The pieces of the suggestion panel's body: one proposed reply, and one knowledge passage that
// unfolds on a click.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ai/assist/suggest/suggest_state.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::ai {

// A left-aligned label that wraps, cut to lines with "…" (0: never cut).
Gtk::Label* suggestionText(const std::string& text, double px, int weight, const std::string& colourClass, int lines);

// One line per cited number: "<n>. <title of snippet n>", "Tài liệu" for a number without one.
std::string suggestionSourcesText(const std::vector<int>& sources, const std::vector<KnowledgeSnippet>& knowledge);

// The numbered chip, the text, the sources and reason, and "Điền vào ô soạn để sửa" / "Gửi ngay",
// which come up from 55 % while the pointer is over the card. A click on the card uses it.
class ReplyOptionCard : public ui::HoverRegion {
 public:
  ReplyOptionCard(int number, const ReplyOption& option, const std::string& sourcesText, std::function<void()> onUse,
                  std::function<void()> onSendNow);
  // How far the card is raised (0 .. 1), after its 100 ms run.
  double raised() const { return raise_.value(); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void paintRaise();
  Gtk::Box* actions_ = nullptr;
  ui::Animation raise_;
};

// The number, the title and the passage: 4 lines while folded, whole when unfolded (a click on
// the row); "Chèn đoạn này vào ô soạn" puts the passage into the composer.
class KnowledgeSnippetRow : public ui::HoverRegion {
 public:
  KnowledgeSnippetRow(const KnowledgeSnippet& snippet, std::function<void(const std::string&)> onInsert);
  bool expanded() const { return expanded_; }

 private:
  void toggle();
  bool expanded_ = false;
  Gtk::Label* passage_ = nullptr;
};

}  // namespace qv::ai
