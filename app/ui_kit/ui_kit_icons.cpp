/*
 * Turns an application glyph into something GTK can draw. One lookup table maps the glyph to a
 * code point of the icon font, with a question-mark circle standing in for a glyph that has no
 * row. That code point becomes UTF-8 text, and the text becomes either a Pango markup span or a
 * label, which can in turn be wrapped in a button. Everything drawn here passes through
 * iconFontCodePoint, so adding or changing a row affects the text, markup, label and button forms
 * together. The table is the only shared state, and it is never modified once built.
 */
#include "app/ui_kit/ui_kit_icons.h"

#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_ai_connect.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdio>
#include <unordered_map>

#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {

// Glyph -> Material Design Icons code point (names from the font's own list).
const std::unordered_map<char32_t, char32_t>& table() {
  // The left value is what callers pass, the right value is what the font draws: glyph::close is
  // 0xE062 and draws 0xF0156. A glyph already named by the font's own code point still needs a
  // row, mapping it to itself, because the lookup does not pass unlisted values through. A high
  // key is not proof of such a row: glyph::toolkitStopped is 0xF01DC yet draws 0xF0351. Keys may
  // repeat only with equal values, as openFile and richExternal do (both 0xF03CC), since the map
  // keeps one pair per key and drops the other without an error.
  static const std::unordered_map<char32_t, char32_t> map{
      {glyph::approvals, 0xF1740},      // check-decagram-outline
      {glyph::signingCertificate, 0xF1188},  // certificate-outline
      {glyph::usbToken, 0xF129F},            // usb-flash-drive-outline
      {glyph::fileUpload, 0xF0E07},          // upload-outline
      {glyph::chats, 0xF036A},          // message-text-outline
      {glyph::notifications, 0xF009C},  // bell-outline
      {glyph::tasks, 0xF0814},          // briefcase-outline
      {glyph::addAccount, 0xF0801},     // account-plus-outline
      {glyph::groups, 0xF0B58},         // account-group-outline
      {glyph::settings, 0xF08BB},       // cog-outline
      {glyph::unread, 0xF0B92},         // email-mark-as-unread
      {glyph::documents, 0xF0256},      // folder-outline
      {glyph::sales, 0xF0111},          // cart-outline
      {glyph::callCentre, 0xF1182},     // phone-in-talk-outline
      {glyph::logout, 0xF0343},         // logout
      {glyph::warning, 0xF05D6},        // alert-circle-outline
      {glyph::info, 0xF02FD},           // information-outline
      {glyph::close, 0xF0156},          // close
      {glyph::check, 0xF012C},          // check
      {glyph::chevronRight, 0xF0142},   // chevron-right
      {glyph::chevronLeft, 0xF0141},    // chevron-left
      {glyph::chevronDown, 0xF0140},    // chevron-down
      {glyph::chevronUp, 0xF0143},      // chevron-up
      {glyph::trash, 0xF09E7},          // delete-outline
      {glyph::clock, 0xF0150},          // clock-outline
      {glyph::wallpaper, 0xF0976},      // image-outline
      {glyph::filter, 0xF0236},         // filter-variant
      {glyph::reconnecting, 0xF16C7},   // wifi-sync
      {glyph::more, 0xF01D8},           // dots-horizontal
      {glyph::add, 0xF0415},            // plus
      {glyph::minus, 0xF0374},          // minus
      {glyph::copy, 0xF018F},           // content-copy
      {glyph::eye, 0xF06D0},            // eye-outline
      {glyph::eyeOff, 0xF06D1},         // eye-off-outline
      {glyph::lock, 0xF0341},           // lock-outline
      {glyph::pin, 0xF0773},            // lock-reset
      {glyph::marketing, 0xF0B23},      // bullhorn-outline
      {glyph::preview, 0xF09EE},        // file-document-outline
      {glyph::care, 0xF02CE},           // headset
      {glyph::channels, 0xF1720},       // broadcast
      {glyph::quickReply, 0xF15AA},     // message-flash-outline
      {glyph::sound, 0xF057E},          // volume-high
      {glyph::arrowUp, 0xF005D},        // arrow-up
      {glyph::arrowDown, 0xF0045},      // arrow-down
      {glyph::enterKey, 0xF0311},       // keyboard-return
      {glyph::themeSystem, 0xF050E},    // theme-light-dark
      {glyph::gestures, 0xF1822},       // hand-wave-outline
      {glyph::symbols, 0xF02D5},        // heart-outline
      {glyph::star, 0xF04D2},           // star-outline
      {glyph::themeLight, 0xF05A8},     // white-balance-sunny
      {glyph::themeDark, 0xF0594},      // weather-night
      {glyph::language, glyph::language},  // translate
      {glyph::storage, 0xF1632},        // database-outline
      {glyph::chart, 0xF012A},          // chart-line
      {glyph::sellCache, 0xF00E8},      // cached
      {glyph::productCatalogue, 0xF03D7},  // package-variant-closed
      {glyph::person, 0xF0013},         // account-outline
      {glyph::members, 0xF000F},        // account-multiple-outline
      {glyph::searchIndex, 0xF0349},    // magnify
      {glyph::attachment, 0xF03E2},     // paperclip
      {glyph::syncMarker, 0xF04E6},     // sync
      {glyph::sendQueue, 0xF1164},      // send-clock-outline
      {glyph::systemTable, 0xF04EB},    // table
      {glyph::cardProject, 0xF0255},     // folder-multiple-outline
      {glyph::cardLead, 0xF0BE8},        // account-star-outline
      {glyph::cardPayment, 0xF019B},     // credit-card-outline
      {glyph::cardDelivery, 0xF129B},    // truck-delivery-outline
      {glyph::cardTransfer, 0xF04E1},    // swap-horizontal
      {glyph::cardStockCount, 0xF08A8},  // clipboard-check-outline
      {glyph::cardApproved, 0xF05E1},    // check-circle-outline
      {glyph::cardRejected, 0xF015A},    // close-circle-outline
      {glyph::cardBill, 0xF19DC},        // receipt-text-outline
      {glyph::cardStore, 0xF10C1},       // storefront-outline
      {glyph::cardAdjusted, 0xF1542},    // tune-variant
      {glyph::cardOrder, 0xF0111},       // cart-outline
      {glyph::cardNote, 0xF11D7},        // note-text-outline
      {glyph::cardChecklist, 0xF0756},   // format-list-checks
      {glyph::cardSurplus, 0xF0060},     // arrow-up-bold-circle-outline
      {glyph::cardClock, 0xF0150},       // clock-outline
      {glyph::cardAddress, 0xF07D9},     // map-marker-outline
      {glyph::cardMoney, 0xF0114},       // cash
      {glyph::cardGift, 0xF02A1},        // gift-outline
      {glyph::label, 0xF04FC},           // tag-outline
      {glyph::cardBullet, 0xF0316},      // label-outline: a dot this small reads as a missing icon
      {glyph::toolkitStopped, 0xF0351},     // map-marker-off
      {glyph::toolkitPinFilled, 0xF0403},   // pin
      {glyph::toolkitPinOutlined, 0xF0931}, // pin-outline
      {glyph::toolkitEmoji, 0xF01F5},       // emoticon-happy-outline
      {0xF77E, 0xF024B},                    // folder: the toolkit standard font's folder
      {glyph::server, glyph::server},          // server
      {glyph::cardCode, glyph::cardCode},      // barcode
      {glyph::lockFilled, glyph::lockFilled},  // lock
      {glyph::lockOpen, glyph::lockOpen},      // lock-open-variant-outline
      {glyph::qrCode, glyph::qrCode},          // qrcode
      {glyph::password, glyph::password},      // form-textbox-password
      {glyph::arrowRight, glyph::arrowRight},  // arrow-right
      {glyph::timeUp, glyph::timeUp},          // timer-sand-complete
      {glyph::cancel, glyph::cancel},          // cancel
      {glyph::backspace, glyph::backspace},    // backspace-outline
      {glyph::errorMark, glyph::errorMark},    // alert-octagon-outline
      {glyph::warningMark, glyph::warningMark},  // alert-outline
      {glyph::folderOpen, glyph::folderOpen},  // folder-open-outline
      {glyph::send, glyph::send},              // send-outline
      {glyph::link, glyph::link},              // link-variant
      {glyph::upload, glyph::upload},          // upload
      {glyph::delivered, glyph::delivered},    // check-all
      {glyph::reply, glyph::reply},            // reply
      {glyph::back, 0xF004D},                  // arrow-left
      {glyph::videoCall, 0xF0BDC},             // video-outline
      {glyph::phone, 0xF0DF0},                 // phone-outline
      {glyph::conversationInfo, 0xF02FD},      // information-outline
      {glyph::forward, glyph::forward},        // share
      {glyph::missedCall, glyph::missedCall},  // phone-missed
      {glyph::openFile, glyph::openFile},      // open-in-new
      {glyph::saveAs, glyph::saveAs},          // download-outline
      {glyph::resend, glyph::resend},          // refresh
      {glyph::imageBroken, glyph::imageBroken},  // image-broken-variant
      {glyph::download, glyph::download},        // download
      {glyph::checkCircle, glyph::checkCircle},  // check-circle
      {glyph::picture, glyph::picture},              // image
      {glyph::captureRegion, glyph::captureRegion},  // crop
      {glyph::captureWindow, glyph::captureWindow},  // application
      {glyph::captureScreen, glyph::captureScreen},  // monitor
      {glyph::play, 0xF040A},                    // play
      {glyph::mapPin, glyph::mapPin},            // map-marker
      {glyph::mapView, 0xF0985},                 // map-search-outline
      {glyph::mapDirections, 0xF01D0},           // directions
      {glyph::edit, 0xF0CB6},                    // pencil-outline
      {glyph::ownerBadge, 0xF01A5},              // crown
      {glyph::cleanUp, 0xF00E2},                 // broom
      {glyph::removeMember, 0xF0AED},            // account-remove-outline
      {glyph::markUnread, 0xF01F0},     // email-outline
      {glyph::peopleGroup, 0xF0B58},    // account-group-outline
      {glyph::finance, 0xF0116},        // cash-multiple
      {glyph::security, 0xF0CCC},       // shield-lock-outline
      {glyph::news, 0xF1004},           // newspaper-variant-outline
      {glyph::knowledge, glyph::knowledge},  // book-open-variant
      {glyph::gridView, glyph::gridView},    // view-grid-outline
      {glyph::listView, glyph::listView},    // view-list-outline
      {glyph::aiKey, glyph::aiKey},
      {glyph::aiPause, glyph::aiPause},
      {glyph::aiResume, glyph::aiResume},
      {glyph::aiRunDone, glyph::aiRunDone},
      {glyph::aiRunFailed, glyph::aiRunFailed},
      {glyph::aiRunWaiting, glyph::aiRunWaiting},
      {glyph::aiTokens, glyph::aiTokens},
      {glyph::aiCost, glyph::aiCost},
      {glyph::aiTimer, glyph::aiTimer},
      {glyph::aiTips, glyph::aiTips},
      {glyph::aiSpark, glyph::aiSpark},
      {glyph::aiStore, glyph::aiStore},
      {glyph::aiConnected, glyph::aiConnected},
      {glyph::aiAssistant, glyph::aiAssistant},
      {glyph::aiWrite, glyph::aiWrite},
      {glyph::aiAgent, glyph::aiAgent},
      {glyph::aiReview, glyph::aiReview},
      {glyph::aiReports, glyph::aiReports},
      {glyph::aiActivity, glyph::aiActivity},
      {glyph::aiBrowser, glyph::aiBrowser},
      {glyph::aiTerminal, glyph::aiTerminal},
      {glyph::aiMachines, glyph::aiMachines},
      {glyph::aiShield, glyph::aiShield},
      {glyph::aiRefresh, glyph::aiRefresh},
      {glyph::aiOutward, glyph::aiOutward},
      {glyph::aiChannelGuide, glyph::aiChannelGuide},
      {glyph::aiRing, glyph::aiRing},
      {glyph::agentRouting, glyph::agentRouting},
      {glyph::agentTools, glyph::agentTools},
      {glyph::agentToolCall, glyph::agentToolCall},
      {glyph::agentTemplate, glyph::agentTemplate},
      {glyph::agentSource, glyph::agentSource},
      {glyph::agentChannel, glyph::agentChannel},
      {glyph::agentProvider, glyph::agentProvider},
      {glyph::agentPriority, glyph::agentPriority},
      {glyph::agentView, glyph::agentView},
      {glyph::agentEdit, glyph::agentEdit},
      {glyph::agentMenu, glyph::agentMenu},
      {glyph::agentChatTest, glyph::agentChatTest},
      {glyph::agentToolError, glyph::agentToolError},
      {glyph::priorityFlag, 0xF023B},   // flag
      {glyph::workPending, 0xF0150},    // clock-outline
      {glyph::workInspect, 0xF08A8},    // clipboard-check-outline
      {glyph::choiceOff, 0xF043D},      // radiobox-blank
      {glyph::dragHandle, 0xF01DB},     // drag
      {glyph::workVolume, 0xF0B4D},     // tape-measure
      {glyph::quickAdd, 0xF0415},       // plus
      {glyph::projectCategory, 0xF0832},  // shape-outline
      {glyph::projectFeatures, glyph::projectFeatures},
      {glyph::projectBoard, glyph::projectBoard},
      {glyph::projectTimeline, glyph::projectTimeline},
      {glyph::salesDashboard, 0xF0A1D},        // view-dashboard-outline
      {glyph::salesSlips, 0xF10D5},            // clipboard-list-outline
      {glyph::salesCommission, 0xF1890},       // hand-coin-outline
      {glyph::salesOffline, glyph::salesOffline},
      {glyph::warehouse, glyph::warehouse},
      {glyph::barcode, glyph::barcode},
      {glyph::salesPrint, glyph::salesPrint},  // printer
      {glyph::slipOther, glyph::slipOther},
      {glyph::slipPrint, glyph::slipPrint},
      {glyph::lotAdjust, glyph::lotAdjust},
      {glyph::lotFifo, glyph::lotFifo},
      {glyph::lotStore, glyph::lotStore},
      {glyph::openOnWeb, glyph::openOnWeb},
      {glyph::returnGoods, glyph::returnGoods},
      {glyph::stepDown, glyph::stepDown},
      {glyph::stepUp, glyph::stepUp},
      {glyph::radioOn, glyph::radioOn},
      {glyph::radioOff, glyph::radioOff},
      {glyph::viewGrid, glyph::viewGrid},
      {glyph::viewList, glyph::viewList},
      {glyph::actionsMenu, glyph::actionsMenu},
      {glyph::recipient, glyph::recipient},
      {glyph::addressPin, glyph::addressPin},
      {glyph::pickupStore, glyph::pickupStore},
      {glyph::stockMaterial, glyph::stockMaterial},
      {glyph::excelFile, glyph::excelFile},
      {glyph::askAi, glyph::askAi},
      {glyph::aiSchedule, glyph::aiSchedule},
      {glyph::dropDown, glyph::dropDown},
      {glyph::aiSummary, 0xF09ED},      // text-box-outline
      {glyph::aiReport, 0xF1029},       // file-chart-outline
      {glyph::aiQuestion, 0xF0186},     // comment-question-outline
      {glyph::contractFinance, 0xF19C3},  // file-sign
      {glyph::statementReport, 0xF1029},  // file-chart-outline
      {glyph::openCircle, 0xF0766},     // circle-outline
      {glyph::comment, 0xF0182},        // comment-outline
      {glyph::subtasks, 0xF0645},       // file-tree
      {glyph::checklist, 0xF0756},      // format-list-checks
      {glyph::refresh, 0xF0450},        // refresh
      {glyph::subItem, 0xF060D},        // subdirectory-arrow-right
      {glyph::tasksColumn, 0xF0BAB},    // menu-open
      {glyph::phase, 0xF0256},          // folder-outline
      {glyph::personalToday, 0xF00F6},  // calendar-today
      {glyph::overdueMark, 0xF05CE},    // clock-alert-outline
      {glyph::weekMark, 0xF0A33},       // calendar-week
      {glyph::createdMark, 0xF0FFB},    // account-edit-outline
      {glyph::followingMark, 0xF06D0},  // eye-outline
      {glyph::htmlSource, 0xF0174},     // code-tags
      {glyph::findReplace, 0xF06D4},    // find-replace
      {glyph::search, glyph::search},   // magnify
      {glyph::replace, glyph::replace}, // swap-horizontal
      {glyph::richUndo, 0xF054C},  // undo
      {glyph::richRedo, 0xF044E},  // redo
      {glyph::richBold, 0xF0264},  // format-bold
      {glyph::richItalic, 0xF0277},  // format-italic
      {glyph::richUnderline, 0xF0287},  // format-underline
      {glyph::richStrike, 0xF0281},  // format-strikethrough-variant
      {glyph::richSubscript, 0xF0282},  // format-subscript
      {glyph::richSuperscript, 0xF0283},  // format-superscript
      {glyph::richInlineCode, 0xF0174},  // code-tags
      {glyph::richTextColor, 0xF069E},  // format-color-text
      {glyph::richHighlight, 0xF0E31},  // format-color-highlight
      {glyph::richClearFormat, 0xF0265},  // format-clear
      {glyph::richHeading, 0xF0274},  // format-header-pound
      {glyph::richAlignLeft, 0xF0262},  // format-align-left
      {glyph::richAlignCenter, 0xF0260},  // format-align-center
      {glyph::richAlignRight, 0xF0263},  // format-align-right
      {glyph::richAlignJustify, 0xF0261},  // format-align-justify
      {glyph::richBullets, 0xF0279},  // format-list-bulleted
      {glyph::richNumbers, 0xF027B},  // format-list-numbered
      {glyph::richChecklist, 0xF0756},  // format-list-checks
      {glyph::richOutdent, 0xF0275},  // format-indent-decrease
      {glyph::richIndent, 0xF0276},  // format-indent-increase
      {glyph::richQuote, 0xF027E},  // format-quote-close
      {glyph::richCodeBlock, 0xF0169},  // code-braces
      {glyph::richLink, 0xF0339},  // link-variant
      {glyph::richImage, 0xF0976},  // image-outline
      {glyph::richTable, 0xF04EB},  // table
      {glyph::richHr, 0xF0374},  // minus
      {glyph::richVariable, 0xF0626},  // code-json
      {glyph::richImageLibrary, 0xF02EF},  // image-multiple-outline
      {glyph::richGallery, 0xF11D9},  // view-grid-outline
      {glyph::richVideo, 0xF040B},  // play-box-outline
      {glyph::richCta, 0xF12A8},  // gesture-tap-button
      {glyph::richFullscreen, glyph::richFullscreen},  // fullscreen
      {glyph::richExitFullscreen, glyph::richExitFullscreen},  // fullscreen-exit
      {glyph::richShortcuts, glyph::richShortcuts},  // keyboard-outline
      {glyph::richArrowUp, glyph::richArrowUp},  // arrow-up
      {glyph::richExternal, glyph::richExternal},  // open-in-new
      {glyph::richMail, glyph::richMail},  // email-outline
      {glyph::richChat, glyph::richChat},  // message-text-outline
      {glyph::richPhone, glyph::richPhone},  // phone-outline
      {glyph::richImageSize, glyph::richImageSize},  // image-size-select-large
      {glyph::richLockRatio, glyph::richLockRatio},  // lock-outline
      {glyph::richUnlockRatio, glyph::richUnlockRatio},  // lock-open-variant-outline
      {glyph::richBorders, glyph::richBorders},  // border-all
      {glyph::richCellColor, glyph::richCellColor},  // format-color-fill
      {glyph::richRowAbove, glyph::richRowAbove},  // table-row-plus-before
      {glyph::richRowBelow, glyph::richRowBelow},  // table-row-plus-after
      {glyph::richColLeft, glyph::richColLeft},  // table-column-plus-before
      {glyph::richColRight, glyph::richColRight},  // table-column-plus-after
      {glyph::richDeleteRow, glyph::richDeleteRow},  // table-row-remove
      {glyph::richDeleteCol, glyph::richDeleteCol},  // table-column-remove
      {glyph::richDeleteTable, glyph::richDeleteTable},  // table-remove
      {glyph::richMergeCells, glyph::richMergeCells},  // table-merge-cells
      {glyph::richSplitCell, glyph::richSplitCell},  // table-split-cell
      {glyph::richAi, glyph::richAi},  // creation
      {glyph::richAiWrite, glyph::richAiWrite},  // pencil-outline
      {glyph::richInsertBelow, glyph::richInsertBelow},  // arrow-collapse-down
      {glyph::richRetry, glyph::richRetry},  // refresh
      {glyph::richSeo, glyph::richSeo},  // chart-box-outline
      {glyph::richGlobe, glyph::richGlobe},  // web
      {glyph::richStar, glyph::richStar},  // star-outline
      {glyph::approvalProposal, 0xF0DC9},       // file-document-edit-outline
      {glyph::approvalLeave, 0xF0092},          // beach
      {glyph::approvalSalaryAdvance, 0xF185C},  // cash-fast
      {glyph::approvalPayroll, 0xF13B9},        // table-account
      {glyph::approvalCommission, 0xF1278},     // percent-outline
      {glyph::approvalOvertime, 0xF1862},       // clock-plus-outline
      {glyph::approvalFuel, 0xF0EB8},           // gas-station-outline
      {glyph::approvalRepair, 0xF1814},         // car-wrench
      {glyph::approvalPartIn, 0xF19D8},         // package-variant-plus
      {glyph::approvalPartOut, 0xF11A3},        // shield-sync-outline
      {glyph::approvalKpi, 0xF08C9},            // bullseye-arrow
      {glyph::fileGeneric, 0xF0224},            // file-outline
      {glyph::fileVideo, 0xF0E2C},              // file-video-outline
      {glyph::fileArchive, 0xF07B9},            // folder-zip-outline
      {glyph::folderFilled, glyph::folderFilled},  // folder
      {glyph::signature, glyph::signature},        // signature-freehand
      {glyph::folderAdd, glyph::folderAdd},        // folder-plus-outline
      {glyph::documentShared, 0xF0497},            // share-variant
      {glyph::documentPublic, 0xF01E7},            // earth
      {glyph::documentVersions, glyph::documentVersions},  // history
      {glyph::tokenPin, glyph::tokenPin},          // key-variant
      {glyph::signReason, glyph::signReason},      // note-edit-outline
      {glyph::signPlace, glyph::signPlace},        // map-marker
      {glyph::findPlace, glyph::findPlace},        // crosshairs-gps
      {glyph::signedMark, glyph::signedMark},      // check-circle
      {glyph::callMicrophone, glyph::callMicrophone},                // microphone
      {glyph::callMicrophoneOff, glyph::callMicrophoneOff},          // microphone-off
      {glyph::callHangUp, glyph::callHangUp},                        // phone-hangup
      {glyph::callIncoming, glyph::callIncoming},                    // phone-incoming
      {glyph::callOutgoing, glyph::callOutgoing},                    // phone-outgoing
      {glyph::callViaComputer, glyph::callViaComputer},              // laptop
      {glyph::callViaAndroid, glyph::callViaAndroid},                // android
      {glyph::callRecordingReceived, glyph::callRecordingReceived},  // record-circle
      {glyph::callbackTime, glyph::callbackTime},                    // clock-outline
      {glyph::wrapUpDone, glyph::wrapUpDone},                        // check-circle-outline
      {glyph::autoDial, glyph::autoDial},                            // autorenew
      {glyph::autoDialStop, glyph::autoDialStop},                    // stop
      {glyph::autoDialPause, glyph::autoDialPause},                  // pause
      {glyph::inCallCamera, glyph::inCallCamera},                    // video
      {glyph::inCallCameraOff, glyph::inCallCameraOff},              // video-off
      {glyph::inCallShareScreen, glyph::inCallShareScreen},          // monitor-share
      {glyph::inCallRecord, glyph::inCallRecord},                    // record
      {glyph::inCallGroup, glyph::inCallGroup},                      // account-group
  };
  // The map is built on the first call and the same object is handed out from then on, so the
  // reference stays valid and lookups made during another file's static initialisation also find
  // it filled. Different glyphs may share a drawing, for example clock and cardClock both give
  // 0xF0150, so a font code point cannot be turned back into the glyph that asked for it.
  return map;
}

