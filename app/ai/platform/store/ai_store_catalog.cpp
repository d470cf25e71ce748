/*
 * Builds the store's list of apps once and answers lookups in it. appCatalog runs buildCatalog on
 * its first call; that starts each entry with aiApp or googleApp, which fill the shared fields,
 * and then adds the entry's own texts. catalogAppById searches the same stored list, and
 * catalogGroupLabel derives a label from an entry's kind and id. Texts passed through
 * translateText are fixed at that first call, so the interface language must be set before
 * anything asks for the catalogue.
 */
#include "app/ai/platform/store/ai_store_catalog.h"

#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

using ui::translateText;

// Where a user withdraws the Google apps' access; named in their notes.
constexpr const char* kGooglePermissionsPage = "https://myaccount.google.com/permissions";

// Both halves of a pair are translated and copied into strings, in the order given, so nothing
// refers to the temporary list after the call. Four pairs give four features.
std::vector<AppFeature> translatedFeatures(std::initializer_list<std::pair<const char*, const char*>> lines) {
  std::vector<AppFeature> features;
  for (const auto& [title, text] : lines) features.push_back({translateText(title), translateText(text)});
  return features;
}

// Fills what the AI entries have in common; the caller still has to set tagline, about, pricing,
// connectVia, needs and vendorPage. notes stays empty, which selects the connection page's default
// notes. providerVendor and cliEngine are passed separately from id because they can differ from
// it.
CatalogApp aiApp(std::string id, std::string name, std::string vendor, const ui::AppColor& colour, std::string glyph,
                 std::optional<std::string> providerVendor, std::optional<std::string> cliEngine, bool outlined) {
  CatalogApp app;
  app.id = std::move(id);
  app.name = std::move(name);
  app.vendor = std::move(vendor);
  app.kind = "ai";
  app.brandColor = colour;
  app.glyph = std::move(glyph);
  app.providerVendor = std::move(providerVendor);
  app.cliEngine = std::move(cliEngine);
  app.features = aiVendorFeatures();
  app.outlinedLogo = outlined;
  return app;
}

// Leaves providerVendor and cliEngine unset, so the entry has no server provider or command-line
// engine. Unlike aiApp it sets no features, so the caller must supply them.
CatalogApp googleApp(std::string id, std::string name, const ui::AppColor& colour, std::string glyph) {
  CatalogApp app;
  app.id = std::move(id);
  app.name = std::move(name);
  app.vendor = "Google";
  app.kind = "mail";
  app.brandColor = colour;
  app.glyph = std::move(glyph);
  return app;
}

