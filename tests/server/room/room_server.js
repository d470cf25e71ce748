// The scripted room server of call tests: the signalling of a media room over WebSocket
// (protobuf SignalRequest / SignalResponse), with real peer connections behind it, so that the
// room client library joins, publishes and subscribes as it would against a real media server.
//
// Served by tests/server/server.js on its port (the room's URL is "ws://127.0.0.1:<port>"):
//   WS  /rtc/v1...          refused with 404, so the client takes the older path
//   WS  /rtc?access_token=  a join: the token's "sub" is the identity, its "name" the name
//   GET /rtc/validate       200, or 403 while joins are refused
//   GET  /__control/room    what the server saw: {joins, leaves, tracks, mutes, video, audio, bots,
//                           sessions}; mutes: [{identity, sid, muted}] as the clients sent them
//                           joins/leaves: [{identity, name}]; tracks: [{identity, source, kind,
//                           width, height, simulcast, layers: [{quality, width, height}]}];
//                           video: {<identity>: {frames, sizes: {"<w>x<h>": n}}};
//                           audio: {<identity>: {frames, peak}};
//                           shares: {<identity>: {frames, width, height, fps, colour: [r, g, b]}}
//                             for a received screen share (fps over its last frames, the colour
//                             at its centre)
//   POST /__control/room    {action, ...}:
//                           "bot_join" {identity, name?, video? (true), audio? (true)}: a bot
//                             joins and publishes a moving 1280 x 720 pattern and a 440 Hz tone
//                           "bot_leave" {identity}; "bot_mute" {identity, source, muted}
//                           "bot_share" {identity, on? (true)}: the bot starts (or stops) a
//                             screen share of a moving 1280 x 720 pattern
//                           "customer_join" {identity? ("customer"), name?}: the caller of a
//                             call-centre call, with a microphone (the 440 Hz tone) only;
//                             "customer_mute" {identity?, muted}, "customer_leave" {identity?}
//                           "refuse_joins" {count}: the next count joins are refused
//                           "break_media" {count}: the next count joins get answers with a wrong
//                             DTLS fingerprint, so their media never connects
//                           "drop_room": every client is told to leave and cut off
//                           "answer_with_bot" {identity, name?}: a second after each client's
//                             join that bot joins (the demo's callee answering)
//                           "reset": forgets records and rules, drops clients and bots
'use strict';

const crypto = require('crypto');
const path = require('path');

const modules = path.join(__dirname, '..', '..', '..', '.cache', 'npm', 'node_modules');
const lk = require(path.join(modules, '@livekit/protocol'));
const { WebSocketServer } = require(path.join(modules, 'ws'));
const wrtc = require(path.join(modules, '@roamhq/wrtc'));
const { RTCVideoSource, RTCAudioSource, RTCVideoSink, RTCAudioSink } = wrtc.nonstandard;

const kWidth = 1280;
const kHeight = 720;
const kFrameMs = 1000 / 30;
const kToneHz = 440;
const kToneAmplitude = 8000;

const randomId = (prefix) => prefix + crypto.randomBytes(6).toString('hex');

// The colour at the centre of an I420 frame, as BT.601 RGB.
function centreColour(frame) {
  const { width, height, data } = frame;
  const cx = width >> 1, cy = height >> 1;
  const y = data[cy * width + cx];
  const chroma = (cy >> 1) * (width >> 1) + (cx >> 1);
  const u = data[width * height + chroma] - 128;
  const v = data[width * height + (width * height >> 2) + chroma] - 128;
  const c = 1.164 * (y - 16);
  const clamp = (x) => Math.max(0, Math.min(255, Math.round(x)));
  return [clamp(c + 1.596 * v), clamp(c - 0.392 * u - 0.813 * v), clamp(c + 2.017 * u)];
}

// The claims of a signed web token, unverified: tests only read who joins.
function tokenClaims(token) {
  try {
    const payload = String(token).split('.')[1];
    return JSON.parse(Buffer.from(payload, 'base64url').toString('utf8'));
  } catch (e) {
    return {};
  }
}

