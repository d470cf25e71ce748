/*
 * Turns an image's stored width and height texts into the dialog's fields, and those fields back
 * into an answer. The constructor picks the mode and fills the custom numbers, the change methods
 * keep the two numbers in proportion while ratioApplies() holds, and result() reads just the
 * fields its mode uses. The proportion needs natural, so until that is set a typed number changes
 * its own side alone.
 */
#include "app/editor/blocks/editor_blocks_image_properties_state.h"

#include <charconv>
#include <cmath>

#include "app/core/core_text_trim.h"
#include "app/editor/blocks/editor_blocks_image_rules.h"

namespace qv::editor {
namespace {
// A number greater than 0, or nothing.
std::optional<double> positive(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be read, so "1.2.3" gives nothing. Writing !(value > 0) also turns NaN
  // away, which value <= 0 would let through.
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0)) return std::nullopt;
  return value;
}

std::string rounded(double value) { return std::to_string(std::lround(value)); }
}  // namespace

std::string sizeDigits(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') kept.push_back(c);
  }
  return kept;
}

ImagePropertiesState::ImagePropertiesState(const std::string& align, const std::string& alt,
                                           const std::optional<std::string>& height,
                                           const std::optional<std::string>& width)
    : alt(alt), align(align.empty() ? "left" : align) {
  const std::string w = core::trimmedText(width.value_or(""));
  if (w.empty()) {
    mode = "auto";
  } else if (w == "25%" || w == "50%" || w == "75%" || w == "100%") {
    mode = w;
  } else {
    mode = "custom";
    unit = w.back() == '%' ? "%" : "px";
    widthText = sizeDigits(w);
    heightText = sizeDigits(height.value_or(""));
    // A stored height means the two sides were set separately, so the lock starts off; "300px"
    // without a height starts with it on.
    keepRatio = heightText.empty();
  }
}

bool ImagePropertiesState::ratioApplies() const {
  return keepRatio && unit == "px" && natural && natural->first > 0 && natural->second > 0;
}

void ImagePropertiesState::chooseMode(const std::string& chosen) {
  mode = chosen;
  // Numbers typed earlier stay when the user leaves the custom mode and returns; the natural size
  // fills in just for an empty width.
  if (mode == "custom" && widthText.empty() && natural) {
    unit = "px";
    widthText = std::to_string(natural->first);
    heightText = std::to_string(natural->second);
  }
}

void ImagePropertiesState::chooseUnit(const std::string& chosen) {
  unit = chosen;
  if (unit == "%") {
    if (widthText.empty()) widthText = "100";
    heightText.clear();
  }
}

void ImagePropertiesState::toggleRatio() {
  keepRatio = !keepRatio;
  // Locking again takes the width as the master and works the height out anew.
  if (keepRatio) widthChanged(widthText);
}

void ImagePropertiesState::widthChanged(const std::string& text) {
  widthText = text;
  const std::optional<double> value = positive(text);
  // With a natural size of 800 x 600, typing 400 gives 400 * 600 / 800 = 300. The other field is
  // set directly, not through heightChanged(), so rounding cannot feed back into the text being
  // typed. Unreadable text leaves the other side as it was.
  if (ratioApplies() && value) heightText = rounded(*value * natural->second / natural->first);
}

void ImagePropertiesState::heightChanged(const std::string& text) {
  heightText = text;
  const std::optional<double> value = positive(text);
  if (ratioApplies() && value) widthText = rounded(*value * natural->first / natural->second);
}

ImagePropertiesResult ImagePropertiesState::result() const {
  ImagePropertiesResult answer;
  answer.alt = alt;
  answer.align = align;
  if (mode == "custom") {
    if (auto value = positive(widthText)) answer.width = formatDimension(*value) + unit;
    // A locked height is left out of the answer: pictureBoxFor() derives it from the natural size,
    // and the constructor reads a missing height as a locked ratio.
    if (auto value = positive(heightText); value && !keepRatio && unit == "px") {
      answer.height = formatDimension(*value) + "px";
    }
  } else if (mode != "auto") {
    answer.width = mode;
  }
  return answer;
}

ImagePropertiesResult ImagePropertiesState::removal() { return {"", std::nullopt, std::nullopt, "left", true}; }

}  // namespace qv::editor
