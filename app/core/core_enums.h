// The application's own enumerations, with their printable forms (toString) and, where the
// order is stored or shown, their positions (enumIndex / enumFromIndex). See core_enum_traits.h.
// LogLevel lives in core_log_level.h; the rich editor's types in core_enums_rich.h.
#pragma once

#include "app/core/core_enum_traits.h"
#include "app/core/core_log_level.h"

namespace qv::core {

enum class NavSection {
  chats, storage, tasks, notifications, notificationSettings, documents, callcenter, sales,
  marketing, channels, care, approvals,
};
QV_ENUM_TRAITS(NavSection, "NavSection", false, NavSection::approvals, "chats", "storage", "tasks",
               "notifications", "notificationSettings", "documents", "callcenter", "sales",
               "marketing", "channels", "care", "approvals");

enum class FormFactor { phone, tablet, desktop };
QV_ENUM_TRAITS(FormFactor, "FormFactor", false, FormFactor::desktop, "phone", "tablet", "desktop");

// The theme the user chose; system follows the desktop's dark preference.
enum class ThemeMode { system, light, dark };
QV_ENUM_TRAITS(ThemeMode, "ThemeMode", false, ThemeMode::dark, "system", "light", "dark");

enum class QrPhase { waiting, scanned, approved, expired, rejected };
QV_ENUM_TRAITS(QrPhase, "QrPhase", false, QrPhase::rejected, "waiting", "scanned", "approved",
               "expired", "rejected");

// How opening the encrypted database went; written to "ui.log".
enum class DbCipherOutcome { opened, created, migrated, unavailable, migrationFailed, resetUnreadable };
QV_ENUM_TRAITS(DbCipherOutcome, "DbCipherOutcome", false, DbCipherOutcome::resetUnreadable, "opened",
               "created", "migrated", "unavailable", "migrationFailed", "resetUnreadable");

// Stored by position in the local database: never reorder, only append.
enum class ConversationType { direct, group, business };
QV_ENUM_TRAITS(ConversationType, "ConversationType", true, ConversationType::business, "direct",
               "group", "business");

// Stored by position.
enum class MessageKind { text, image, file, video, sticker, call, system };
QV_ENUM_TRAITS(MessageKind, "MessageKind", true, MessageKind::system, "text", "image", "file",
               "video", "sticker", "call", "system");

// Stored by position.
enum class MessageStatus { sending, failed, sent, delivered, seen };
QV_ENUM_TRAITS(MessageStatus, "MessageStatus", true, MessageStatus::seen, "sending", "failed", "sent",
               "delivered", "seen");

// Stored by position.
enum class AttachmentKind { image, video, file, audio };
QV_ENUM_TRAITS(AttachmentKind, "AttachmentKind", true, AttachmentKind::audio, "image", "video", "file",
               "audio");

// Stored by position.
enum class AttachmentState { none, queued, downloading, done, failed };
QV_ENUM_TRAITS(AttachmentState, "AttachmentState", true, AttachmentState::failed, "none", "queued",
               "downloading", "done", "failed");

// Stored by position.
enum class OutboxState { pending, failed };
QV_ENUM_TRAITS(OutboxState, "OutboxState", true, OutboxState::failed, "pending", "failed");

enum class MediaVariant { thumb, original };
QV_ENUM_TRAITS(MediaVariant, "MediaVariant", false, MediaVariant::original, "thumb", "original");

QV_ENUM_TRAITS(LogLevel, "LogLevel", false, LogLevel::error, "info", "warn", "error");

enum class AvatarOwner { user, conversation };
QV_ENUM_TRAITS(AvatarOwner, "AvatarOwner", false, AvatarOwner::conversation, "user", "conversation");

// Download queues are served in this order.
enum class DownloadPriority { visible, nextPage, background };
QV_ENUM_TRAITS(DownloadPriority, "DownloadPriority", true, DownloadPriority::background, "visible",
               "nextPage", "background");

enum class SyncStage { conversations, messages, done, failed, cancelled };
QV_ENUM_TRAITS(SyncStage, "SyncStage", false, SyncStage::cancelled, "conversations", "messages",
               "done", "failed", "cancelled");

// Module marks.
enum class VelmoraCategory { work, sales, hr, fin, prod, wh, status };
QV_ENUM_TRAITS(VelmoraCategory, "VelmoraCategory", false, VelmoraCategory::status, "work", "sales",
               "hr", "fin", "prod", "wh", "status");

enum class LoginTimeSlot { morning, noon, afternoon, evening, lateNight };
QV_ENUM_TRAITS(LoginTimeSlot, "LoginTimeSlot", false, LoginTimeSlot::lateNight, "morning", "noon",
               "afternoon", "evening", "lateNight");

// Call-centre calls.
enum class CallPhase { ringing, connecting, dialing, inCall, wrapUp };
QV_ENUM_TRAITS(CallPhase, "CallPhase", false, CallPhase::wrapUp, "ringing", "connecting", "dialing",
               "inCall", "wrapUp");

// In-app calls.
enum class ICallPhase { incoming, outgoing, connecting, active, ended };
QV_ENUM_TRAITS(ICallPhase, "ICallPhase", false, ICallPhase::ended, "incoming", "outgoing",
               "connecting", "active", "ended");

// Listed in this order.
enum class CaptureMode { region, appWindow, fullScreen };
QV_ENUM_TRAITS(CaptureMode, "CaptureMode", true, CaptureMode::fullScreen, "region", "appWindow",
               "fullScreen");

enum class ConversationFilter { all, unread, groups, customers, pinned };
QV_ENUM_TRAITS(ConversationFilter, "ConversationFilter", false, ConversationFilter::pinned, "all",
               "unread", "groups", "customers", "pinned");

enum class DocView { library, folders, editor, sign, connect };
QV_ENUM_TRAITS(DocView, "DocView", false, DocView::connect, "library", "folders", "editor", "sign",
               "connect");

// Marketing hub tabs, listed in this order.
enum class AdsTab {
  dashboard, campaigns, report, keywords, seo, analytics, tracking, accounts, projects, review,
  toolEmail, toolZns, toolZaloCn, toolCrmZalo, toolPush, toolInapp, toolSms,
};
QV_ENUM_TRAITS(AdsTab, "AdsTab", true, AdsTab::toolSms, "dashboard", "campaigns", "report", "keywords",
               "seo", "analytics", "tracking", "accounts", "projects", "review", "toolEmail",
               "toolZns", "toolZaloCn", "toolCrmZalo", "toolPush", "toolInapp", "toolSms");

// What the date-time picker asks for.
enum class PickerMode { date, time, dateTime };
QV_ENUM_TRAITS(PickerMode, "PickerMode", false, PickerMode::dateTime, "date", "time", "dateTime");

enum class SaleMode { pos, order };
QV_ENUM_TRAITS(SaleMode, "SaleMode", false, SaleMode::order, "pos", "order");

enum class SalesView { dashboard, orders, pos, shipments, slips, stock };
QV_ENUM_TRAITS(SalesView, "SalesView", false, SalesView::stock, "dashboard", "orders", "pos",
               "shipments", "slips", "stock");

// Settings pages, listed in this order.
enum class SettingsSection { general, account, notifications, privacy, data, database, logs };
QV_ENUM_TRAITS(SettingsSection, "SettingsSection", true, SettingsSection::logs, "general", "account",
               "notifications", "privacy", "data", "database", "logs");

// Chat wallpaper presets, listed in this order; an unknown name reads as suong.
enum class ChatWallpaper { none, suong, lua, sen, dem };
QV_ENUM_TRAITS(ChatWallpaper, "ChatWallpaper", true, ChatWallpaper::dem, "none", "suong", "lua", "sen",
               "dem");
constexpr ChatWallpaper chatWallpaperFromName(std::string_view name) {
  return enumFromName(name, ChatWallpaper::suong);
}

// Types local to one screen; their printable forms start with "_".
namespace new_conversation {
enum class FormKind { newChat, createGroup, addMembers };
}  // namespace new_conversation
QV_ENUM_TRAITS(new_conversation::FormKind, "_FormKind", false, new_conversation::FormKind::addMembers,
               "newChat", "createGroup", "addMembers");

namespace ai_form {
enum class View { form, loading, result };
}  // namespace ai_form
QV_ENUM_TRAITS(ai_form::View, "_View", false, ai_form::View::result, "form", "loading", "result");

namespace pin_setup {
enum class Step { current, length, create, confirm };
}  // namespace pin_setup
QV_ENUM_TRAITS(pin_setup::Step, "_Step", false, pin_setup::Step::confirm, "current", "length", "create",
               "confirm");

}  // namespace qv::core
