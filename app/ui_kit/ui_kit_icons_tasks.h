// The glyphs of the tasks section, in the icon table beside the others (ui_kit_icons.cpp); kept
// apart so the screens that do not draw them do not depend on them.
#pragma once

namespace qv::ui::glyph {

inline constexpr char32_t priorityFlag = 0xE0E4;
inline constexpr char32_t workPending = 0xE0D5;
inline constexpr char32_t openCircle = 0xE1F0;
inline constexpr char32_t comment = 0xE1F1;
inline constexpr char32_t subtasks = 0xE1F2;
inline constexpr char32_t checklist = 0xE1F3;
inline constexpr char32_t refresh = 0xE1F4;
inline constexpr char32_t subItem = 0xE1F6;
inline constexpr char32_t tasksColumn = 0xE1F7;
inline constexpr char32_t phase = 0xE1F8;
inline constexpr char32_t personalToday = 0xE1F9;
inline constexpr char32_t overdueMark = 0xE1FA;
inline constexpr char32_t weekMark = 0xE1FB;
inline constexpr char32_t createdMark = 0xE1FC;
inline constexpr char32_t followingMark = 0xE1FD;
inline constexpr char32_t workInspect = 0xE042;
inline constexpr char32_t choiceOff = 0xE0DB;
inline constexpr char32_t dragHandle = 0xE0CF;
inline constexpr char32_t workVolume = 0xE0D4;
inline constexpr char32_t quickAdd = 0xE06D;
inline constexpr char32_t projectCategory = 0xE099;
inline constexpr char32_t projectFeatures = 0xF0A1D;  // view-dashboard-outline
inline constexpr char32_t projectBoard = 0xF1487;     // view-column-outline
inline constexpr char32_t projectTimeline = 0xF066E;  // chart-timeline
inline constexpr char32_t excelFile = 0xF102D;        // file-excel-outline
inline constexpr char32_t askAi = 0xF167A;            // robot-outline
inline constexpr char32_t aiSchedule = 0xF00F0;       // calendar-clock
inline constexpr char32_t dropDown = 0xF035D;         // menu-down
// What the AI is asked to do about a task or a project.
inline constexpr char32_t aiSummary = 0xE101;
inline constexpr char32_t aiReport = 0xE094;
inline constexpr char32_t aiQuestion = 0xE1FE;
// The kinds of a project's server-built reports (with projectCategory and excelFile).
inline constexpr char32_t contractFinance = 0xE00B;
inline constexpr char32_t statementReport = 0xE044;

}  // namespace qv::ui::glyph