// The order of the push_back calls is the order of the list. Each entry is moved into it, so its
// fields must be complete before that call; later changes to the local variable would not reach
// the catalogue.
std::vector<CatalogApp> buildCatalog() {
  std::vector<CatalogApp> apps;

  // Here id, providerVendor and cliEngine happen to be the same word, but they are three separate
  // keys.
  CatalogApp claude = aiApp("claude", "Claude", "Anthropic", ui::aiColour::claude, "✻", "claude", "claude", false);
  claude.tagline = translateText("Viết tiếng Việt tự nhiên, làm theo hướng dẫn chắc tay. Trả tiền theo lượng dùng.");
  claude.about =
      "Claude của Anthropic làm bộ não cho trợ lý và chăm sóc khách hàng: hiểu câu hỏi, viết nội dung, đề xuất trả "
      "lời. Kết nối Claude Code đã đăng nhập trên máy nhân viên (không cần API key): máy đó nhận việc viết bài và "
      "trả lời khách cho các kênh được chọn khi Quorvel đang mở. Hoặc dùng API key Anthropic để máy chủ chạy 24/7.";
  claude.pricing = translateText("Theo gói Claude / trả theo lượng dùng");
  claude.connectVia = translateText("Claude Code trên máy hoặc API key");
  claude.needs = translateText("Claude Code đã đăng nhập, hoặc API key Anthropic");
  claude.vendorPage = "https://console.anthropic.com/";
  apps.push_back(std::move(claude));

  // providerVendor "openai" and cliEngine "codex" both differ from the id "chatgpt", so the id
  // cannot stand in for either of them.
  CatalogApp chatgpt = aiApp("chatgpt", "ChatGPT", "OpenAI", ui::aiColour::chatgpt, "◎", "openai", "codex", true);
  chatgpt.tagline = translateText("Đa năng, nhanh, đọc ảnh tốt. Hệ sinh thái lớn nhất.");
  chatgpt.about =
      "Các model GPT của OpenAI: mạnh ở viết nội dung, tóm tắt, đọc ảnh và gọi công cụ. Kết nối Codex CLI (đăng "
      "nhập bằng gói ChatGPT) trên máy nhân viên để viết bài và trả lời khách cho các kênh được chọn khi Quorvel "
      "đang mở, hoặc API key OpenAI để máy chủ chạy 24/7.";
  chatgpt.pricing = translateText("Trả theo lượng dùng / gói ChatGPT");
  chatgpt.connectVia = translateText("Codex CLI trên máy hoặc API key");
  chatgpt.needs = translateText("Codex CLI đã đăng nhập, hoặc API key OpenAI");
  chatgpt.vendorPage = "https://platform.openai.com/";
  apps.push_back(std::move(chatgpt));

  // No cliEngine, so connectVia and needs mention only an API key and no program on the computer.
  CatalogApp deepseek =
      aiApp("deepseek", "DeepSeek", "DeepSeek", ui::aiColour::deepseek, "D", "deepseek", std::nullopt, false);
  deepseek.tagline = translateText("Giá rất rẻ, suy luận tốt — hợp trả lời khách số lượng lớn.");
  deepseek.about = translateText(
      "DeepSeek cho chất lượng tốt với chi phí thấp, phù hợp chạy chăm sóc khách hàng tự động trên nhiều kênh "
      "cùng lúc.");
  deepseek.pricing = translateText("Rất rẻ, trả theo lượng dùng");
  deepseek.connectVia = "API key";
  deepseek.needs = translateText("API key DeepSeek (nạp trước)");
  deepseek.vendorPage = "https://platform.deepseek.com/";
  apps.push_back(std::move(deepseek));

  CatalogApp grok = aiApp("grok", "Grok", "xAI", ui::aiColour::grok, "X", "grok", std::nullopt, true);
  grok.tagline = translateText("Giọng văn tự nhiên, bắt trend nhanh — hợp nội dung mạng xã hội.");
  grok.about = translateText(
      "Grok của xAI dùng API tương thích OpenAI. Hợp viết caption, bài đăng bắt trend và trả lời khách thân thiện.");
  grok.pricing = translateText("Trả theo lượng dùng");
  grok.connectVia = "API key";
  grok.needs = "API key xAI";
  grok.vendorPage = "https://console.x.ai/";
  apps.push_back(std::move(grok));

  // The vendor is Google, yet the entry is made with aiApp: its kind must be "ai" for
  // catalogGroupLabel to list it as an AI provider and for the shared AI features to apply.
  CatalogApp gemini = aiApp("gemini", "Gemini", "Google", ui::aiColour::gemini, "✦", "gemini", std::nullopt, false);
  gemini.tagline = translateText("Ngữ cảnh dài, đọc ảnh tốt, có gói miễn phí để thử.");
  gemini.about = translateText(
      "Gemini của Google xử lý tài liệu dài và hình ảnh tốt, giá mềm, có hạn mức miễn phí qua Google AI Studio.");
  gemini.pricing = translateText("Có gói miễn phí, trả theo lượng dùng");
  gemini.connectVia = "API key";
  gemini.needs = "API key Google AI Studio";
  gemini.vendorPage = "https://aistudio.google.com/app/apikey";
  apps.push_back(std::move(gemini));

  // This entry's name is translated and so depends on the language; code that looks for the app
  // must compare the id "ollama", not the name.
  CatalogApp ollama = aiApp("ollama", translateText("Máy chủ AI riêng"), "Ollama / vLLM", ui::aiColour::ollama, "◇",
                            "ollama", std::nullopt, false);
  ollama.tagline = translateText("Chạy Qwen, Llama… trên máy chủ công ty — dữ liệu không ra ngoài.");
  ollama.about = translateText(
      "Kết nối máy chủ Ollama hoặc vLLM nội bộ (API tương thích OpenAI). Không tốn phí theo lượt, dữ liệu nằm "
      "hoàn toàn trong công ty.");
  ollama.pricing = translateText("Miễn phí (tự vận hành)");
  ollama.connectVia = translateText("Địa chỉ máy chủ");
  ollama.needs = translateText("Máy chủ Ollama / vLLM có GPU");
  ollama.vendorPage = "https://ollama.com/";
  apps.push_back(std::move(ollama));

  CatalogApp gmail = googleApp("gmail", "Gmail", ui::aiColour::gmail, "M");
  gmail.tagline = translateText("Đọc và gửi email Gmail ngay trong hệ thống, AI soạn thư giúp.");
  gmail.about =
      "Kết nối hộp thư Gmail qua đăng nhập Google (OAuth). Thư được đồng bộ về mục Email để đọc, trả lời, gửi chiến "
      "dịch và dùng AI soạn thư chăm sóc khách hàng.";
  gmail.pricing = translateText("Miễn phí");
  gmail.connectVia = translateText("Đăng nhập Google");
  gmail.needs = translateText("Tài khoản Gmail / Google Workspace");
  gmail.vendorPage = "https://mail.google.com/";
  gmail.features = translatedFeatures({
      {"Hộp thư chung", "Đọc, trả lời, gắn sao, lưu trữ thư ngay trên hệ thống."},
      {"AI soạn thư", "Viết email chào hàng, chăm sóc, trả lời khiếu nại bằng AI đã kết nối."},
  });
  // A non-empty list replaces the connection page's default notes. The std::string wrapper is
  // needed because a literal and a const char* cannot be joined with +.
  gmail.notes = {"Đăng nhập qua Google, hệ thống không giữ mật khẩu Gmail.",
                 std::string("Có thể thu hồi quyền bất kỳ lúc nào ở ") + kGooglePermissionsPage + "."};
  apps.push_back(std::move(gmail));

  // googleApp gives this entry the kind "mail" although it stores files. catalogGroupLabel
  // recognises it by the id "gdrive", so a renamed id would turn its label into "Email".
  CatalogApp gdrive = googleApp("gdrive", "Google Drive", ui::aiColour::gdrive, "▲");
  gdrive.tagline = translateText(
      "Duyệt, tải lên, kéo thả file Drive ngay trong mục Tài liệu — lưu file vào thư mục công ty.");
  gdrive.about =
      "Kết nối Google Drive qua đăng nhập Google (OAuth) — dùng chung module Drive trên web. File Drive hiện ở Tài "
      "liệu › Kết nối: xem theo Drive của tôi / Được chia sẻ / Gắn sao, tải lên bằng kéo thả, mở Google Docs để "
      "sửa, tải về máy hoặc lưu thẳng vào Thư mục tài liệu.";
  gdrive.pricing = translateText("Miễn phí (theo dung lượng Google)");
  gdrive.connectVia = translateText("Đăng nhập Google");
  gdrive.needs = translateText("Tài khoản Google / Google Workspace");
  gdrive.vendorPage = "https://drive.google.com/";
  gdrive.features = translatedFeatures({
      {"Drive trong Tài liệu", "Duyệt thư mục, tìm file, xem Được chia sẻ / Gắn sao / Thùng rác."},
      {"Kéo thả tải lên", "Thả file từ máy vào thư mục Drive đang mở."},
      {"Lưu vào Tài liệu", "Chuyển file Drive vào Thư mục tài liệu công ty, giữ phân quyền."},
      {"Mở Google Docs", "Docs / Sheets / Slides mở để sửa, hoặc tải về Word / Excel / PDF."},
  });
  gdrive.notes = {"Đăng nhập qua Google, hệ thống không giữ mật khẩu.", "Mỗi nhân viên chỉ thấy Drive mình đã kết nối.",
                  std::string("Thu hồi quyền bất kỳ lúc nào ở ") + kGooglePermissionsPage + "."};
  apps.push_back(std::move(gdrive));
  return apps;
}

}  // namespace

