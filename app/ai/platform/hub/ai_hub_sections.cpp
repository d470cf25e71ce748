/*
 * Keeps the hub's fixed section and tab tables and answers questions about a section's text. Both
 * tables are built once and handed out by reference, and their texts stay Vietnamese source. A
 * section's texts are translated when they are asked for. Connection pages ("app:" + id) have no
 * row of their own, so the functions that accept them test for that prefix.
 */
#include "app/ai/platform/hub/ai_hub_sections.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

constexpr const char* kAgentLabel = "AI Agent";  // a name, shown untranslated

}  // namespace

// Compares the text, not the pointers, so an equal label written elsewhere also skips translation.
std::string HubSection::label() const {
  return std::string(rowLabel) == kAgentLabel ? rowLabel : ui::translateText(rowLabel);
}

std::string HubSection::heading() const {
  return std::string(title) == kAgentLabel ? title : ui::translateText(title);
}

// The order is the side panel's row order, and "store" has to stay first because hubSectionOf
// falls back to the front entry.
const std::vector<HubSection>& hubSections() {
  static const std::vector<HubSection> sections{
      {"store", ui::glyph::aiStore, "Kho ứng dụng", "AI & Ứng dụng"},
      {"connected", ui::glyph::aiConnected, "Đã kết nối", "Đã kết nối"},
      {"chat", ui::glyph::aiAssistant, "Trợ lý AI", "Trợ lý AI"},
      {"write", ui::glyph::aiWrite, "Viết bằng AI", "Viết bằng AI"},
      {"agents", ui::glyph::aiAgent, kAgentLabel, kAgentLabel},
      {"review", ui::glyph::aiReview, "Duyệt câu trả lời AI", "Duyệt câu trả lời AI"},
      {"reports", ui::glyph::aiReports, "Báo cáo định kỳ", "Báo cáo định kỳ"},
      {"activity", ui::glyph::aiActivity, "Hoạt động AI", "Hoạt động AI"},
      {"browser", ui::glyph::aiBrowser, "Trình duyệt cho AI", "Trình duyệt cho AI"},
  };
  return sections;
}

// A connection page matches no id here: "app:gdrive" runs through the loop and gets the "store"
// entry.
const HubSection& hubSectionOf(const std::string& id) {
  for (const HubSection& section : hubSections()) {
    if (section.id == id) return section;
  }
  return hubSections().front();
}

// The labels are source text, so whoever shows a tab translates them.
const std::vector<HubTab>& hubTabs() {
  static const std::vector<HubTab> tabs{
      {"store", ui::glyph::aiStore, "Kho ứng dụng"},
      {"connected", ui::glyph::aiConnected, "Đã kết nối"},
      {"write", ui::glyph::aiWrite, "Viết bằng AI"},
      {"activity", ui::glyph::aiActivity, "Hoạt động"},
  };
  return tabs;
}

// rfind with position 0 is a prefix test: "app:gdrive" selects "store", while "chat" selects no
// tab.
bool hubTabSelected(const std::string& tabId, const std::string& section) {
  return section == tabId || (tabId == "store" && section.rfind("app:", 0) == 0);
}

// Sections without a text of their own, connection pages included, end at the last line's general
// subtitle.
std::string hubSubtitle(const std::string& section) {
  if (section == "browser") {
    return ui::translateText(
        "AI Agent đọc trang phải đăng nhập (Facebook, nhóm…) bằng phiên của bạn — chỉ đọc, bạn nhìn thấy và dừng được");
  }
  if (section == "activity") {
    return ui::translateText("CLI trên máy này đang làm gì: model, nội dung đang viết, token, hạn mức gói");
  }
  if (section == "reports") {
    return ui::translateText("AI tự soạn báo cáo dự án / việc của bạn đúng giờ đã chọn và gửi vào Tin nhắn");
  }
  if (section == "write") return ui::translateText("Viết bài, caption, email, câu trả lời khách bằng AI đã kết nối");
  return ui::translateText("Kết nối ChatGPT, Claude, DeepSeek, Grok, Gemini, Gmail… để viết nội dung và chăm sóc khách tự động");
}

// substr(4) drops "app:", so "app:gdrive" looks up "gdrive". The pointer leads into the shared
// catalogue and is not the caller's to delete.
const CatalogApp* connectionPageApp(const std::string& section) {
  if (section.rfind("app:", 0) != 0) return nullptr;
  if (const CatalogApp* app = catalogAppById(section.substr(4))) return app;
  return &appCatalog().front();
}

}  // namespace qv::ai