// Used as a result, not as a key: the lookup returns it directly and does not search the table
// again. It has to be a code point that the icon font really contains, otherwise a glyph without a
// row would show as the empty box this value is there to prevent.
constexpr char32_t kMissing = 0xF0625;  // help-circle-outline

}  // namespace

// Accepts any value and never fails, so callers need no check before drawing. With a row,
// glyph::add (0xE080) gives 0xF0415; without one, the result is 0xF0625. The result alone does not
// say whether a row was found; hasIcon answers that.
char32_t iconFontCodePoint(char32_t glyph) {
  // Searches with find rather than operator[], which would insert a row for an unknown glyph and
  // does not compile on a const map.
  auto it = table().find(glyph);
  // The iterator is compared with the end of a second table() call. This is valid only because
  // both calls return a reference to the same map; if table() returned a copy, the two iterators
  // would belong to different containers and could not be compared.
  return it == table().end() ? kMissing : it->second;
}

// Tests for a row without drawing anything. This is the way to tell a real icon from the fallback
// circle, because the other functions here substitute the circle silently. It looks at the table
// only and does not check that the font is installed or holds the mapped code point.
bool hasIcon(char32_t glyph) { return table().count(glyph) != 0; }

// Encodes the mapped code point, not the glyph passed in, so the text makes sense only in the icon
// font. For glyph::approvals (0xE002) the table gives 0xF1740, which becomes the four bytes F3 B1
// 9D 80. An unlisted glyph gives the circle, F3 B0 98 A5, so the result is not empty in that case
// either.
std::string iconText(char32_t glyph) {
  // g_unichar_to_utf8 requires room for at least six bytes whatever the character is, so this must
  // not be cut down to the four bytes that the code points of the icon font take.
  char buf[8];
  // The return value is the number of bytes written. It has to be kept, because GLib does not put
  // a terminating zero after them.
  int n = g_unichar_to_utf8(static_cast<gunichar>(iconFontCodePoint(glyph)), buf);
  // Built from pointer and length for that reason: constructing the string from buf alone would
  // read on past the encoded character into uninitialised bytes. The length counts bytes, so one
  // icon has a size of 4 although it is a single character.
  return std::string(buf, static_cast<std::size_t>(n));
}