// A bot: a participant of the room that publishes a camera pattern and a tone.
class Bot {
  constructor(identity, name, video, audio) {
    this.sid = randomId('PA_');
    this.identity = identity;
    this.name = name || identity;
    this.tracks = [];
    this.timers = [];
    if (video) {
      const source = new RTCVideoSource();
      const frame = { width: kWidth, height: kHeight, data: new Uint8ClampedArray(kWidth * kHeight * 1.5) };
      frame.data.fill(128, kWidth * kHeight);
      let step = 0;
      // A light picture with a dark band that moves, so each frame differs from the last.
      const paint = () => {
        const y = frame.data.subarray(0, kWidth * kHeight);
        y.fill(200);
        const band = (step * 8) % kWidth;
        for (let row = 0; row < kHeight; row++) y.fill(40, row * kWidth + band, row * kWidth + Math.min(kWidth, band + 160));
        step++;
        source.onFrame(frame);
      };
      this.timers.push(setInterval(paint, kFrameMs));
      this.tracks.push({ sid: randomId('TR_'), kind: 'video', source: lk.TrackSource.CAMERA, track: source.createTrack(), muted: false });
    }
    if (audio) {
      const source = new RTCAudioSource();
      const samples = new Int16Array(480);
      let at = 0;
      const started = Date.now();
      // Ten-millisecond frames, caught up to the wall clock, since timers run late.
      const tick = () => {
        const due = Math.floor((Date.now() - started) / 10);
        for (; at < due; at++) {
          for (let i = 0; i < 480; i++) samples[i] = Math.round(kToneAmplitude * Math.sin((2 * Math.PI * kToneHz * (at * 480 + i)) / 48000));
          source.onData({ samples, sampleRate: 48000, bitsPerSample: 16, channelCount: 1, numberOfFrames: 480 });
        }
      };
      this.timers.push(setInterval(tick, 10));
      this.tracks.push({ sid: randomId('TR_'), kind: 'audio', source: lk.TrackSource.MICROPHONE, track: source.createTrack(), muted: false });
    }
  }

  // A screen share: dark vertical bars moving over a light picture.
  startShare() {
    if (this.tracks.some((t) => t.source === lk.TrackSource.SCREEN_SHARE)) return;
    const source = new RTCVideoSource();
    const frame = { width: kWidth, height: kHeight, data: new Uint8ClampedArray(kWidth * kHeight * 1.5) };
    frame.data.fill(128, kWidth * kHeight);
    let step = 0;
    const timer = setInterval(() => {
      const y = frame.data.subarray(0, kWidth * kHeight);
      y.fill(180);
      const bar = (step * 6) % kHeight;
      y.fill(30, bar * kWidth, Math.min(kHeight, bar + 90) * kWidth);
      step++;
      source.onFrame(frame);
    }, 1000 / 15);
    this.timers.push(timer);
    this.tracks.push({ sid: randomId('TR_'), kind: 'video', source: lk.TrackSource.SCREEN_SHARE, track: source.createTrack(), muted: false, timer });
  }

  stopShare() {
    const share = this.tracks.find((t) => t.source === lk.TrackSource.SCREEN_SHARE);
    if (!share) return;
    clearInterval(share.timer);
    share.track.stop();
    this.tracks = this.tracks.filter((t) => t !== share);
  }

  info(state = lk.ParticipantInfo_State.ACTIVE) {
    return new lk.ParticipantInfo({
      sid: this.sid,
      identity: this.identity,
      name: this.name,
      state,
      isPublisher: true,
      joinedAt: BigInt(Math.floor(Date.now() / 1000)),
      tracks: this.tracks.map((t) => new lk.TrackInfo({
        sid: t.sid,
        type: t.kind === 'video' ? lk.TrackType.VIDEO : lk.TrackType.AUDIO,
        name: t.kind === 'audio' ? 'microphone' : t.source === lk.TrackSource.SCREEN_SHARE ? 'screen' : 'camera',
        source: t.source,
        muted: t.muted,
        width: t.kind === 'video' ? kWidth : 0,
        height: t.kind === 'video' ? kHeight : 0,
        mimeType: t.kind === 'video' ? 'video/VP8' : 'audio/opus',
      })),
    });
  }

  stop() {
    for (const timer of this.timers) clearInterval(timer);
    for (const t of this.tracks) t.track.stop();
  }
}

