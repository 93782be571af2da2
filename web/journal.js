// The journal's writer: the browser game keeps its journal as a tape of numbers
// (app/session/JournalTape.h, which lists the records); this writes it out as the journal's JSON
// lines (app/session/Journal.h), the ones every build records and replays. The page's script loads
// it the first time a journal is saved. A number goes out as the shortest text that reads back as
// the same double, as the game's own writer does.
"use strict";

(function () {
  const TAPE = { start: -1, touch: -2, event: -3, key: -4, screen: -5, digest: -6, frame: -7 };
  const num = (v) => (Object.is(v, -0) ? "-0.0" : String(v));
  const list = (values) => "[" + values.map(num).join(",") + "]";
  const hex8 = (n) => (n + 0x100000000).toString(16).slice(1);

  // The stored values as the journal keeps them, from the store's text (engine/services/PrefsFormat.h):
  // a float is written as one (1.0, not 1), exactly as the game held it.
  function journalPrefs(storeText) {
    let values = {};
    try { values = JSON.parse(storeText).values || {}; } catch (e) { /* nothing was stored */ }
    return "{" + Object.keys(values).map((key) => {
      const v = values[key];
      const f = typeof v.float === "number" ? Math.fround(v.float) : null;
      const value = "int" in v ? String(v.int) : "string" in v ? JSON.stringify(v.string)
        : f === null ? "null" : Number.isInteger(f) && !Object.is(f, -0) ? f.toFixed(1) : num(f);
      return JSON.stringify(key) + ":" + value;
    }).join(",") + "}";
  }

  function journalInputLine(frame, input) {
    let line = '{"f":' + frame;
    if (input.t) line += ',"t":[' + input.t.join(",") + "]";
    if (input.k) line += ',"k":' + JSON.stringify(input.k);
    if (input.e) line += ',"e":[' + input.e.join(",") + "]";
    if (input.s) line += ',"s":' + input.s;
    return line + "}";
  }

  function writeJournal(tape, storeText, autopilot) {
    const lines = [""];
    let frames = 0, times = [], input = {}, pending = false, i = 0;
    const take = (n) => Array.from(tape.subarray(i, (i += n)));
    while (i < tape.length) {
      const tag = tape[i++];
      if (tag >= 0 || tag === TAPE.frame) {
        // A frame begins: what came in since the last one went into it.
        if (pending) lines.push(journalInputLine(frames, input));
        input = {};
        pending = false;
        times.push(tag >= 0 ? tag : take(1)[0]);
        ++frames;
      } else if (tag === TAPE.start) {
        const [cues, flat, race, move] = take(4).map((v) => v !== 0);
        lines[0] = '{"journal":"prismhop","version":2,"build":"prismhop web","seed":null,' +
          `"variant":{"flat":${flat},"race":${race},"movePlatform":${move}},"cues":${cues},` +
          `"level":null,"prefs":${journalPrefs(storeText)},"screen":${list(take(7))},` +
          `"autopilot":${JSON.stringify(autopilot)}}`;
      } else if (tag === TAPE.digest) {
        const [high, low] = take(2);
        const same = times.length > 0 && times.every((t) => t === times[0]);
        lines.push(`{"f":${frames},"dt":${same ? num(times[0]) : list(times)},"d":"${hex8(high)}${hex8(low)}"}`);
        times = [];
      } else {
        pending = true;
        if (tag === TAPE.touch) (input.t = input.t || []).push(list(take(4)));
        else if (tag === TAPE.event) (input.e = input.e || []).push(list(take(2)));
        else if (tag === TAPE.key) input.k = (input.k || "") + String.fromCharCode(take(1)[0]);
        else if (tag === TAPE.screen) input.s = list(take(7));
        else throw new Error("the journal's tape holds a record it cannot read: " + tag);
      }
    }
    lines.push(`{"end":${frames}}`);
    return lines.join("\n") + "\n";
  }

  // writeJournal(tape: Float64Array, storeText: the stored values as the store keeps them,
  // autopilot: its name or "none") -> the journal's text.
  window.prismhopWriteJournal = writeJournal;
})();
