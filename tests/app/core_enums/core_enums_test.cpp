// Printable forms, stored positions and name parsing of the enumerations; value equality and
// hashes of the records.
#include <gtest/gtest.h>

#include <unordered_set>

#include "app/core/core_enum_records.h"
#include "app/core/core_enums.h"
#include "app/core/core_enums_rich.h"

namespace qv::core {
namespace {

// The printed text is not always the C++ spelling. The two nested Step and FormKind types print
// with a leading underscore and without their namespace, and RichIcon::delete_ prints as delete,
// because the bare word is a C++ keyword and cannot name an enumerator.
TEST(EnumsTest, PrintableFormIsTypeDotValue) {
  EXPECT_EQ(toString(NavSection::chats), "NavSection.chats");
  EXPECT_EQ(toString(NavSection::notificationSettings), "NavSection.notificationSettings");
  EXPECT_EQ(toString(pin_setup::Step::current), "_Step.current");
  EXPECT_EQ(toString(new_conversation::FormKind::addMembers), "_FormKind.addMembers");
  EXPECT_EQ(toString(ai_form::View::loading), "_View.loading");
  EXPECT_EQ(toString(RichIcon::delete_), "RichIcon.delete");
  EXPECT_EQ(toString(LogLevel::warn), "LogLevel.warn");
  EXPECT_EQ(toString(PickerMode::date), "PickerMode.date");
  EXPECT_EQ(toString(AdsTab::toolSms), "AdsTab.toolSms");
}

// Every value's name reads back as that value, and names are unique within their type.
template <class E>
void expectNamesRoundTrip() {
  // The set holds views and not copies, so the characters behind every name must outlive the loop.
  std::unordered_set<std::string_view> seen;
  for (E value : enumValues<E>()) {
    const std::string_view name = enumName(value);
    EXPECT_FALSE(name.empty()) << EnumTraits<E>::typeName;
    // insert reports false in second when the name is already there. Two values sharing a name
    // could not both read back, since one text parses to one value.
    EXPECT_TRUE(seen.insert(name).second) << EnumTraits<E>::typeName << "." << name << " twice";
    // enumFromName gives an optional; an empty one equals no value, so a name that fails to parse
    // is caught here too.
    EXPECT_EQ(enumFromName<E>(name), value) << EnumTraits<E>::typeName << "." << name;
  }
  EXPECT_EQ(enumFromName<E>(""), std::nullopt);
}

// A type is covered only if it is listed here; a new enumeration without a line of its own goes
// unnoticed.
TEST(EnumsTest, NamesRoundTrip) {
  expectNamesRoundTrip<NavSection>();
  expectNamesRoundTrip<FormFactor>();
  expectNamesRoundTrip<ThemeMode>();
  expectNamesRoundTrip<QrPhase>();
  expectNamesRoundTrip<DbCipherOutcome>();
  expectNamesRoundTrip<ConversationType>();
  expectNamesRoundTrip<MessageKind>();
  expectNamesRoundTrip<MessageStatus>();
  expectNamesRoundTrip<AttachmentKind>();
  expectNamesRoundTrip<AttachmentState>();
  expectNamesRoundTrip<OutboxState>();
  expectNamesRoundTrip<MediaVariant>();
  expectNamesRoundTrip<LogLevel>();
  expectNamesRoundTrip<AvatarOwner>();
  expectNamesRoundTrip<DownloadPriority>();
  expectNamesRoundTrip<SyncStage>();
  expectNamesRoundTrip<VelmoraCategory>();
  expectNamesRoundTrip<LoginTimeSlot>();
  expectNamesRoundTrip<CallPhase>();
  expectNamesRoundTrip<ICallPhase>();
  expectNamesRoundTrip<new_conversation::FormKind>();
  expectNamesRoundTrip<CaptureMode>();
  expectNamesRoundTrip<ConversationFilter>();
  expectNamesRoundTrip<DocView>();
  expectNamesRoundTrip<ai_form::View>();
  expectNamesRoundTrip<AdsTab>();
  expectNamesRoundTrip<PickerMode>();
  expectNamesRoundTrip<SaleMode>();
  expectNamesRoundTrip<SalesView>();
  expectNamesRoundTrip<SettingsSection>();
  expectNamesRoundTrip<RichEditorFeature>();
  expectNamesRoundTrip<RichIcon>();
  expectNamesRoundTrip<RichRawKind>();
  expectNamesRoundTrip<RichSeoStatus>();
  expectNamesRoundTrip<RichBtnKind>();
  expectNamesRoundTrip<pin_setup::Step>();
  expectNamesRoundTrip<ChatWallpaper>();
  // Pinned totals: adding or removing a value of these two types fails here until the number is
  // changed as well.
  EXPECT_EQ(enumCount<RichIcon>(), 74u);
  EXPECT_EQ(enumCount<NavSection>(), 12u);
}

// The positions written to the database and the orders shown or served: fixed for good.
template <class E>
void expectPositions(std::initializer_list<std::pair<int, E>> positions) {
  // Without this size check a value added to the enumeration but not to the list would pass, since
  // the loop only looks at the pairs it is given.
  EXPECT_EQ(positions.size(), enumCount<E>()) << EnumTraits<E>::typeName;
  for (const auto& [index, value] : positions) {
    // Both directions are checked, so a value turned into its number and read back is the same
    // value.
    EXPECT_EQ(enumIndex(value), index) << toString(value);
    EXPECT_EQ(enumFromIndex<E>(index), value) << toString(value);
  }
  // Numbers outside the range give nullopt and are not clamped to the nearest value. For
  // OutboxState, which has two values, -1 and 2 are both refused.
  EXPECT_EQ(enumFromIndex<E>(-1), std::nullopt);
  EXPECT_EQ(enumFromIndex<E>(static_cast<long long>(enumCount<E>())), std::nullopt);
}

// A value put in the middle changes what existing numbers mean: one inserted between sending and
// failed would move failed from 1 to 2, and a stored 1 would read as the new value. Appending
// keeps the old numbers and needs only one more pair in the list.
TEST(EnumsTest, StoredPositionsAreStable) {
  expectPositions<MessageStatus>({{0, MessageStatus::sending}, {1, MessageStatus::failed},
                                  {2, MessageStatus::sent}, {3, MessageStatus::delivered},
                                  {4, MessageStatus::seen}});
  expectPositions<ConversationType>({{0, ConversationType::direct}, {1, ConversationType::group},
                                     {2, ConversationType::business}});
  expectPositions<MessageKind>({{0, MessageKind::text}, {1, MessageKind::image}, {2, MessageKind::file},
                                {3, MessageKind::video}, {4, MessageKind::sticker}, {5, MessageKind::call},
                                {6, MessageKind::system}});
  expectPositions<AttachmentKind>({{0, AttachmentKind::image}, {1, AttachmentKind::video},
                                   {2, AttachmentKind::file}, {3, AttachmentKind::audio}});
  expectPositions<AttachmentState>({{0, AttachmentState::none}, {1, AttachmentState::queued},
                                    {2, AttachmentState::downloading}, {3, AttachmentState::done},
                                    {4, AttachmentState::failed}});
  expectPositions<OutboxState>({{0, OutboxState::pending}, {1, OutboxState::failed}});
  expectPositions<DownloadPriority>({{0, DownloadPriority::visible}, {1, DownloadPriority::nextPage},
                                     {2, DownloadPriority::background}});
  expectPositions<CaptureMode>({{0, CaptureMode::region}, {1, CaptureMode::appWindow},
                                {2, CaptureMode::fullScreen}});
  expectPositions<SettingsSection>({{0, SettingsSection::general}, {1, SettingsSection::account},
                                    {2, SettingsSection::notifications}, {3, SettingsSection::privacy},
                                    {4, SettingsSection::data}, {5, SettingsSection::database},
                                    {6, SettingsSection::logs}});
  expectPositions<ChatWallpaper>({{0, ChatWallpaper::none}, {1, ChatWallpaper::suong}, {2, ChatWallpaper::lua},
                                  {3, ChatWallpaper::sen}, {4, ChatWallpaper::dem}});
  expectPositions<AdsTab>({{0, AdsTab::dashboard}, {1, AdsTab::campaigns}, {2, AdsTab::report},
                           {3, AdsTab::keywords}, {4, AdsTab::seo}, {5, AdsTab::analytics},
                           {6, AdsTab::tracking}, {7, AdsTab::accounts}, {8, AdsTab::projects},
                           {9, AdsTab::review}, {10, AdsTab::toolEmail}, {11, AdsTab::toolZns},
                           {12, AdsTab::toolZaloCn}, {13, AdsTab::toolCrmZalo}, {14, AdsTab::toolPush},
                           {15, AdsTab::toolInapp}, {16, AdsTab::toolSms}});
}

// The three types expected to be false here still convert by name, as NamesRoundTrip checks; it is
// only their number that code cannot use.
TEST(EnumsTest, OnlyOrderBindingTypesHavePositions) {
  EXPECT_TRUE(IndexedEnum<MessageStatus>);
  EXPECT_TRUE(IndexedEnum<ChatWallpaper>);
  EXPECT_FALSE(IndexedEnum<NavSection>);
  EXPECT_FALSE(IndexedEnum<MediaVariant>);
  EXPECT_FALSE(IndexedEnum<LogLevel>);
}

// Names match exactly, with case and blanks counted. The wallpaper falls back to suong, which is
// position 1, and not to none at position 0, so "Dem" gives suong although "dem" is a known name.
TEST(EnumsTest, UnknownNamesFallBack) {
  const std::pair<const char*, ChatWallpaper> wallpapers[] = {
      {"none", ChatWallpaper::none}, {"dem", ChatWallpaper::dem}, {"Dem", ChatWallpaper::suong},
      {"rain", ChatWallpaper::suong}, {"", ChatWallpaper::suong},
  };
  for (const auto& [name, value] : wallpapers) EXPECT_EQ(chatWallpaperFromName(name), value) << name;
  // The trailing blank is not trimmed. The fallback differs from chats on purpose of the check: a
  // lenient parse would return chats and fail.
  EXPECT_EQ(enumFromName("chats ", NavSection::tasks), NavSection::tasks);
  // The theme mode is stored by name in the state file; an unknown one reads as the system's.
  const std::pair<const char*, ThemeMode> themes[] = {
      {"system", ThemeMode::system}, {"light", ThemeMode::light}, {"dark", ThemeMode::dark},
      {"sepia", ThemeMode::system},  {"Dark", ThemeMode::system},  {"", ThemeMode::system},
  };
  // Because system is also the fallback, its own row would pass even if the name were unknown;
  // NamesRoundTrip is what proves that it parses.
  for (const auto& [name, value] : themes) EXPECT_EQ(enumFromName(name, ThemeMode::system), value) << name;
  EXPECT_EQ(enumName(ThemeMode::light), "light");
  // Parsing takes the bare name, not the form toString prints. Here seen is a real MessageStatus,
  // but a prefix in front of it is not stripped.
  EXPECT_EQ(enumFromName<MessageStatus>("NavSection.seen"), std::nullopt);
}

// Both the id and the variant take part in equality, so two variants of one attachment can sit in
// the same cache.
TEST(EnumRecordsTest, AttachmentImageKeysDifferByVariant) {
  const AttachmentImageKey thumb{"a1", MediaVariant::thumb};
  const AttachmentImageKey original{"a1", MediaVariant::original};
  EXPECT_NE(thumb, original);
  EXPECT_EQ(thumb, (AttachmentImageKey{"a1", MediaVariant::thumb}));
  EXPECT_NE(thumb, (AttachmentImageKey{"a2", MediaVariant::thumb}));
  // Three keys go in and the third equals the first, so two remain. This needs the hash to agree
  // with equality: equal keys with different hashes could both be kept.
  std::unordered_set<AttachmentImageKey> cache{thumb, original, {"a1", MediaVariant::thumb}};
  EXPECT_EQ(cache.size(), 2u);
  cache.erase(thumb);  // dropping the thumbnail keeps the original
  EXPECT_EQ(cache.count(original), 1u);
}

// Equality follows the shared pointer and not the content. Two vectors that both hold 1, 2, 3 are
// different sources, so a caller has to pass the same object along to get a match.
TEST(EnumRecordsTest, MemoryImagesAreEqualOnlyForTheSameBytesObject) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  // Dereferencing copies the bytes into a second vector with its own address.
  auto sameContent = std::make_shared<const std::vector<std::uint8_t>>(*bytes);
  EXPECT_EQ(MemoryImageSource{bytes}, MemoryImageSource{bytes});
  EXPECT_NE(MemoryImageSource{bytes}, MemoryImageSource{sameContent});
  // Only equal sources must have equal hashes; nothing is asked of the hashes of unequal ones,
  // which may collide.
  EXPECT_EQ(std::hash<MemoryImageSource>()({bytes}), std::hash<MemoryImageSource>()({bytes}));
}

// Each check starts from a copy and changes a single field, so an inequality can come only from
// that field. The copies also have to hash alike, or an unordered container would miss an equal
// filter.
TEST(EnumRecordsTest, FiltersCompareEveryField) {
  using std::chrono::day;
  using std::chrono::month;
  using std::chrono::year;
  const DocumentListFilter docs{"q", "pdf", "f", "o", "s", "t", "new"};
  DocumentListFilter otherType = docs;
  otherType.type = "docx";
  EXPECT_EQ(docs, DocumentListFilter(docs));
  EXPECT_NE(docs, otherType);
  EXPECT_EQ(std::hash<DocumentListFilter>()(docs), std::hash<DocumentListFilter>()(DocumentListFilter(docs)));

  const DateRangeFilter range{7, year(2024) / month(3) / day(1), year(2024) / month(3) / day(31)};
  DateRangeFilter laterEnd = range;
  // Moves the end by a single day, from 31 March to 1 April, the smallest change a date can have.
  laterEnd.end = year(2024) / month(4) / day(1);
  EXPECT_EQ(range, DateRangeFilter(range));
  EXPECT_NE(range, laterEnd);
  // The leading number counts on its own and is not derived from the dates: 7 stands beside a
  // range of 31 days, and 30 with the same dates is another filter.
  EXPECT_NE(range, (DateRangeFilter{30, range.start, range.end}));
  EXPECT_EQ(std::hash<DateRangeFilter>()(range), std::hash<DateRangeFilter>()(DateRangeFilter(range)));

  const OrderListFilter orders{"shipping", "an", "web", 2};
  EXPECT_EQ(orders, OrderListFilter(orders));
  // A change in the first field or in the last number alone is enough to make two order filters
  // unequal.
  EXPECT_NE(orders, (OrderListFilter{"done", "an", "web", 2}));
  EXPECT_NE(orders, (OrderListFilter{"shipping", "an", "web", 3}));
}

}  // namespace
}  // namespace qv::core
