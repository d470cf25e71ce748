/*
 * Holds the searchable list of settings rows and the texts of the settings sections, and finds
 * rows for a typed query. A query is folded and split into words, each entry must contain every
 * word somewhere in its texts, and the entries that do are ranked by where the words were found.
 * highlightMatches then takes the same kind of folded words and cuts a shown text into matched and
 * unmatched runs. The entries are built once per language and shared from then on, so callers get
 * copies of the hits.
 */
#include "app/settings/settings_index.h"

#include <glib.h>

#include <algorithm>

#include "app/core/core_desktop_words.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"

namespace qv::settings {
namespace {

using core::translateText;

// Each entry gives its section, group, title, subtitle, keywords and, last, an optional anchor of
// the row to reveal. The search reads the first five but not the anchor, which may differ from the
// title: the shortcuts entry points at "Tìm tin nhắn, hội thoại". Texts are translated while this
// runs, so the result belongs to the language in force at the call.
std::vector<SettingsIndexEntry> buildIndex() {
  using S = SettingsSection;
  const std::string none;
  return {
      {S::general, translateText("Giao diện"), translateText("Chế độ hiển thị"), translateText("Sáng, tối hoặc theo hệ thống"),
       translateText("dark mode theme nền tối sáng giao dien"), translateText("Chế độ hiển thị")},
      {S::general, translateText("Giao diện"), translateText("Hình nền khung chat"),
       translateText("Không, Sương, Lụa, Sen, Đêm hoặc ảnh riêng"), translateText("wallpaper background ảnh nền"),
       translateText("Hình nền khung chat")},
      {S::general, translateText("Giao diện"), translateText("Luôn hiện trên cùng"),
       translateText("Giữ cửa sổ nổi trên ứng dụng khác"), translateText("ghim cửa sổ always on top pin window"),
       translateText("Luôn hiện trên cùng")},
      {S::general, translateText("Soạn tin"), translateText("Tin nhắn nhanh"), translateText("Mẫu câu trả lời dùng lại"),
       translateText("quick reply mẫu câu gõ /"), translateText("Tin nhắn nhanh")},
      {S::general, translateText("Phím tắt"), translateText("Phím tắt"),
       translateText("Tìm kiếm, mở cài đặt, chuyển màn, gửi tin"), translateText("shortcut keyboard bàn phím cmd ctrl"),
       translateText("Tìm tin nhắn, hội thoại")},
      {S::account, translateText("Hồ sơ"), translateText("Thông tin tài khoản"), translateText("Tên, email, máy chủ"),
       translateText("profile tên email avatar"), std::nullopt},
      {S::account, translateText("Hồ sơ"), translateText("Đăng xuất"), translateText("Thoát tài khoản trên máy này"),
       translateText("logout thoát"), std::nullopt},
      // English keywords, stored as they stand.
      {S::account, translateText("Phiên đăng nhập"), translateText("Máy chủ"), none, "server domain url",
       translateText("Máy chủ")},
      {S::account, translateText("Phiên đăng nhập"), translateText("Mã người dùng"), none, "user id",
       translateText("Mã người dùng")},
      {S::account, translateText("Phiên đăng nhập"), translateText("Mã truy cập"), translateText("Thời hạn, tự làm mới"),
       translateText("token hết hạn session"), translateText("Mã truy cập")},
      {S::account, translateText("Tài khoản khác"), translateText("Chuyển tài khoản"),
       translateText("Các tài khoản đã lưu trên máy"), translateText("switch account đổi tài khoản"),
       translateText("Thêm tài khoản")},
      {S::account, translateText("Tài khoản khác"), translateText("Thêm tài khoản"),
       translateText("Đăng nhập thêm, kể cả máy chủ khác"), "add account", translateText("Thêm tài khoản")},
      // The notification page titles its card with the same untranslated "Chung".
      {S::notifications, "Chung", translateText("Nhận thông báo"), translateText("Bật / tạm dừng thông báo đẩy"),
       "notification push", std::nullopt},
      {S::notifications, "Chung", translateText("Âm thanh"), none, translateText("sound chuông tiếng"), std::nullopt},
      {S::notifications, "Chung", translateText("Giờ yên lặng"), translateText("Không làm phiền theo khung giờ"),
       translateText("do not disturb im lặng ban đêm"), std::nullopt},
      {S::notifications, "Chung", translateText("Gửi thử thông báo"), none, translateText("test kiểm tra quyền"),
       std::nullopt},
      {S::notifications, translateText("Tin nhắn & cuộc gọi"), translateText("Tin nhắn mới"), none, "message",
       std::nullopt},
      {S::notifications, translateText("Tin nhắn & cuộc gọi"), translateText("Chuông cuộc gọi tổng đài"), none,
       translateText("call center ring cuộc gọi đến"), std::nullopt},
      {S::notifications, translateText("Theo hạng mục"), translateText("Thông báo theo hạng mục hệ thống"), none,
       translateText("loại thông báo category"), std::nullopt},
      // "pin" is the PIN row's anchor, not a shown title.
      {S::privacy, translateText("Mã PIN"), translateText("Mã PIN"), translateText("Đặt, đổi hoặc tắt mã PIN mở tài khoản"),
       translateText("pin khoá mật mã bảo vệ passcode"), std::string("pin")},
      {S::privacy, translateText("Mã PIN"), translateText("Khoá ngay"), translateText("Về màn nhập PIN"),
       translateText("lock khoá màn hình"), translateText("Khoá ngay")},
      {S::privacy, translateText("Thiết bị & phiên"), translateText("Đăng xuất khỏi các thiết bị khác"), none,
       translateText("thiết bị lạ revoke session điện thoại"), translateText("Đăng xuất khỏi các thiết bị khác")},
      {S::privacy, translateText("Thiết bị & phiên"), translateText("Bảo vệ phiên"), none,
       translateText("token bảo mật security"), translateText("Bảo vệ phiên")},
      {S::privacy, translateText("Dữ liệu trên máy này"), translateText("Nơi lưu dữ liệu"),
       translateText("Thư mục chứa tin nhắn, tệp"), translateText("đường dẫn folder keychain"), translateText("Nơi lưu")},
      {S::privacy, translateText("Dữ liệu trên máy này"), translateText("Khi đăng xuất"),
       translateText("Giữ hoặc xoá dữ liệu trên máy"), translateText("xoá dữ liệu máy dùng chung"),
       translateText("Khi đăng xuất")},
      {S::data, translateText("Đồng bộ"), translateText("Đồng bộ tin nhắn từ máy chủ"), none,
       translateText("sync tải lại thiếu tin"), std::nullopt},
      {S::data, translateText("Tự động tải về máy"), translateText("Tự tải ảnh, video, tài liệu, ghi âm"), none,
       translateText("auto download tự động"), std::nullopt},
      {S::data, translateText("Tự động tải về máy"), translateText("Chỉ tự tải tệp nhỏ hơn"), none,
       translateText("giới hạn kích thước mb"), std::nullopt},
      {S::data, translateText("Giới hạn & tự dọn"), translateText("Giới hạn dung lượng media"), none,
       translateText("bộ nhớ ổ đĩa storage gb dọn dẹp"), std::nullopt},
      {S::data, translateText("Giới hạn & tự dọn"), translateText("Tự xoá media không mở lại"), none,
       translateText("auto delete dọn"), std::nullopt},
      {S::data, translateText("Giới hạn & tự dọn"), translateText("Thư mục lưu trữ"), none,
       translateText("folder ổ đĩa di chuyển"), std::nullopt},
      {S::data, translateText("Dung lượng"), translateText("Dung lượng theo hội thoại"), none,
       translateText("dọn dữ liệu hội thoại"), std::nullopt},
      {S::data, translateText("Dung lượng"), translateText("Tệp lớn nhất"), none, translateText("file lớn xoá"),
       std::nullopt},
      {S::database, translateText("Cơ sở dữ liệu"), translateText("Các bảng dữ liệu trên máy"),
       translateText("Số bản ghi, dung lượng, xem thử"), translateText("database sqlite bảng bản ghi"), std::nullopt},
      {S::logs, translateText("Kết nối"), translateText("Tình trạng kết nối"), none,
       translateText("online offline mạng realtime nối lại"), std::nullopt},
      {S::logs, translateText("Kết nối"), translateText("Tin chờ gửi, gửi lại tất cả"), none,
       translateText("outbox lỗi gửi"), std::nullopt},
      {S::logs, translateText("Nhật ký"), translateText("Nhật ký hoạt động"), none,
       translateText("log lỗi cảnh báo sao chép xoá"), std::nullopt},
  };
}

// Rates one folded word by the best place it is found: start of the title 6, elsewhere in the
// title 4, group 2. The caller has already found the word somewhere in the entry, so 1 means the
// section label, subtitle or keywords, not a miss.
int scoreOf(const std::string& word, const std::string& title, const std::string& group) {
  if (title.rfind(word, 0) == 0) return 6;
  if (title.find(word) != std::string::npos) return 4;
  if (group.find(word) != std::string::npos) return 2;
  return 1;
}

}  // namespace

// The label is also part of the text searchSettings looks through, so changing one changes which
// queries find the section's rows.
std::string settingsSectionLabel(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return translateText("Chung");
    case SettingsSection::account: return translateText("Tài khoản");
    case SettingsSection::notifications: return translateText("Thông báo");
    case SettingsSection::privacy: return translateText("Quyền riêng tư & bảo mật");
    case SettingsSection::data: return translateText("Dữ liệu trên máy");
    case SettingsSection::database: return translateText("Cơ sở dữ liệu");
    case SettingsSection::logs: return translateText("Nhật ký & kết nối");
  }
  // Reached only by a value that none of the cases names.
  return {};
}

