// Glyphs of the AI agents' screens and the internal assistant's chat; the icon table maps them
// like every other.
#pragma once

namespace qv::ui::glyph {

inline constexpr char32_t agentRouting = 0xF062C;    // source-branch
inline constexpr char32_t agentTools = 0xF1064;      // tools
inline constexpr char32_t agentToolCall = 0xF0BE0;   // wrench-outline
inline constexpr char32_t agentTemplate = 0xF0AB8;   // text-box-multiple-outline
inline constexpr char32_t agentSource = 0xF09EE;     // file-document-outline
inline constexpr char32_t agentChannel = 0xF0822;    // forum-outline
inline constexpr char32_t agentProvider = 0xF061A;   // chip
inline constexpr char32_t agentPriority = 0xF023D;   // flag-outline
inline constexpr char32_t agentView = 0xF06D0;       // eye-outline
inline constexpr char32_t agentEdit = 0xF0CB6;       // pencil-outline
inline constexpr char32_t agentMenu = 0xF01D9;       // dots-vertical
inline constexpr char32_t agentChatTest = 0xF12CA;   // chat-processing-outline
inline constexpr char32_t agentToolError = 0xF05D6;  // alert-circle-outline

}  // namespace qv::ui::glyph
