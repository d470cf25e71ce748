// The demo's chat: conversations and messages in the server's own payload shape, with times
// counted back from the start, so the demo always looks recent. The scripted server loads it as
// its chat model under --demo; the tests read it back from GET /__control/chat.
//
// The signed-in person is "1" (Người dùng thử); the others are colleagues and one customer of a
// channel. Pictures and files are served by the server's /files/ route from tests/server/demo/files.
'use strict';

const SELF = { id: '1', name: 'Người dùng thử', email: 'demo@example.com' };
const LAN = { id: '2', name: 'Lan Anh', email: 'lan.anh@example.com', avatar: '/files/avatar-lan-anh.png' };
const QUAN = { id: '3', name: 'Minh Quân', email: 'minh.quan@example.com' };
const HA = { id: '4', name: 'Thu Hà', email: 'thu.ha@example.com' };
const HUY = { id: '5', name: 'Đức Huy', email: 'duc.huy@example.com' };

// A short text of a message for the conversation list, as the server writes it.
function previewOf(message) {
  if (message.content) return message.content;
  if (message.message_type === 'image') return '[Hình ảnh]';
  if (message.message_type === 'file') return '[Tệp tin]';
  return '';
}

function at(now, minutesAgo) {
  return new Date(now - minutesAgo * 60000).toISOString();
}

function text(id, conversation, person, content, minutesAgo, now, extra = {}) {
  return {
    id: String(id),
    conversation_id: conversation,
    sender_id: person.id,
    sender_info: { id: person.id, name: person.name, avatar: person.avatar || null },
    content,
    message_type: 'text',
    metadata: {},
    created_at: at(now, minutesAgo),
    ...extra,
  };
}

function picture(id, conversation, person, file, width, height, minutesAgo, now) {
  return text(id, conversation, person, '', minutesAgo, now, {
    message_type: 'image',
    attachments: [{ type: 'image', file_name: file, mime_type: 'image/png', url: '/files/' + file, width, height }],
  });
}

function replyTo(message) {
  return {
    reply_to: message.id,
    reply_to_message: { id: message.id, sender_name: message.sender_info.name, content: message.content, message_type: message.message_type },
  };
}

function projectGroup(now) {
  const c = '1';
  const hello = text(101, c, QUAN, 'Chào cả nhóm, bản thiết kế mới đã xong, mọi người xem giúp mình nhé.', 190, now);
  return [
    hello,
    picture(102, c, QUAN, 'ban-thiet-ke.png', 400, 300, 189, now),
    text(103, c, SELF, 'Tuyệt vời! Mình xem ngay.', 180, now, { ...replyTo(hello), reactions: { '👍': ['2', '3'] }, status: 'seen' }),
    text(104, c, HA, 'Biên bản buổi họp sáng nay đây ạ.', 150, now),
    text(105, c, HA, '', 149, now, {
      message_type: 'file',
      attachments: [{ type: 'file', file_name: 'bien-ban-hop.txt', mime_type: 'text/plain', url: '/files/bien-ban-hop.txt', size: 181 }],
    }),
    text(106, c, LAN, 'Hướng dẫn dùng bộ giao diện mới: https://example.com/huong-dan-giao-dien', 120, now),
    text(107, c, HUY, 'Đức Huy yêu cầu duyệt công việc', 90, now, {
      metadata: {
        type: 'task_approval_request',
        requester_name: 'Đức Huy',
        obj_title: 'Thiết kế màn hình đăng nhập',
        status_name: 'Hoàn thành',
        project_name: 'Ứng dụng di động',
        obj_id: 'T-118',
      },
    }),
    text(108, c, QUAN, 'Văn phòng Đà Nẵng, 12 Bạch Đằng', 40, now, {
      message_type: 'location',
      metadata: { location: { latitude: 16.0678, longitude: 108.2244, address: 'Văn phòng Đà Nẵng, 12 Bạch Đằng' } },
    }),
    text(109, c, LAN, 'Chiều nay 3 giờ họp nhé, mọi người nhớ mang báo cáo.', 12, now, { reactions: { '❤️': ['1'] } }),
  ];
}

function directWithLan(now) {
  const c = '2';
  return [
    text(201, c, LAN, 'Em gửi chị ảnh chuyến đi Hội An nhé.', 26 * 60, now),
    picture(202, c, LAN, 'hoi-an.png', 480, 320, 26 * 60 - 1, now),
    text(203, c, SELF, 'Cuộc gọi thoại', 25 * 60, now, { message_type: 'callaudio', metadata: { answered: true, duration: 185 } }),
    text(204, c, LAN, 'Cuộc gọi thoại', 100, now, { message_type: 'callaudio', metadata: { answered: false } }),
    text(205, c, SELF, 'Cảm ơn chị, em nhận được rồi ạ.', 95, now, { status: 'seen' }),
    // The minutes the server posts after a recorded call; their recording is demo/call/recordings/r1.json.
    text(206, c, LAN, 'Biên bản cuộc gọi', 88, now, {
      metadata: {
        type: 'call_summary', recording_id: 'r1', duration: 90, speakers: 3, todo_count: 2, started_at: '2026-12-18 14:05:00',
        preview: 'Chốt lịch giao hàng tháng 4, giữ nguyên giá theo báo giá cũ.',
      },
    }),
  ];
}