std::string settingsSectionDescription(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return translateText("Giao diện, hình nền, phím tắt");
    case SettingsSection::account: return translateText("Thông tin đăng nhập, chuyển tài khoản");
    case SettingsSection::notifications: return translateText("Âm thanh, giờ yên lặng, theo hạng mục");
    case SettingsSection::privacy: return translateText("Mã PIN, thiết bị khác, dữ liệu khi đăng xuất");
    case SettingsSection::data: return translateText("Dung lượng, tự tải, tự dọn, thư mục");
    case SettingsSection::database: return translateText("Các bảng dữ liệu đang lưu trên máy (chỉ xem)");
    case SettingsSection::logs: return translateText("Kết nối tức thời, tin chờ gửi, lỗi nền");
  }
  return {};
}

// Compares positions in the enum, so the order of its declaration matters: a section inserted
// before privacy would count as an options section too.
bool isOptionsSection(SettingsSection section) { return static_cast<int>(section) <= static_cast<int>(SettingsSection::privacy); }

const std::vector<SettingsIndexEntry>& settingsIndex() {
  // One per language, each made in its own: after a switch the reveal labels must name the
  // rows as they now read.
  if (core::englishInForce()) {
    // The static sits inside the branch so that it is built on the first call with English in
    // force; built outside, it could be filled with the other language's texts. It lives until the
    // process ends, which keeps the returned reference and pointers into the list valid.
    static const std::vector<SettingsIndexEntry> english = buildIndex();
    return english;
  }
  static const std::vector<SettingsIndexEntry> vietnamese = buildIndex();
  return vietnamese;
}

