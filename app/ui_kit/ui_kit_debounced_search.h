// The one-line search box of lists that reload from the server: it reports the trimmed text only
// when typing pauses (400 ms on the clock unless told), and at once on Enter; nothing once it is
// gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_search_box.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::ui {

class DebouncedSearchField : public SearchBox {
 public:
  static constexpr std::int64_t kPauseMs = 400;
  // initialText is read once, when the field is made; the owner keeps the search text.
  DebouncedSearchField(const std::string& hint, const std::string& initialText,
                       std::function<void(const std::string&)> onChange, int width, std::int64_t pauseMs = kPauseMs);

 private:
  void report(const std::string& text);

  std::function<void(const std::string&)> onChange_;
  std::int64_t pauseMs_;
  std::uint64_t changes_ = 0;
  Timer pause_;
};

}  // namespace qv::ui