function salesGroup(now) {
  const c = '3';
  return [
    text(301, c, QUAN, 'Tổng tiền: 2.450.000đ\nThanh toán: Chuyển khoản', 3 * 24 * 60, now, {
      metadata: { type: 'pos_bill_confirm', order_uid: 'HD-2041', sender_name: 'Minh Quân', needs_confirm: true },
    }),
    text(302, c, HA, 'Đơn hàng tháng này đã vượt chỉ tiêu 12%.', 3 * 24 * 60 - 30, now),
  ];
}

const CUSTOMER = 'Nguyễn Thị Hoa';
// What the CRM knows of her: the info panel's customer card shows it.
const CUSTOMER_INFO = {
  user_id: '9001', phone: '0905 123 456', email: 'hoa.nguyen@example.com', gender: 'female', birthday: '14/02/1992',
  address_detail: '25 Trần Phú', address: { ward: 'Thạch Thang', district: 'Hải Châu', province: 'Đà Nẵng' },
  customer_source: 'Zalo OA', assigned_staff_name: 'Lan Anh', notes: 'Thích giao buổi chiều; hay mua quà cho gia đình.',
};
const CUSTOMER_CRM = {
  customer_status: 'Khách quen', priority: 'Cao', customer_value_vnd: 4850000,
  last_contact_at: '2026-12-17T10:30:00+07:00', next_contact_at: '2026-12-22T09:00:00+07:00',
};

function customerChat(now) {
  const c = '4';
  const customer = (id, content, minutesAgo) => ({
    id: String(id),
    conversation_id: c,
    content,
    message_type: 'text',
    metadata: { sender_display_name: CUSTOMER },
    created_at: at(now, minutesAgo),
  });
  return [
    customer(401, 'Shop ơi, áo len màu be còn size M không ạ?', 70),
    text(402, c, SELF, 'Dạ còn chị ạ, bên em giao trong hai ngày.', 65, now, { metadata: { is_outgoing: true } }),
    customer(403, 'Vậy chị lấy 2 cái, giao về Hải Châu giúp chị.', 5),
  ];
}

function directWithHa(now) {
  const c = '5';
  return [
    text(501, c, HA, 'Anh xem giúp em hợp đồng này với ạ.', 6 * 24 * 60, now),
    text(502, c, SELF, 'Ok em, để anh xem rồi trả lời nhé.', 6 * 24 * 60 - 10, now, { status: 'seen' }),
  ];
}

function participants(people) {
  return people.map((p) => ({ id: p.id, name: p.name, email: p.email, avatar: p.avatar || null }));
}

// The conversation's list fields that follow its newest message.
function withLastMessage(conversation, message) {
  conversation.last_message = previewOf(message);
  conversation.last_message_at = message.created_at;
  conversation.updated_at = message.created_at;
  if (message.sender_id) {
    const sender = (conversation.participants || []).find((p) => p.id === message.sender_id);
    conversation.last_message_by = { id: message.sender_id, name: sender ? sender.name : null };
  } else {
    delete conversation.last_message_by;
  }
  return conversation;
}

// {conversations, messages, userSettings}: the list in the server's order (pinned first, then
// newest), messages oldest first.
function demoChatModel(now = Date.now()) {
  const messages = {
    1: projectGroup(now),
    2: directWithLan(now),
    3: salesGroup(now),
    4: customerChat(now),
    5: directWithHa(now),
  };
  const conversations = [
    { id: '1', type: 'group', name: 'Nhóm dự án', avatar: '/files/avatar-du-an.png', member_count: 5,
      participants: participants([SELF, LAN, QUAN, HA, HUY]), unread_count: 2,
      metadata: { group_scope: 'internal_work' }, settings: { is_pinned: true } },
    { id: '4', type: 'external_channel', name: CUSTOMER, unread_count: 1, participants: participants([SELF]),
      metadata: { channel_type: 'zalo_oa', channel_id: 'oa-demo', user_detail: { name: CUSTOMER },
        customer_info: CUSTOMER_INFO, crm_info: CUSTOMER_CRM }, settings: {} },
    { id: '2', type: 'direct', name: LAN.name, participants: participants([SELF, LAN]), unread_count: 0, settings: {} },
    { id: '3', type: 'group', name: 'Phòng kinh doanh', avatar: '/files/avatar-kinh-doanh.png', member_count: 3,
      participants: participants([SELF, QUAN, HA]), unread_count: 1,
      metadata: { group_scope: 'internal_work' }, settings: {} },
    { id: '5', type: 'direct', name: HA.name, participants: participants([SELF, HA]), unread_count: 0, settings: {} },
  ];
  for (const c of conversations) {
    const list = messages[c.id];
    withLastMessage(c, list[list.length - 1]);
  }
  return { conversations, messages, userSettings: true };
}

// The message "another person" sends a few seconds after the client connects.
function arrivingMessage(id, now = Date.now()) {
  return text(id, '2', LAN, 'Chị ơi, chiều nay em gửi nốt bản hợp đồng nhé.', 0, now);
}

// A preview of a link in a message; the picture comes from the demo's own files.
function linkPreview(url, baseUrl) {
  return {
    url,
    title: 'Hướng dẫn dùng bộ giao diện mới',
    description: 'Các bước làm quen với màn hình trò chuyện, hộp thư khách hàng và công việc.',
    image: baseUrl + 'files/link-cover.png',
    site_name: 'example.com',
  };
}

module.exports = { SELF, demoChatModel, arrivingMessage, linkPreview, withLastMessage };
