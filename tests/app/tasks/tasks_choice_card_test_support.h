// The eased choice cards of the task dialogs (kind tiles, verdict cards), found by their name.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/bin.h>

#include <string>

#include "app/ui_kit/ui_kit_choice_card.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::tasks::test {

// The card inside the tappable region named name.
inline ui::ChoiceCard* choiceCardNamed(Gtk::Widget& root, const std::string& name) {
  auto* region = dynamic_cast<Gtk::Bin*>(qv::test::findByName(&root, name));
  return region ? dynamic_cast<ui::ChoiceCard*>(region->get_child()) : nullptr;
}

// shown lies strictly between the off and the on look, in fill and border width.
inline void expectBetween(const ui::BoxDecoration& shown, const ui::BoxDecoration& off, const ui::BoxDecoration& on) {
  EXPECT_GT(shown.borderWidth, off.borderWidth);
  EXPECT_LT(shown.borderWidth, on.borderWidth);
  EXPECT_GT(shown.fill.a, off.fill.a);
  EXPECT_LT(shown.fill.a, on.fill.a);
}

}  // namespace qv::tasks::test
