// The fixed colours of the AI & apps screens, the same in both themes: the catalogue apps' brand
// colours, the Gemini tile's gradient and the AI marks; their values live in ui_kit_palette.cpp.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::aiColour {

extern const AppColor claude;
extern const AppColor chatgpt;
extern const AppColor deepseek;
extern const AppColor grok;
extern const AppColor gemini;
extern const AppColor ollama;
extern const AppColor gmail;
extern const AppColor gdrive;
// The Gemini tile's diagonal, top-left to bottom-right.
extern const AppColor geminiStart;
extern const AppColor geminiMiddle;
extern const AppColor geminiEnd;
extern const AppColor produced;   // what the AI writes, the "Mặc định" badge, the default AI figure
extern const AppColor healthy;    // connected, done
extern const AppColor failing;    // an error, a failing key
extern const AppColor waiting;    // the review badge, a machine not taking jobs
extern const AppColor neutral;
// The writing tools: the AI tab, command bar and field writer, the SEO tab, their error line.
extern const AppColor writer;
extern const AppColor seoTab;
extern const AppColor writerError;
extern const AppColor writerWarning;
// The choice cards' soft fill and hairline in the light and the dark theme.
extern const AppColor softPanelLight;
extern const AppColor softPanelDark;
extern const AppColor hairlineLight;

}  // namespace qv::ui::aiColour
