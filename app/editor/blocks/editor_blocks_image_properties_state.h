// What the image properties dialog holds and answers, without a display: the size mode, the
// custom numbers with their unit and ratio lock, the alt text and the alignment.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace qv::editor {

struct ImagePropertiesResult {
  std::string alt;
  std::optional<std::string> width;
  std::optional<std::string> height;
  std::string align = "left";
  bool remove = false;
  bool operator==(const ImagePropertiesResult&) const = default;
};

class ImagePropertiesState {
 public:
  // Modes: "auto", "25%", "50%", "75%", "100%", "custom".
  ImagePropertiesState(const std::string& align, const std::string& alt, const std::optional<std::string>& height,
                       const std::optional<std::string>& width);

  std::string mode;
  std::string unit = "px";
  bool keepRatio = true;
  std::string widthText;
  std::string heightText;
  std::string alt;
  std::string align;
  std::optional<std::pair<int, int>> natural;

  void chooseMode(const std::string& chosen);
  void chooseUnit(const std::string& chosen);
  void toggleRatio();
  void widthChanged(const std::string& text);
  void heightChanged(const std::string& text);
  ImagePropertiesResult result() const;
  static ImagePropertiesResult removal();

 private:
  bool ratioApplies() const;
};

// The characters a size field takes: digits and ".".
std::string sizeDigits(const std::string& text);

}  // namespace qv::editor