// Builds a complete span that carries its own family, size and colour, so it can sit in the middle
// of a label whose other text uses another font. The result has to be set as markup; set as plain
// text, the tags themselves would be shown. Text that a caller joins to it must be escaped by the
// caller, because nothing is escaped here. The colour is written into the string, so a later
// change of colour needs the markup to be built again.
std::string iconMarkup(char32_t glyph, double sizePx, const AppColor& colour) {
  // Holds the opening tag only. Its fixed text and the family name take 64 characters, which
  // leaves 95 for the size and the colour before the terminating zero. snprintf would cut a longer
  // tag short, and Pango rejects a span whose tag is not closed, so enlarge this when adding
  // attributes or using a longer family name. As an example of the size, 16 px gives 16 * 0.75 *
  // 1024 = 12288, which is 12 points; the cast drops any fraction, so 13.3 px gives 10214.
  char head[160];
  // Markup sizes are in 1024ths of a point; at 96 dpi a pixel is 0.75 point.
  std::snprintf(head, sizeof head, "<span font_family=\"%s\" size=\"%d\" foreground=\"%s\">", kIconFontFamily,
                static_cast<int>(sizePx * 0.75 * 1024), colour.hex().c_str());
  // The first operand is made a std::string so that + joins strings instead of being applied to a
  // char array. The closing tag is added here and not in the buffer, which keeps the icon text
  // outside the length limit of the tag.
  return std::string(head) + iconText(glyph) + "</span>";
}

