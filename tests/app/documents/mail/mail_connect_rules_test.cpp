// The connections answer's readers, the account choice of the connections page, the Drive
// browser's parameters, sizes, glyphs, menus and columns, and the addresses and local names of
// connected files, without windows.
#include <gtest/gtest.h>

#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_connect_panel.h"
#include "app/documents/mail/mail_drive_state.h"
#include "app/documents/mail/mail_files.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"

namespace qv::documents {
namespace {

// Every check here hands JSON or plain structs to a function and compares the answer, with no
// server or window involved. The bootstrap answer is the common source: the account readers split
// it into Drive, Gmail and internal mailboxes, and chosenConnection picks the shown account from
// the same lists. The Drive checks turn the view, path and search into request parameters and a
// file's JSON into glyphs and menus. The last two turn a ConnectFile into its server address and
// its local name, which must agree on what makes two files different.
TEST(ConnectReaders, CanIsFalseOnlyWhenTheAnswerSaysFalse) {
  const struct {
    Json bootstrap;
    bool can;
  } cases[] = {
      {Json(), true},
      {Json::object(), true},
      {Json{{"can", true}}, true},
      {Json{{"can", nullptr}}, true},
      {Json{{"can", 0}}, true},
      {Json{{"can", false}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(canConnectGoogle(c.bootstrap), c.can) << c.bootstrap.dump();
}

TEST(ConnectReaders, AccountListsKeepOnlyMapsAndInternalMailboxesTellThemselvesApart) {
  // Each mailbox tries another way of being told apart. "g" is Gmail by its kind although its
  // provider says imap, and "p" by its provider alone; "o" is internal by kind, "c" by provider,
  // and "n", which has neither field, counts as internal.
  const Json bootstrap = Json::parse(R"({
    "drive_accounts": [{"id": 7, "email": "d@x"}, "broken", null],
    "mail_accounts": [{"id": "g", "email": "g@x", "kind": "gmail", "provider": "imap"},
                      {"id": "o", "email": "other@x", "kind": "internal"},
                      {"id": "c", "email": "KeToan@CongTy.vn", "provider": "imap"},
                      {"id": "n", "email": "n@x"},
                      {"id": "p", "email": "p@x", "provider": "gmail"}],
    "internal_mail": {"email": "ketoan@congty.vn", "can_connect": true}})");
  // The text and the null in the list are dropped, so one of three entries is left.
  EXPECT_EQ(driveAccountsOf(bootstrap).size(), 1u);
  // The id arrives as the number 7 and is read as text, the form a Connection holds.
  EXPECT_EQ(accountIdOf(driveAccountsOf(bootstrap)[0]), "7");
  EXPECT_TRUE(driveAccountsOf(Json{{"drive_accounts", "nope"}}).empty());
  std::vector<std::string> gmail;
  for (const Json& a : gmailAccountsOf(bootstrap)) gmail.push_back(accountIdOf(a));
  EXPECT_EQ(gmail, (std::vector<std::string>{"g", "p"}));
  std::vector<std::string> internal;
  for (const Json& a : internalMailboxesOf(bootstrap)) internal.push_back(accountIdOf(a));
  // The company's own mailbox first, whatever the letter case of its address.
  EXPECT_EQ(internal, (std::vector<std::string>{"c", "o", "n"}));
  // No offer although can_connect is true: the mailbox is already among the accounts. The two
  // lines below show the offer without any account, and its end once account_id is set.
  EXPECT_FALSE(offersInternalMailbox(bootstrap));
  EXPECT_TRUE(offersInternalMailbox(Json{{"internal_mail", {{"email", "a@b"}}}}));
  EXPECT_FALSE(offersInternalMailbox(Json{{"internal_mail", {{"email", "a@b"}, {"account_id", 3}}}}));
  EXPECT_EQ(internalMailOf(Json{{"internal_mail", "x"}}), std::nullopt);
  const auto pairs = connectedAccountPairs(bootstrap);
  // One Drive, two Gmail and three internal mailboxes make six; the broken Drive entries do not
  // count.
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0].first, "drive");
  EXPECT_EQ(pairs[1].first, "gmail");
  EXPECT_EQ(accountIdOf(pairs[1].second), "g");
}

TEST(ConnectReaders, TheShownAccountIsTheValidSelectionElseTheFirstDriveElseTheFirstMailbox) {
  const Json both = Json::parse(R"({"drive_accounts": [{"id": "D1"}, {"id": "D2"}], "mail_accounts": [{"id": "G1"}]})");
  // G1 has neither kind nor provider, which makes it an internal mailbox by the readers above, yet
  // it is selected under the kind "gmail". That kind in a Connection therefore covers mailboxes of
  // both sorts.
  const Json mailOnly = Json::parse(R"({"mail_accounts": [{"id": "G1"}]})");
  const struct {
    Json bootstrap;
    // The selection held so far; its account may be gone from the answer, and then it must not be
    // shown.
    std::optional<Connection> stored;
    std::optional<Connection> shown;
  } cases[] = {
      {both, std::nullopt, Connection{"drive", "D1"}},
      {both, Connection{"drive", "D2"}, Connection{"drive", "D2"}},
      {both, Connection{"gmail", "G1"}, Connection{"gmail", "G1"}},
      // A Drive id under the mail kind is no mailbox.
      {both, Connection{"gmail", "D2"}, Connection{"drive", "D1"}},
      {mailOnly, Connection{"drive", "gone"}, Connection{"gmail", "G1"}},
      {Json::object(), Connection{"drive", "gone"}, std::nullopt},
  };
  // With nothing connected there is no fallback left, so a stale selection gives no account
  // instead of being returned as it is.
  for (const auto& c : cases) EXPECT_EQ(chosenConnection(c.bootstrap, c.stored), c.shown) << c.bootstrap.dump();
}

TEST(DriveRules, TheListParametersFollowTheViewThePathAndTheSearch) {
  const std::vector<DriveCrumb> path{{"F1", "A"}, {"F2", "B"}};
  // The parent is the last crumb, F2, not the whole path, and the search is trimmed at both ends
  // while its inner space stays.
  EXPECT_EQ(driveFilesParams("D1", "my", path, " hợp đồng "),
            (Json{{"account_id", "D1"}, {"view", "my"}, {"parent", "F2"}, {"q", "hợp đồng"}}));
  // The path is passed here too, but outside "my" no parent is sent; a search of spaces alone
  // sends no "q".
  EXPECT_EQ(driveFilesParams("D1", "shared", path, "   "), (Json{{"account_id", "D1"}, {"view", "shared"}}));
  EXPECT_EQ(driveFilesParams("D1", "my", {}, ""), (Json{{"account_id", "D1"}, {"view", "my"}}));
  EXPECT_EQ(currentDriveFolderId(path), std::optional<std::string>("F2"));
  EXPECT_EQ(currentDriveFolderId({}), std::nullopt);
}

TEST(DriveRules, StorageSizes) {
  // Storage sizes follow rules of their own: zero, negative and textual values give empty text
  // where formatFileSize shows "0 B", and gigabytes use a point. Numbers held as doubles are
  // accepted. Terabytes are the last unit, so 2048 of them do not turn into a larger one.
  const struct {
    Json bytes;
    const char* text;
  } cases[] = {
      {Json(), ""},          {0, ""},           {-5, ""},         {"12", ""},
      {1023, "1023 B"},      {1536, "1.5 KB"},  {10240, "10 KB"}, {10239, "10.0 KB"},
      {5368709120.0, "5.0 GB"}, {2048.0 * 1024 * 1024 * 1024 * 1024, "2048 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatStorageSize(c.bytes), c.text) << c.bytes.dump();
}

TEST(DriveRules, GlyphsByFolderAndMediaTypeInTheirOrder) {
  const struct {
    Json item;
    char32_t glyph;
    std::uint32_t rgb;
  } cases[] = {
      {Json{{"is_folder", true}, {"mime_type", "application/pdf"}}, ui::glyph::folderFilled, 0x8AB4F8},
      {Json{{"mime_type", "application/vnd.google-apps.document"}}, ui::glyph::fileGeneric, 0x4285F4},
      {Json{{"mime_type", "application/msword"}}, ui::glyph::fileGeneric, 0x4285F4},
      {Json{{"mime_type", "application/vnd.google-apps.spreadsheet"}}, ui::glyph::fileGeneric, 0x0F9D58},
      {Json{{"mime_type", "application/vnd.ms-powerpoint"}}, ui::glyph::fileGeneric, 0xF4B400},
      {Json{{"mime_type", "application/pdf"}}, ui::glyph::fileGeneric, 0xEA4335},
      {Json{{"mime_type", "image/png"}}, ui::glyph::wallpaper, 0xA142F4},
      {Json{{"mime_type", "video/mp4"}}, ui::glyph::fileVideo, 0xE91E63},
      {Json{{"mime_type", "audio/mpeg"}}, ui::glyph::sound, 0x00ACC1},
      {Json{{"mime_type", "application/zip"}}, ui::glyph::fileArchive, 0x8D6E63},
      // "contains" is case-sensitive.
      {Json{{"mime_type", "application/PDF"}}, ui::glyph::fileGeneric, 0x90A4AE},
      {Json::object(), ui::glyph::fileGeneric, 0x90A4AE},
  };
  for (const auto& c : cases) {
    const DriveFileGlyph look = driveFileIcon(c.item);
    EXPECT_EQ(look.glyph, c.glyph) << c.item.dump();
    EXPECT_EQ(look.rgb, c.rgb) << c.item.dump();
  }
}

TEST(DriveRules, ColumnsAndMenus) {
  const struct {
    double width;
    int columns;
  } widths[] = {{0, 1}, {229, 1}, {460, 2}, {1379, 5}, {1380, 6}, {4000, 6}};
  for (const auto& w : widths) EXPECT_EQ(driveGridColumns(w.width), w.columns) << w.width;

  // Key and label are joined into one text, so a single comparison covers the entries, their
  // wording and their order.
  auto keys = [](const Json& item) {
    std::vector<std::string> out;
    for (const DriveMenuEntry& e : driveFileMenu(item)) out.push_back(e.key + ":" + e.label);
    return out;
  };
  EXPECT_EQ(keys(Json{{"is_folder", true}}), (std::vector<std::string>{"open:Mở thư mục", "trash:Chuyển vào thùng rác"}));
  // "web" appears for an item that has a web_view_link; the PDF below has none. A Google document
  // also gets its own labels for opening and downloading, because it is exported to another
  // format.
  EXPECT_EQ(keys(Json{{"mime_type", "application/vnd.google-apps.document"}, {"web_view_link", "https://d/x"}}),
            (std::vector<std::string>{"open:Mở để sửa (trình duyệt)", "web:Mở trên Google Drive",
                                      "download:Tải về (Word / Excel / PDF)", "save:Lưu vào Tài liệu…",
                                      "trash:Chuyển vào thùng rác"}));
  // An item already in the bin is not offered "trash" again.
  EXPECT_EQ(keys(Json{{"mime_type", "application/pdf"}, {"trashed", true}}),
            (std::vector<std::string>{"open:Mở", "download:Tải về máy", "save:Lưu vào Tài liệu…"}));
  // The folder's type starts like those of Google documents, but a folder cannot be exported as
  // one.
  EXPECT_FALSE(isGoogleNativeFile(Json{{"mime_type", "application/vnd.google-apps.folder"}, {"is_folder", true}}));
}

TEST(ConnectFiles, AddressesEncodeTheIdAsAPathAndTheQueryWithPlusSigns) {
  // A Drive file is addressed by its id alone, so its name is not sent. The space in the id
  // becomes %20, as a plus sign in a path would mean a real plus.
  EXPECT_EQ(connectFilePath({"drive", "D1", "a b", "x y.pdf", std::nullopt, ""}), "api/v1/app/connect/file/drive/D1/a%20b");
  EXPECT_EQ(connectFilePath({"gmail", "G1", "att 1", "x y.pdf", "m&1", ""}),
            "api/v1/app/connect/file/gmail/G1/att%201?message=m%261&name=x+y.pdf");
  // A missing message id still sends an empty "message", so the query of a mail file keeps its
  // shape.
  EXPECT_EQ(connectFilePath({"gmail", "G1", "a", "b", std::nullopt, ""}), "api/v1/app/connect/file/gmail/G1/a?message=&name=b");
  // An account id cannot climb out of its place in the path.
  EXPECT_EQ(connectFilePath({"drive", "../x", "f", "n", std::nullopt, ""}), "api/v1/app/connect/file/drive/..%2Fx/f");
}

TEST(ConnectFiles, LocalNamesDependOnTheAccountTheIdAndTheVersion) {
  // Each variant below changes a single field of this file, so a differing name can come only from
  // that field.
  const ConnectFile base{"drive", "D1", "f1", "báo cáo: Q1?.pdf", std::nullopt, "2025-01-01T00:00:00Z"};
  const std::string name = connectFileLocalName(base);
  EXPECT_EQ(name.rfind("cx_drive_D1_", 0), 0u) << name;
  // The colon and the question mark become underscores while the accents stay, so the name remains
  // readable after the prefix.
  EXPECT_NE(name.find("_báo cáo_ Q1_.pdf"), std::string::npos) << name;
  // The same file must give the same name each time, otherwise an earlier download could not be
  // found again and opening would fetch it anew.
  EXPECT_EQ(name, connectFileLocalName(base));
  ConnectFile otherAccount = base;
  otherAccount.accountId = "D2";
  ConnectFile edited = base;
  edited.version = "2025-02-01T00:00:00Z";
  ConnectFile otherId = base;
  otherId.fileId = "f2";
  // Attachments numbered alike in two messages are two files.
  ConnectFile firstPart{"gmail", "G1", "2", "a.pdf", "m1", ""};
  ConnectFile secondPart = firstPart;
  secondPart.messageId = "m2";
  EXPECT_NE(connectFileLocalName(firstPart), connectFileLocalName(secondPart));
  for (const ConnectFile& other : {otherAccount, edited, otherId}) EXPECT_NE(connectFileLocalName(other), name);
  // A very long name still makes one file name of at most 255 bytes, its extension kept.
  ConnectFile longName = base;
  longName.name = std::string(400, 'a') + ".pdf";
  const std::string cut = connectFileLocalName(longName);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".pdf");
  EXPECT_EQ(cut.find('/'), std::string::npos);
}

}  // namespace
}  // namespace qv::documents
