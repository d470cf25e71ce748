// The staff of the people pickers' benchmarks: Vietnamese names as a company's list holds them.
// The first `matching` people have names that the typed words "tran minh" can match; the others'
// names and mail domain hold no "t", so a longer list shows the same rows at each key and the
// figure is what the other people cost.
#pragma once

#include <string>

namespace qv::bench {

inline constexpr const char* kTypedName = "tran minh";

// The name of person i (with i at its end, so every name differs).
inline std::string benchPersonName(int i, int matching) {
  static const char* const families[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Vũ", "Đặng", "Bùi"};
  static const char* const middles[] = {"Văn", "Thị", "Minh", "Đức", "Thu", "Quốc"};
  static const char* const given[] = {"An", "Bình", "Châu", "Dũng", "Hà", "Khánh", "Lan", "Nam", "Quân", "Tuấn", "Yến"};
  static const char* const otherFamilies[] = {"Nguyễn", "Lê", "Phạm", "Hoàng", "Vũ", "Đặng", "Bùi", "Đỗ", "Hồ", "Ngô"};
  static const char* const otherMiddles[] = {"Văn", "Đức", "Quốc", "Hữu", "Ngọc", "Xuân", "Gia"};
  static const char* const otherGiven[] = {"An", "Bình", "Châu", "Dũng", "Hà", "Khánh", "Lan", "Nam", "Quân", "Yến", "Sơn"};
  const std::string name =
      i < matching ? std::string(families[i % 8]) + " " + middles[(i / 8) % 6] + " " + given[(i / 3) % 11]
                   : std::string(otherFamilies[i % 10]) + " " + otherMiddles[(i / 10) % 7] + " " + otherGiven[(i / 70) % 11];
  return name + " " + std::to_string(i);
}

// The mail domain of person i: one the typed words never match for the others.
inline const char* benchMailDomain(int i, int matching) { return i < matching ? "congty.vn" : "cong.vn"; }

}  // namespace qv::bench