// Returns a managed label that has no parent yet. The caller has to add it to a container, which
// then owns it and destroys it along with itself; the caller must not delete it. Unlike
// iconMarkup, it takes a style class instead of a fixed colour, so the style sheet decides the
// colour. The function does not show the label, which is left to the caller, for instance through
// show_all on the parent.
Gtk::Label* makeIcon(char32_t glyph, double sizePx, const std::string& cssColourClass) {
  // The text is resolved once, when the label is made. The label does not remember which glyph it
  // came from, so a caller that wants to swap the icon has to set new text from iconText.
  auto* label = Gtk::make_managed<Gtk::Label>(iconText(glyph));
  // The family has to be the one the table was written for. These are private use code points,
  // with no meaning agreed between fonts, so a text font would show an empty box or some unrelated
  // symbol.
  setFont(*label, sizePx, 400, kIconFontFamily);
  // Added to each icon label whatever its colour, so one rule in the style sheet can reach all
  // icons made here, including those inside buttons.
  label->get_style_context()->add_class("qv-icon");
  // Passed on without a test, so setColourClass also receives the empty default used by icons that
  // keep the inherited colour. Any change to that helper has to go on accepting it.
  setColourClass(*label, cssColourClass);
  return label;
}

// Builds on makeIcon, so an unlisted glyph gives a working button with the circle on it. The
// button comes back managed, without a parent and with no click handler: the caller adds it to a
// container, connects the signal and shows it. The name is used exactly as given, so it has to be
// in the user's language before the call.
Gtk::Button* makeIconButton(char32_t glyph, double sizePx, const std::string& name) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("qv-icon-button");
  // The button becomes the owner of the managed label, and both go away together. A button holds
  // one child, so replacing the icon later means changing this label's text or removing it before
  // adding another. The muted class is fixed here; a button whose icon needs another colour has to
  // be put together from makeIcon instead.
  button->add(*makeIcon(glyph, sizePx, "qv-fg-muted"));
  // Set as plain text, not markup, so a name containing an ampersand or an angle bracket appears
  // as written and must not be escaped beforehand.
  button->set_tooltip_text(name);
  // The button's only content is a private use character, which gives a screen reader nothing
  // meaningful to speak. The name therefore goes to the accessibility layer as well as to the
  // tooltip, and code that renames the button later has to update both to keep them the same.
  setAccessible(*button, name, AccessibleRole::pushButton);
  return button;
}

}  // namespace qv::ui