// Folds the query first, so the words can be compared directly with other folded text. Runs of
// spaces and spaces at either end give no empty words: "  dark   mode " yields "dark" and "mode",
// and a query of spaces alone yields an empty list. Repeated words are kept.
std::vector<std::string> settingsSearchWords(const std::string& query) {
  std::vector<std::string> words;
  const std::string folded = core::foldSearchText(query);
  std::string word;
  // A paste can bring non-breaking or other Unicode spaces: they part words as a plain space does.
  const char* at = folded.data();
  const char* const end = folded.data() + folded.size();
  while (at < end) {
    // GLib answers -1 for an invalid sequence and -2 for one cut off at the end. Either way the
    // loop steps a single byte and keeps that byte in the word, so broken input still moves
    // forward and cannot run past the end.
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    const char* next = valid ? g_utf8_next_char(at) : at + 1;
    if (valid && (g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value; clear makes it a known empty one for the
      // next word.
      word.clear();
    } else {
      word.append(at, next);
    }
    at = next;
  }
  // The last word has no space after it to push it.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// An entry is a hit only when it contains all the words, in any order and in any of its fields,
// and a word may match inside a longer one. With the Vietnamese texts, "token" finds the access
// code and session protection rows, while "token session" keeps only the first, whose keywords
// hold both. A query without words finds nothing rather than everything.
std::vector<SettingsIndexEntry> searchSettings(const std::string& query) {
  const std::vector<std::string> words = settingsSearchWords(query);
  if (words.empty()) return {};
  struct Kept {
    // Points into the shared index, which outlives this call; entries are copied only once the
    // order is settled.
    const SettingsIndexEntry* entry;
    int score;
    std::size_t position;
  };
  std::vector<Kept> kept;
  const auto& index = settingsIndex();
  for (std::size_t i = 0; i < index.size(); ++i) {
    const SettingsIndexEntry& e = index[i];
    // The spaces between the fields stop a word from matching across the end of one field and the
    // start of the next, since a query word holds no space itself.
    const std::string text = core::foldSearchText(settingsSectionLabel(e.section) + " " + e.group + " " + e.title + " " +
                                                  e.subtitle + " " + e.keywords);
    const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; });
    if (!all) continue;
    const std::string title = core::foldSearchText(e.title);
    const std::string group = core::foldSearchText(e.group);
    int score = 0;
    // Scores add up over the words, a repeated word counting again. For "chat wallpaper" the chat
    // background row gets 4 for "chat" inside its title and 1 for "wallpaper" in its keywords, 5
    // in all.
    for (const std::string& w : words) score += scoreOf(w, title, group);
    kept.push_back({&e, score, i});
  }
  // The highest score comes first, then the earlier section in the enum. Entries equal in both
  // keep their order in the index, which needs the stable sort. The two hits for "token" score 1
  // each, so the account row stands before the privacy row.
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.score != b.score) return a.score > b.score;
    return static_cast<int>(a.entry->section) < static_cast<int>(b.entry->section);
  });
  std::vector<SettingsIndexEntry> out;
  out.reserve(kept.size());
  for (const Kept& k : kept) out.push_back(*k.entry);
  return out;
}

