/*
 * Normalises quick-reply shortcuts, decides clashes and edit rights, and creates the starter
 * templates on the server. For a clash check, the typed text goes through quickReplyShortcutText()
 * and is looked up in the set from takenQuickReplyShortcuts(); both sides are lower-cased, so
 * "/Chao" meets a stored "CHAO". The starters are saved as a chain in which each answer triggers
 * the next save, and the running count travels along as an argument, so no shared counter is
 * needed.
 */
#include "app/chat/messages/messages_quick_reply_rules.h"

#include <algorithm>
#include <memory>

#include "app/chat/messages/messages_composer_rules.h"
#include "app/core/core_text_trim.h"

namespace qv::chat {

std::string quickReplyShortcutText(const std::string& typed) {
  std::string text = core::trimmedText(typed);
  text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
  return lowerCaseText(text);
}

std::set<std::string> takenQuickReplyShortcuts(const std::vector<QuickReply>& templates,
                                               const std::optional<std::string>& exceptId) {
  std::set<std::string> taken;
  for (const QuickReply& reply : templates) {
    // The template being edited is left out; otherwise saving it with its shortcut unchanged would
    // count as a clash with itself.
    if (exceptId && reply.id == *exceptId) continue;
    std::string shortcut = lowerCaseText(reply.shortcut);
    if (!shortcut.empty()) taken.insert(std::move(shortcut));
  }
  return taken;
}

bool quickReplyShortcutTaken(const std::string& shortcutText, const std::set<std::string>& taken) {
  return !shortcutText.empty() && taken.contains(shortcutText);
}

bool canEditQuickReply(const QuickReply* reply, const std::string& userId) {
  // The null test has to come first, since the later operands dereference reply.
  return !reply || !reply->createdById || *reply->createdById == userId;
}

const std::vector<QuickReplyStarter>& quickReplyStarters() {
  static const std::vector<QuickReplyStarter> starters = {
      {"greeting", "chao", "Chào khách", "Dạ em chào anh/chị, em có thể hỗ trợ gì cho anh/chị ạ?"},
      {"greeting", "camon", "Cảm ơn đã liên hệ", "Cảm ơn anh/chị đã liên hệ. Em sẽ phản hồi ngay trong ít phút ạ."},
      {"support", "cho", "Xin chờ kiểm tra",
       "Dạ anh/chị vui lòng chờ em vài phút để em kiểm tra thông tin nhé ạ."},
      {"support", "hotro", "Đã chuyển bộ phận",
       "Em đã chuyển yêu cầu của anh/chị đến bộ phận phụ trách, sẽ có người liên hệ lại sớm nhất ạ."},
      {"sales", "baogia", "Gửi báo giá",
       "Em gửi anh/chị báo giá chi tiết, anh/chị xem giúp em và phản hồi nếu cần điều chỉnh nhé ạ."},
      {"sales", "thanhtoan", "Thông tin thanh toán",
       "Anh/chị có thể thanh toán bằng chuyển khoản. Em gửi thông tin tài khoản ngay sau đây ạ."},
      {"sales", "giaohang", "Xác nhận giao hàng",
       "Đơn hàng của anh/chị đã được xác nhận và sẽ giao trong 1–3 ngày làm việc ạ."},
      {"technical", "lienhe", "Xin số điện thoại",
       "Anh/chị cho em xin số điện thoại để kỹ thuật gọi lại hỗ trợ trực tiếp nhé ạ."},
      {"closing", "xinloi", "Xin lỗi vì chậm trễ",
       "Em thành thật xin lỗi anh/chị vì sự chậm trễ này. Em sẽ xử lý ngay ạ."},
      {"closing", "ketthuc", "Kết thúc hỗ trợ",
       "Cảm ơn anh/chị đã tin tưởng. Nếu cần thêm hỗ trợ, anh/chị cứ nhắn cho em bất cứ lúc nào ạ."},
  };
  return starters;
}

namespace {

// One step of the chain: it saves starter number next and calls itself from the answer with next +
// 1. The lambdas hold the store by shared pointer, so it outlives the wait for each answer. With
// ten starters and one failed save, done receives 9.
void createStarterFrom(std::shared_ptr<const QuickReplyStore> store, std::size_t next, int created,
                       std::function<void(int)> done) {
  const std::vector<QuickReplyStarter>& starters = quickReplyStarters();
  // Past the last starter the chain ends here, and done runs only after the refresh has answered.
  if (next == starters.size()) {
    store->refresh([created, done = std::move(done)](server::Outcome) { done(created); });
    return;
  }
  const QuickReplyStarter& starter = starters[next];
  QuickReplyStore::Draft draft{starter.title, starter.content, starter.shortcut, starter.category, false};
  store->save(draft, std::nullopt, false,
              [store, next, created, done = std::move(done)](server::Outcome answer) mutable {
                createStarterFrom(store, next + 1, created + (answer.ok() ? 1 : 0), std::move(done));
              });
}

}  // namespace

void addStarterQuickReplies(std::shared_ptr<const QuickReplyStore> store, std::function<void(int created)> done) {
  createStarterFrom(std::move(store), 0, 0, std::move(done));
}

}  // namespace qv::chat
