/*
 * Holds back the text changes of a SearchBox until a pause has passed, while Enter goes straight
 * to report; both paths trim the text there before the owner's callback gets it.
 */
#include "app/ui_kit/ui_kit_debounced_search.h"


namespace qv::ui {
namespace {

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  // The early return above guarantees a last non-blank: "  ab " has first 2 and last 3, so 2
  // characters are kept.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

DebouncedSearchField::DebouncedSearchField(const std::string& hint, const std::string& initialText,
                                           std::function<void(const std::string&)> onChange, int width,
                                           std::int64_t pauseMs)
    : SearchBox(
          hint, initialText,
          [this](const std::string& text) {
            // Each change waits its own pause; a later change makes the earlier wait report nothing.
            const std::uint64_t change = ++changes_;
            pause_.start(pauseMs_, [this, change, text] {
              // Typing "a" then "ab" within the pause leaves changes_ at 2, so the wait numbered 1
              // is dropped. A field unmapped meanwhile reports nothing.
              if (change == changes_ && get_mapped()) report(text);
            });
          },
          width, SearchBoxLook{32, {}}),
      onChange_(std::move(onChange)),
      pauseMs_(pauseMs),
      pause_(*this) {
  entry().signal_activate().connect([this] { report(entry().get_text()); });
}

void DebouncedSearchField::report(const std::string& text) {
  if (onChange_) onChange_(trimmed(text));
}

}  // namespace qv::ui