// aiApp copies this list into each AI entry. The first call normally comes from inside the
// building of appCatalog, so this function must not call appCatalog itself: entering a static's
// initialisation again on the same thread is undefined behaviour.
const std::vector<AppFeature>& aiVendorFeatures() {
  static const std::vector<AppFeature> features = translatedFeatures({
      {"Viết bài, caption, email", "Soạn bài đăng, mô tả sản phẩm, email chăm sóc từ vài gạch đầu dòng."},
      {"Chăm sóc khách hàng tự động",
       "Trả lời tin nhắn Zalo, Facebook, Website… theo kịch bản của kênh, chuyển người khi cần."},
      {"Gợi ý trả lời trong hội thoại", "Đề xuất câu trả lời đúng ngữ cảnh để nhân viên sửa nhanh rồi gửi."},
      {"Trợ lý nội bộ", "Tóm tắt, viết lại, dịch, trả lời câu hỏi về công việc hằng ngày."},
  });
  return features;
}

// The list is const and lives until the process ends, so references to it and pointers to its
// entries stay valid.
const std::vector<CatalogApp>& appCatalog() {
  static const std::vector<CatalogApp> apps = buildCatalog();
  return apps;
}

// The comparison is exact and takes the bare id: "gmail" is found, while "app:gmail" or "Gmail"
// gives nullptr, so callers must check the result. The pointer belongs to the catalogue and must
// not be deleted.
const CatalogApp* catalogAppById(const std::string& id) {
  for (const CatalogApp& app : appCatalog()) {
    if (app.id == id) return &app;
  }
  return nullptr;
}

// The kind is tested first, so any kind other than "mail" counts as AI. Among the "mail" entries
// only "gdrive" is set apart; "gmail" falls through to "Email".
std::string catalogGroupLabel(const CatalogApp& app) {
  if (app.kind != "mail") return translateText("Nhà cung cấp AI");
  if (app.id == "gdrive") return translateText("Lưu trữ");
  return "Email";
}

}  // namespace qv::ai