function createRoomServer() {
  const wss = new WebSocketServer({ noServer: true });
  const bots = new Map();
  const sessions = new Set();
  let rules = { refuseJoins: 0, breakMedia: 0, answerBot: null };
  let records = freshRecords();

  function freshRecords() {
    return { joins: [], leaves: [], tracks: [], mutes: [], video: {}, audio: {}, shares: {} };
  }

  // One client's connection: its signal socket and its two peer connections.
  class Session {
    constructor(ws, identity, name, brokenMedia) {
      this.ws = ws;
      this.identity = identity;
      this.name = name;
      this.sid = randomId('PA_');
      this.brokenMedia = brokenMedia;
      this.pendingTracks = new Map();  // cid -> AddTrackRequest
      this.sent = new Map();           // bot track sid -> sender
      this.publisher = this.peer(lk.SignalTarget.PUBLISHER);
      this.subscriber = null;
      this.negotiating = Promise.resolve();
      this.closed = false;
      this.publisher.ontrack = (event) => this.onTrack(event);
      ws.on('message', (data) => this.onMessage(data).catch((e) => console.error('room server:', e)));
      ws.on('close', () => this.close(false));
      this.send('join', new lk.JoinResponse({
        room: new lk.Room({ sid: 'RM_call', name: 'call', emptyTimeout: 300, maxParticipants: 0, creationTime: BigInt(Math.floor(Date.now() / 1000)) }),
        participant: new lk.ParticipantInfo({ sid: this.sid, identity, name, state: lk.ParticipantInfo_State.JOINED,
          permission: new lk.ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true }) }),
        otherParticipants: [...bots.values()].map((b) => b.info()),
        serverVersion: '1.8.0',
        subscriberPrimary: false,
        pingTimeout: 15,
        pingInterval: 5,
        serverInfo: new lk.ServerInfo({ version: '1.8.0', protocol: 16 }),
      }));
      for (const bot of bots.values()) this.offerBot(bot);
    }

    peer(target) {
      const pc = new wrtc.RTCPeerConnection({ iceServers: [] });
      pc.onicecandidate = ({ candidate }) => {
        if (!candidate || this.closed) return;
        this.send('trickle', new lk.TrickleRequest({
          candidateInit: JSON.stringify({ candidate: candidate.candidate, sdpMid: candidate.sdpMid, sdpMLineIndex: candidate.sdpMLineIndex }),
          target,
        }));
      };
      return pc;
    }

    send(kind, value) {
      if (this.closed || this.ws.readyState !== this.ws.OPEN) return;
      this.ws.send(new lk.SignalResponse({ message: { case: kind, value } }).toBinary());
    }

    async onMessage(data) {
      const request = lk.SignalRequest.fromBinary(new Uint8Array(data));
      const { case: kind, value } = request.message;
      switch (kind) {
        case 'offer': {
          await this.publisher.setRemoteDescription({ type: 'offer', sdp: value.sdp });
          const answer = await this.publisher.createAnswer();
          await this.publisher.setLocalDescription(answer);
          let sdp = this.publisher.localDescription.sdp;
          if (this.brokenMedia) sdp = sdp.replace(/a=fingerprint:(\S+) \S+/g, (m, hash) => `a=fingerprint:${hash} ${wrongFingerprint()}`);
          this.send('answer', new lk.SessionDescription({ type: 'answer', sdp, id: value.id }));
          break;
        }
        case 'answer':
          if (this.subscriber) await this.subscriber.setRemoteDescription({ type: 'answer', sdp: value.sdp });
          if (this.answered) this.answered();
          break;
        case 'trickle': {
          const pc = value.target === lk.SignalTarget.SUBSCRIBER ? this.subscriber : this.publisher;
          if (pc) await pc.addIceCandidate(JSON.parse(value.candidateInit)).catch(() => {});
          break;
        }
        case 'addTrack': {
          const sid = randomId('TR_');
          this.pendingTracks.set(value.cid, value);
          const layers = value.layers.length ? value.layers : (value.simulcastCodecs[0] || { layers: [] }).layers;
          records.tracks.push({
            identity: this.identity,
            sid,
            source: lk.TrackSource[value.source].toLowerCase(),
            kind: value.type === lk.TrackType.VIDEO ? 'video' : 'audio',
            width: value.width,
            height: value.height,
            simulcast: layers.length > 1,
            layers: layers.map((l) => ({ quality: lk.VideoQuality[l.quality].toLowerCase(), width: l.width, height: l.height })),
          });
          this.send('trackPublished', new lk.TrackPublishedResponse({
            cid: value.cid,
            track: new lk.TrackInfo({ sid, type: value.type, name: value.name, source: value.source, width: value.width,
              height: value.height, muted: value.muted, simulcast: layers.length > 1, layers,
              mimeType: value.type === lk.TrackType.VIDEO ? 'video/VP8' : 'audio/opus' }),
          }));
          break;
        }
        case 'mute':
          records.mutes.push({ identity: this.identity, sid: value.sid, muted: value.muted });
          break;
        case 'ping':
          this.send('pong', value);
          break;
        case 'pingReq':
          this.send('pongResp', new lk.Pong({ lastPingTimestamp: value.timestamp, timestamp: BigInt(Date.now()) }));
          break;
        case 'leave':
          this.close(true);
          break;
        default:
          break;
      }
    }

    onTrack({ track }) {
      if (track.kind === 'video') {
        const sink = new RTCVideoSink(track);
        const seen = (records.video[this.identity] = records.video[this.identity] || { frames: 0, sizes: {} });
        // The client names the track it adds by its id.
        const added = this.pendingTracks.get(track.id);
        const share = added && added.source === lk.TrackSource.SCREEN_SHARE;
        const times = [];
        sink.onframe = ({ frame }) => {
          seen.frames++;
          const size = `${frame.width}x${frame.height}`;
          seen.sizes[size] = (seen.sizes[size] || 0) + 1;
          if (share) {
            times.push(Date.now());
            if (times.length > 31) times.shift();
            const fps = times.length > 1 ? ((times.length - 1) * 1000) / (times[times.length - 1] - times[0]) : 0;
            records.shares[this.identity] = {
              frames: ((records.shares[this.identity] || {}).frames || 0) + 1,
              width: frame.width,
              height: frame.height,
              fps: Math.round(fps * 10) / 10,
              colour: centreColour(frame),
            };
          }
        };
        this.sinks = [...(this.sinks || []), sink];
      } else {
        const sink = new RTCAudioSink(track);
        const heard = (records.audio[this.identity] = records.audio[this.identity] || { frames: 0, peak: 0 });
        sink.ondata = ({ samples }) => {
          heard.frames++;
          for (let i = 0; i < samples.length; i++) {
            const v = Math.abs(samples[i]);
            if (v > heard.peak) heard.peak = v;
          }
        };
        this.sinks = [...(this.sinks || []), sink];
      }
    }

    // Offers a bot's tracks on the subscriber connection, one negotiation at a time.
    offerBot(bot) {
      this.negotiating = this.negotiating.then(() => this.negotiate(bot)).catch((e) => console.error('room server:', e));
    }

    async negotiate(bot) {
      if (this.closed) return;
      if (!this.subscriber) this.subscriber = this.peer(lk.SignalTarget.SUBSCRIBER);
      const renames = [];
      for (const t of bot.tracks) {
        if (this.sent.has(t.sid)) continue;
        const stream = new wrtc.MediaStream([t.track]);
        this.sent.set(t.sid, this.subscriber.addTrack(t.track, stream));
        // The client finds the publication by the stream id "<participant sid>|<track sid>".
        renames.push([stream.id, `${bot.sid}|${t.sid}`], [t.track.id, t.sid]);
      }
      const offer = await this.subscriber.createOffer();
      await this.subscriber.setLocalDescription(offer);
      let sdp = this.subscriber.localDescription.sdp;
      this.renames = [...(this.renames || []), ...renames];
      for (const [from, to] of this.renames) sdp = sdp.split(from).join(to);
      const answered = new Promise((resolve) => (this.answered = resolve));
      this.send('offer', new lk.SessionDescription({ type: 'offer', sdp, id: 0 }));
      await Promise.race([answered, new Promise((resolve) => setTimeout(resolve, 10000))]);
      this.answered = null;
    }

    close(left) {
      if (this.closed) return;
      this.closed = true;
      sessions.delete(this);
      records.leaves.push({ identity: this.identity, name: this.name, left });
      for (const sink of this.sinks || []) sink.stop();
      this.publisher.close();
      if (this.subscriber) this.subscriber.close();
      try {
        this.ws.close();
      } catch (e) {
        // already closed
      }
    }
  }

  function wrongFingerprint() {
    return [...crypto.randomBytes(32)].map((b) => b.toString(16).padStart(2, '0').toUpperCase()).join(':');
  }

  function handleUpgrade(req, socket, head) {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (!url.pathname.startsWith('/rtc')) return false;
    if (url.pathname !== '/rtc' || rules.refuseJoins > 0) {
      if (url.pathname === '/rtc' && rules.refuseJoins > 0) rules.refuseJoins--;
      const status = url.pathname === '/rtc' ? '403 Forbidden' : '404 Not Found';
      socket.end(`HTTP/1.1 ${status}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`);
      return true;
    }
    const bearer = (req.headers.authorization || '').replace(/^Bearer\s+/i, '');
    const claims = tokenClaims(url.searchParams.get('access_token') || bearer);
    const identity = String(claims.sub || claims.identity || '');
    const name = String(claims.name || identity);
    const broken = rules.breakMedia > 0;
    if (broken) rules.breakMedia--;
    wss.handleUpgrade(req, socket, head, (ws) => {
      records.joins.push({ identity, name, brokenMedia: broken });
      sessions.add(new Session(ws, identity, name, broken));
      const answer = rules.answerBot;
      if (answer && answer.identity !== identity) {
        bots.delete(answer.identity);
        setTimeout(() => botJoin(answer), 1000);
      }
    });
    return true;
  }

  function handleHttp(req, res, url) {
    if (!url.pathname.startsWith('/rtc')) return false;
    const refused = rules.refuseJoins > 0;
    res.writeHead(refused ? 403 : 200, { 'Content-Type': 'text/plain' });
    res.end(refused ? 'refused' : 'success');
    return true;
  }

  function botJoin(body) {
    const identity = String(body.identity || 'bot');
    if (bots.has(identity)) return { ok: true };
    const bot = new Bot(identity, body.name, body.video !== false, body.audio !== false);
    bots.set(identity, bot);
    for (const s of sessions) {
      s.send('update', new lk.ParticipantUpdate({ participants: [bot.info()] }));
      s.offerBot(bot);
    }
    return { ok: true, sid: bot.sid };
  }

  function botLeave(identity) {
    const bot = bots.get(identity);
    if (!bot) return { ok: false };
    bots.delete(identity);
    for (const s of sessions) s.send('update', new lk.ParticipantUpdate({ participants: [bot.info(lk.ParticipantInfo_State.DISCONNECTED)] }));
    bot.stop();
    return { ok: true };
  }

  function dropRoom() {
    for (const s of [...sessions]) {
      s.send('leave', new lk.LeaveRequest({ canReconnect: false, reason: lk.DisconnectReason.ROOM_DELETED, action: lk.LeaveRequest_Action.DISCONNECT }));
      s.close(false);
    }
  }

  function control(method, body) {
    if (method === 'GET') {
      return { ...records, bots: [...bots.keys()], sessions: sessions.size };
    }
    switch (body.action) {
      case 'bot_join': return botJoin(body);
      case 'bot_leave': return botLeave(String(body.identity || ''));
      case 'customer_join': return botJoin({ identity: body.identity || 'customer', name: body.name, video: false, audio: true });
      case 'customer_leave': return botLeave(String(body.identity || 'customer'));
      case 'customer_mute': return control('POST', { action: 'bot_mute', identity: body.identity || 'customer', source: 'microphone', muted: body.muted });
      case 'bot_mute': {
        const bot = bots.get(String(body.identity || ''));
        if (!bot) return { ok: false };
        for (const t of bot.tracks) {
          if (lk.TrackSource[t.source].toLowerCase() !== String(body.source || 'camera')) continue;
          t.muted = !!body.muted;
          for (const s of sessions) s.send('mute', new lk.MuteTrackRequest({ sid: t.sid, muted: t.muted }));
        }
        for (const s of sessions) s.send('update', new lk.ParticipantUpdate({ participants: [bot.info()] }));
        return { ok: true };
      }
      case 'bot_share': {
        const bot = bots.get(String(body.identity || ''));
        if (!bot) return { ok: false };
        if (body.on === false) bot.stopShare();
        else bot.startShare();
        for (const s of sessions) {
          s.send('update', new lk.ParticipantUpdate({ participants: [bot.info()] }));
          if (body.on !== false) s.offerBot(bot);
        }
        return { ok: true };
      }
      case 'refuse_joins': rules.refuseJoins = Number(body.count) || 0; return { ok: true };
      case 'break_media': rules.breakMedia = Number(body.count) || 0; return { ok: true };
      case 'drop_room': dropRoom(); return { ok: true };
      case 'answer_with_bot': rules.answerBot = { identity: String(body.identity || 'bot'), name: body.name }; return { ok: true };
      case 'reset':
        dropRoom();
        for (const identity of [...bots.keys()]) botLeave(identity);
        rules = { refuseJoins: 0, breakMedia: 0, answerBot: null };
        records = freshRecords();
        return { ok: true };
      default:
        return { ok: false, error: 'unknown action' };
    }
  }

  return { handleUpgrade, handleHttp, control };
}

module.exports = { createRoomServer };