// Lengths are compared in characters; folding keeps one character for one when it keeps the
// length, so character positions of the folded text are those of the text.
std::vector<MatchRun> highlightMatches(const std::string& text, const std::vector<std::string>& words) {
  // The words must already be folded, as settingsSearchWords returns them, because they are looked
  // up in the folded text as they are.
  const std::string folded = core::foldSearchText(text);
  const bool validUtf8 = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
                         g_utf8_validate(folded.data(), static_cast<gssize>(folded.size()), nullptr);
  // When positions in the two texts cannot be paired character by character, the whole text comes
  // back as one unmatched run: a missing highlight is better than one on the wrong letters. The
  // validity test comes before the lengths because g_utf8_strlen and the stepping below rely on
  // well-formed UTF-8.
  if (words.empty() || !validUtf8 ||
      g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) !=
          g_utf8_strlen(folded.data(), static_cast<gssize>(folded.size()))) {
    return {{text, false}};
  }
  // Marks by byte of the folded text, then carried over by character.
  std::vector<bool> byteMarked(folded.size(), false);
  for (const std::string& w : words) {
    // An empty word is found at every position and would advance the search by 0, so the loop
    // below would never end.
    if (w.empty()) continue;
    // The search goes on after the end of each hit, so overlapping hits of one word are not
    // marked: "aba" in "ababa" marks the first three letters only. Hits of different words may
    // overlap and simply merge.
    for (std::size_t at = folded.find(w); at != std::string::npos; at = folded.find(w, at + w.size())) {
      std::fill(byteMarked.begin() + static_cast<long>(at), byteMarked.begin() + static_cast<long>(at + w.size()), true);
    }
  }
  std::vector<MatchRun> runs;
  // f and t step through the folded and the shown text together, one character at a time, though
  // the characters may differ in bytes. If "Đêm" folds to "dem", t covers 5 bytes while f covers
  // 3; the word "de" marks folded bytes 0 and 1, and the runs are "Đê" matched and "m" unmatched.
  const char* f = folded.data();
  const char* t = text.data();
  const char* tEnd = text.data() + text.size();
  while (t < tEnd) {
    // The first byte of the folded character decides for the whole shown character, so no run
    // splits a UTF-8 sequence.
    const bool marked = byteMarked[static_cast<std::size_t>(f - folded.data())];
    const char* tNext = g_utf8_next_char(t);
    // A new run starts only when the mark changes, so neighbouring runs always differ and their
    // texts joined give the input back.
    if (runs.empty() || runs.back().matched != marked) runs.push_back({std::string(), marked});
    runs.back().text.append(t, static_cast<std::size_t>(tNext - t));
    t = tNext;
    f = g_utf8_next_char(f);
  }
  // With words given, an empty text leaves the loop unentered and yields no runs at all.
  return runs;
}

}  // namespace qv::settings
