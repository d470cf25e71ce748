#include "app/ai/platform/pieces/pieces_ai_provider.h"

#include "app/core/core_translate.h"

namespace qv::ai {

using core::translateText;

const std::map<std::string, std::string>& agentRoleLabels() {
  static const std::map<std::string, std::string> labels{
      {"sales", translateText("Sales — Tư vấn & chốt đơn")},
      {"aftersale", translateText("After-sale — Chăm sóc sau bán")},
      {"nurture", translateText("Nurture — Nuôi lead")},
      {"support", translateText("Support — Hỗ trợ kỹ thuật")},
      {"general", translateText("General — Đa năng")},
      {"content_writer", translateText("Content Writer — Viết nội dung")},
  };
  return labels;
}

}  // namespace qv::ai
