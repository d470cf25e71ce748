// The demo's data is written as seen on kWrittenFor; served, its planned days move by the days
// from then to today, so "today", the due groups and the counts follow the day of the run.
'use strict';

const kWrittenFor = '2026-12-19';

function dayNumber(isoDate) {
  const [y, m, d] = isoDate.split('-').map(Number);
  return Math.round(Date.UTC(y, m - 1, d) / 86400000);
}

function isoOfDay(day) {
  return new Date(day * 86400000).toISOString().slice(0, 10);
}

// Today as the demo's people see it: the server's zone is +07:00.
function todayIso(nowMs) {
  return new Date(nowMs + 7 * 3600000).toISOString().slice(0, 10);
}

function shiftDays(nowMs) {
  return dayNumber(todayIso(nowMs)) - dayNumber(kWrittenFor);
}

// A JSON body with the date of each planned day (due, start, end, a deadline) moved by the shift; what was
// recorded (created, updated, completed) stays in the past it was written in.
function datedBody(body, nowMs = Date.now()) {
  const shift = shiftDays(nowMs);
  if (shift === 0) return body;
  // The call centre's calls, appointments and a number's next appointment move too, so they read as today's.
  const planned =
    /("(?:due_date|due_at|cl_due_date|start_date|end_date|deadline|started_at|last_at|follow_up_date)": *")(\d{4}-\d{2}-\d{2})(?=[T "])/g;
  const text = body.toString('utf8').replace(planned, (whole, key, date) => key + isoOfDay(dayNumber(date) + shift));
  return Buffer.from(text, 'utf8');
}

// The sidebar's counts taken from the assigned list, by the rules the list groups its tasks:
// overdue by the server's flag, today by a due date of today, the week up to Sunday.
function assignedCounts(tasks, nowMs = Date.now()) {
  const today = dayNumber(todayIso(nowMs));
  const weekday = (new Date(today * 86400000).getUTCDay() + 6) % 7;  // Monday 0
  const counts = { assigned: 0, today: 0, overdue: 0, week: 0 };
  for (const task of tasks) {
    if (task.is_done) continue;  // counted as the list shows them under "Đang làm"
    counts.assigned++;
    if (task.is_overdue) counts.overdue++;
    if (typeof task.due_date !== 'string' || !/^\d{4}-\d{2}-\d{2}/.test(task.due_date)) continue;
    const days = dayNumber(task.due_date.slice(0, 10)) - today;
    if (!task.is_overdue && days === 0) counts.today++;
    if (days >= 0 && days <= 6 - weekday) counts.week++;
  }
  return counts;
}

module.exports = { kWrittenFor, datedBody, assignedCounts, todayIso };
