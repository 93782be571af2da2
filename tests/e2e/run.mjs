// Browser tests of the web build: Debian's chromium driven by playwright-core, a phone viewport
// with touch, the site served from the build folder by tools/serve.mjs. Each test gets a fresh
// browser context (fresh storage). Ends with "e2e: N passed, N failed"; exit code 1 on a failure.
//
//   node tests/e2e/run.mjs [--site build/web/site] [--only NAME] [--shots DIR]
import fs from "node:fs";
import path from "node:path";
import { execFileSync, spawn, spawnSync } from "node:child_process";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

import { createServer } from "../../tools/serve.mjs";
import { colourCount, decodePng, nearShare, region } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const argv = process.argv.slice(2);
const arg = (name, def) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : def; };
const site = path.resolve(repo, arg("--site", "build/web/site"));
const only = arg("--only", null);
const shots = path.resolve(repo, arg("--shots", "build/logs/e2e"));
fs.mkdirSync(shots, { recursive: true });

const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PREFS_KEY = "prismhop.prefs";

// ---- helpers -----------------------------------------------------------------------------------

function assert(cond, message) { if (!cond) throw new Error(message); }

async function openGame(browser, base, { query = "", init = null, context = null, route = null } = {}) {
  const ctx = context || (await browser.newContext(PHONE));
  const page = await ctx.newPage();
  const log = { errors: [], warnings: [], all: [] };
  page.on("console", (m) => {
    log.all.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error") log.errors.push(m.text());
    if (m.type() === "warning") log.warnings.push(m.text());
  });
  page.on("pageerror", (e) => log.errors.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => log.errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  if (init) await page.addInitScript(init.fn, init.arg);
  if (route) await page.route(route.url, (r) => r.fulfill(route.answer));
  await page.goto(base + query);
  return { ctx, page, log };
}

// An init script that puts value under key in localStorage before the page's first load only
// (reloads of the same tab find what the game stored since).
function storedOnce(key, value) {
  return { fn: ([k, v]) => { if (!sessionStorage.getItem("seeded")) { localStorage.setItem(k, v); sessionStorage.setItem("seeded", "1"); } }, arg: [key, value] };
}

async function firstFrame(page, timeout = 20000) {
  await page.waitForFunction(() => window.prismhop && window.prismhop.firstFrameMs !== null, null, { timeout });
}

const state = (page) => page.evaluate(() => window.prismhop.state());

async function waitState(page, predicate, arg, timeout, what) {
  try {
    await page.waitForFunction(
      ([src, a]) => { const s = window.prismhop && window.prismhop.state(); return !!s && new Function("s", "a", src)(s, a); },
      [predicate, arg], { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`timed out after ${timeout} ms waiting for ${what}; state ${JSON.stringify(await state(page))}`);
  }
}

// Real touch events through the browser's input pipeline (CDP), not synthetic DOM events.
async function touchDrag(page, points, { stepMs = 16, lift = true, cdp = null } = {}) {
  cdp = cdp || (await page.context().newCDPSession(page));
  const at = (p) => [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(points[0]) });
  for (const p of points.slice(1)) {
    await page.waitForTimeout(stepMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(p) });
  }
  if (lift) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  return cdp;
}

function line(from, to, steps) {
  const pts = [];
  for (let i = 0; i <= steps; i++) pts.push([from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps]);
  return pts;
}

// The page hidden or shown as a tab switch would (the test browser never hides a page itself).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

// Level and best score as the store holds them now (not as the game has them in memory).
async function storedProgress(page) {
  const values = await page.evaluate((k) => { const v = JSON.parse(localStorage.getItem(k) || "null"); return v && v.values; }, PREFS_KEY);
  const int = (key, def) => (values && values[key] && typeof values[key].int === "number" ? values[key].int : def);
  return { level: int("CURRENT_LEVEL", 1), best: int("BEST_SCORE", 0) };
}

// A drag far to the side: the ball leaves the track at once and the run ends; resolves after the
// scene reload that follows.
async function playLosingRun(page) {
  const before = await state(page);
  await settle(page, before.frames + 8);
  await touchDrag(page, line([180, 480], [355, 480], 12));
  await waitState(page, "return s.scenesLoaded > a", before.scenesLoaded, 20000, "the run to end and the scene to reload");
}

async function shot(page, name) {
  const buf = await page.screenshot({ path: path.join(shots, `${name}.png`) });
  return decodePng(buf);
}

// What must be on screen once the renderer draws: a picture rather than a flat colour, and the
// ball in its own colour (its material's, as the game reports it) where the game says it is.
function checkPicture(img, s, where) {
  const all = region(img, 0, 0, img.width, img.height);
  assert(colourCount(all) > 20, `${where}: the screen is nearly one flat colour (${colourCount(all)} colours)`);
  if (!s.ballScreen || !s.ball) return;
  const k = img.width / s.width;  // screenshot pixels per canvas pixel
  const bx = s.ballScreen.x * k, by = s.ballScreen.y * k, r = 10 * (img.width / 360);
  const ball = region(img, bx - r, by - r, bx + r, by + r);
  assert(s.ball.rgb, `${where}: the game reports no colour for the ball`);
  const share = nearShare(ball, s.ball.rgb, 70);
  assert(share > 0.2, `${where}: the ball's colour ${s.ball.color} rgb(${s.ball.rgb}) covers ${(share * 100).toFixed(0)}% around (${bx.toFixed(0)}, ${by.toFixed(0)})`);
}

// The ball moves while a screenshot is taken: on a slow renderer the picture may show the frame
// before or after the state read next to it, so a picture passes when it matches either.
function checkMovingPicture(img, before, after, where) {
  try {
    checkPicture(img, before, where);
  } catch (first) {
    try { checkPicture(img, after, where); } catch { throw first; }
  }
}

// The site's build.json (tools/web_site.py): the version, the hashed names, the start files.
const siteBuild = (folder = site) => JSON.parse(fs.readFileSync(path.join(folder, "build.json"), "utf8"));

// tools/serve.mjs on a folder at an address of its own (a fresh origin: no worker and nothing in
// the HTTP cache from other tests), with the paths asked for and the bytes sent.
async function ownServer(folder) {
  const server = createServer(folder);
  const paths = [];
  const sockets = new Set();
  server.on("connection", (socket) => sockets.add(socket));
  server.on("request", (req) => paths.push(new URL(req.url, "http://x").pathname));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    base: `http://127.0.0.1:${server.address().port}/`,
    paths,
    bytes: () => [...sockets].reduce((n, socket) => n + socket.bytesWritten, 0),
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// The worker of that build is the active one, none other on the way, and its cache the only one
// (the new worker's activation drops the caches of older builds). Polled here: waitForFunction takes
// the promise an async predicate returns for a truthy answer.
async function workerInstalled(page, version, timeout = 20000) {
  const end = Date.now() + timeout;
  let seen = null;
  while (Date.now() < end) {
    seen = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return { active: r && r.active ? r.active.state : null, busy: !!(r && (r.installing || r.waiting)), caches: await caches.keys() };
    });
    if (seen.active === "activated" && !seen.busy && seen.caches.join() === "prismhop-" + version) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out after ${timeout} ms waiting for the worker of build ${version}: ${JSON.stringify(seen)}`);
}

// A GET as a server answers it: no decoding on the way.
function rawGet(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers, agent: false }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on("error", reject);
    }).on("error", reject);
  });
}

function decoded(r) {
  const coding = r.headers["content-encoding"];
  return coding === "br" ? zlib.brotliDecompressSync(r.body) : coding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
}

// ---- the tests ---------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// Lets the game run its first frames (the start routine registers the swipe handlers there) before
// a test touches it: a wait counted in frames, so a slow software renderer gets as many as a fast one.
async function settle(page, frames = 8) {
  await page.waitForTimeout(300);
  await page.waitForFunction((n) => window.prismhop.state().frames >= n, frames, { timeout: 30000 });
}

test("loads in a phone viewport with touch, no console errors, canvas in device pixels", async (b, base) => {
  const t0 = Date.now();
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    // The loop must keep running; how fast is measured elsewhere (software GL on a loaded CI
    // machine can be very slow), so wait for a few frames rather than for a fixed time.
    await page.waitForFunction(() => window.prismhop.state().frames > 10, null, { timeout: 30000 });
    const s = await state(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, touchAction: getComputedStyle(c).touchAction,
               loadingHidden: document.getElementById("loading").classList.contains("hidden"),
               scrollY: window.scrollY };
    });
    assert(canvas.w === 720 && canvas.h === 1280, `canvas is ${canvas.w}x${canvas.h}, not 720x1280 device pixels`);
    assert(s.width === 720 && s.height === 1280, `the game sees a ${s.width}x${s.height} screen`);
    assert(s.dpi > 0, "no density");
    assert(canvas.touchAction === "none", `canvas touch-action is ${canvas.touchAction}`);
    assert(canvas.loadingHidden, "the loading state is still shown after the first frame");
    assert(s.frames > 10, `only ${s.frames} frames ran`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
    console.log(`    first frame ${s.firstFrameMs.toFixed(0)} ms after navigation (${Date.now() - t0} ms wall), renderer ${s.renderer}`);
  } finally { await ctx.close(); }
});

test("screens: pixel ratio capped, pixel count capped, notch insets reach the game, desktop portrait column", async (b, base) => {
  const cases = [
    // [what, context options, safe-area insets in CSS px or null, expected canvas size]
    ["notched phone at ratio 3", { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
     { top: 47, bottom: 34, left: 0, right: 0 }, [780, 1688]],
    ["big phone at ratio 3.5", { viewport: { width: 480, height: 1000 }, deviceScaleFactor: 3.5, isMobile: true, hasTouch: true },
     null, null],
    ["desktop window", { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 }, null, [450, 800]],
  ];
  for (const [what, options, insets, expected] of cases) {
    const ctx = await b.newContext(options);
    try {
      const page = await ctx.newPage();
      let insetsApplied = false;
      if (insets) {
        try {
          await (await ctx.newCDPSession(page)).send("Emulation.setSafeAreaInsetsOverride", { insets });
          insetsApplied = true;
        } catch { console.log(`    ${what}: this chromium cannot emulate safe-area insets; not checked`); }
      }
      await page.goto(base);
      await firstFrame(page);
      await page.waitForTimeout(200);
      const s = await state(page);
      assert(s.cssScale <= 2, `${what}: pixel ratio ${s.cssScale} above the cap of 2`);
      assert(s.width * s.height <= 1600000 * 1.01, `${what}: ${s.width}x${s.height} is above the pixel cap`);
      if (expected) assert(s.width === expected[0] && s.height === expected[1], `${what}: canvas ${s.width}x${s.height}, expected ${expected.join("x")}`);
      else assert(s.width * s.height > 1500000, `${what}: ${s.width}x${s.height} wastes the pixel budget`);
      if (insetsApplied) {
        assert(Math.abs(s.safeArea.top - insets.top * s.cssScale) < 1 && Math.abs(s.safeArea.bottom - insets.bottom * s.cssScale) < 1,
               `${what}: safe area ${JSON.stringify(s.safeArea)} for insets ${JSON.stringify(insets)} at ratio ${s.cssScale}`);
        await shot(page, "notched-phone");
      }
    } finally { await ctx.close(); }
  }
});

test("a second finger does not steer: the first one drives; a cancelled touch ends the swipe", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await settle(page);
    const cdp = await ctx.newCDPSession(page);
    const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
    await send("touchStart", [[180, 480, 1]]);
    for (const x of [184, 188, 192, 196]) { await page.waitForTimeout(16); await send("touchMove", [[x, 480, 1]]); }
    await waitState(page, "return s.started", null, 10000, "the run to start");
    const first = await state(page);
    // A second finger lands and sweeps far left while the first holds still.
    await send("touchStart", [[196, 480, 1], [250, 500, 2]]);
    for (const x of [220, 190, 160, 130, 100, 70]) { await page.waitForTimeout(16); await send("touchMove", [[196, 480, 1], [x, 500, 2]]); }
    await page.waitForTimeout(120);
    const after = await state(page);
    assert(Math.abs(after.ball.x - first.ball.x) < 0.05, `the second finger moved the ball: x ${first.ball.x} -> ${after.ball.x}`);
    assert(after.swiping, "the first finger's swipe ended while it was still down");
    // The browser takes the touches away (a system gesture): the swipe ends.
    await send("touchCancel", []);
    await waitState(page, "return !s.touching && !s.swiping", null, 8000, "the cancelled touch to end the swipe");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("start screen shows the stored level and best score", async (b, base) => {
  const stored = JSON.stringify({ format: "prismhop-prefs", version: 1,
    values: { CURRENT_LEVEL: { int: 3 }, BEST_SCORE: { int: 42 } } });
  const { ctx, page, log } = await openGame(b, base, {
    init: storedOnce(PREFS_KEY, stored) });
  try {
    await firstFrame(page);
    await page.waitForTimeout(600);
    const s = await state(page);
    assert(s.level === 3, `level ${s.level}, stored 3`);
    assert(s.best === 42, `best ${s.best}, stored 42`);
    assert(s.texts.levelCurrent === "3" && s.texts.levelNext === "4", `level badges read ${s.texts.levelCurrent} / ${s.texts.levelNext}`);
    assert(/\b42\b/.test(s.texts.best), `the best-score line reads "${s.texts.best}"`);
    assert(!s.started, "the run started without a touch");
    const img = await shot(page, "start-screen");
    if (s.renderer === "ready") {
      checkPicture(img, s, "start screen");
      // The ball waits on the start pad, which wears the ball's colour.
      const k = img.width / s.width, bx = s.ballScreen.x * k, by = s.ballScreen.y * k, u = img.width / 360;
      const pad = region(img, bx - 80 * u, by + 22 * u, bx + 80 * u, by + 40 * u);
      const padShare = nearShare(pad, s.ball.rgb, 70);
      assert(padShare > 0.5, `the start pad under the ball is ${(padShare * 100).toFixed(0)}% the ball's rgb(${s.ball.rgb})`);
      // The HUD's title and best-score lines: white text in the top third.
      const top = region(img, 0, img.height * 0.05, img.width, img.height * 0.33);
      const white = top.filter((p) => p[0] > 220 && p[1] > 220 && p[2] > 220).length / top.length;
      assert(white > 0.01, `only ${(white * 100).toFixed(1)}% white text pixels in the top third`);
    }
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("a swipe starts the run and a sideways drag moves the ball both ways", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await settle(page);
    const before = await state(page);
    assert(!before.started, "started before any touch");
    // Finger down in the lower half, a short drag right (the swipe), held. The drags stay within
    // the middle lane, so the ball cannot fall before the test is done looking.
    const cdp = await touchDrag(page, line([180, 480], [200, 480], 6), { lift: false });
    await waitState(page, "return s.started", null, 10000, "the run to start");
    const right = await state(page);
    assert(right.ball.x > before.ball.x + 0.2, `drag right: ball x ${before.ball.x} -> ${right.ball.x}`);
    const img = await shot(page, "playing");
    if (right.renderer === "ready") checkMovingPicture(img, right, await state(page), "playing");
    // Back left past the start, same touch.
    for (const p of line([200, 480], [162, 480], 6).slice(1)) {
      await page.waitForTimeout(16);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: p[0], y: p[1], id: 1 }] });
    }
    await page.waitForTimeout(100);
    const left = await state(page);
    assert(left.ball.x < right.ball.x - 0.4 && left.ball.x < before.ball.x,
           `drag left: ball x ${right.ball.x} -> ${left.ball.x} (game over: ${left.gameOver})`);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport ? window.visualViewport.scale : 1]);
    assert(scrolled[0] === 0 && scrolled[1] === 0 && scrolled[2] === 1, `the page moved: scroll ${scrolled[0]},${scrolled[1]} zoom ${scrolled[2]}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("a run ends and the next run starts after the scene reload (mouse drag)", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await settle(page);
    // A desktop-style mouse drag far to the side: the ball leaves the track and falls.
    await page.mouse.move(180, 480);
    await page.mouse.down();
    for (const p of line([180, 480], [355, 480], 12).slice(1)) { await page.mouse.move(p[0], p[1]); await page.waitForTimeout(16); }
    await waitState(page, "return s.started", null, 10000, "the run to start");
    await page.mouse.up();
    await waitState(page, "return s.gameOver && s.started", null, 15000, "the run to end");
    const over = await state(page);
    await shot(page, "game-over");
    await waitState(page, "return s.scenesLoaded >= 2", null, 15000, "the scene reload");
    await page.waitForTimeout(300);
    const next = await state(page);
    assert(!next.started && next.level === over.level, `after the reload: started ${next.started}, level ${next.level} (was ${over.level})`);
    // And the new run plays: another swipe starts it.
    await touchDrag(page, line([180, 480], [200, 480], 6));
    await waitState(page, "return s.started", null, 10000, "the second run to start");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("after a reload the new scene fades in over at least a quarter of a second of frames", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base, { query: "?autopilot=random" });
  try {
    await firstFrame(page);
    // Sample the dark layer on every animation frame, through the end of a run and the reload.
    await page.evaluate(() => {
      window.fadeSamples = [];
      const tick = () => {
        const s = window.prismhop.state();
        if (s) window.fadeSamples.push({ t: performance.now(), fade: s.fade, scenes: s.scenesLoaded });
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await waitState(page, "return s.scenesLoaded >= 2 && s.fade === 0", null, 60000, "a reload and its fade-in");
    const samples = await page.evaluate(() => window.fadeSamples);
    const first = samples.findIndex((x) => x.scenes >= 2);
    assert(first > 0, "samples of the reload");
    // The last dark frame (the old scene faded out, or the new one still dark), then the first bright one.
    let dark = first;
    while (dark > 0 && samples[dark].fade < 0.99) --dark;
    let bright = first;
    while (bright < samples.length && samples[bright].fade > 0.01) ++bright;
    assert(bright < samples.length, "the new scene became bright");
    const seconds = (samples[bright].t - samples[dark].t) / 1000;
    const between = samples.slice(dark + 1, bright).map((x) => x.fade.toFixed(2));
    console.log(`    fade-in: ${seconds.toFixed(3)} s from dark to bright over ${bright - dark} frames (${between.join(" ")})`);
    assert(seconds >= 0.25, `the fade-in took ${seconds.toFixed(3)} s`);
    assert(bright - dark >= 4, `the fade-in showed ${bright - dark - 1} frames between dark and bright`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("with ?autopilot=safe level 1 completes through the touch input, and progress survives a reload", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base, { query: "?autopilot=safe" });
  try {
    await firstFrame(page);
    await waitState(page, "return s.started", null, 5000, "the autopilot to start the run");
    await waitState(page, "return s.texts && /COMPLETED/i.test(s.texts.complete2 || '')", null, 60000, "the level-complete lines");
    await page.waitForTimeout(700);  // the second line fades in
    await shot(page, "level-complete");
    await waitState(page, "return s.scenesLoaded >= 2", null, 15000, "the scene reload after the completed level");
    const after = await state(page);
    assert(after.storedLevel === 2 && after.level === 2, `after the run: stored level ${after.storedLevel}, level ${after.level}`);
    assert(after.best > 0, `best score ${after.best}`);
    // A plain reload without the autopilot: the page starts at level 2 with the best score.
    await page.goto(base);
    await firstFrame(page);
    await page.waitForTimeout(400);
    const reloaded = await state(page);
    assert(reloaded.level === 2 && reloaded.best === after.best, `after the reload: level ${reloaded.level}, best ${reloaded.best} (was ${after.best})`);
    assert(reloaded.texts.levelCurrent === "2", `level badge reads ${reloaded.texts.levelCurrent}`);
    assert(reloaded.autopilot === "", "the autopilot is still on");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

// The native headless game, for the journals the page and the desktop must agree on.
function headlessGame() {
  for (const dir of ["build/native-release", "build/native-debug"]) {
    const bin = path.join(repo, dir, "app/prismhop-headless");
    if (fs.existsSync(bin)) return bin;
  }
  throw new Error("no native headless game built (build/native-release or build/native-debug) to record or replay journals with");
}

test("a journal recorded natively replays in the page with ?replay=URL: every digest met, frame for frame", async (b, base) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "prismhop-replay-"));
  const journal = path.join(dir, "native.jsonl");
  execFileSync(headlessGame(), ["--runs", "2", "--autopilot", "human", "--seed", "5", "--race", "on", "--data-dir", dir, "--record", journal], { stdio: "ignore" });
  const text = fs.readFileSync(journal, "utf8");
  const digests = text.split("\n").filter((l) => l.includes('"d":')).length;
  const { ctx, page, log } = await openGame(b, base, { query: "?replay=native.jsonl&speed=8",
    route: { url: "**/native.jsonl", answer: { status: 200, contentType: "text/plain", body: text } } });
  try {
    await firstFrame(page);
    await waitState(page, "return s.replay && s.replay.done", null, 80000, "the replay to play out");
    const s = await state(page);
    assert(s.replay.divergence === "", `the page's replay diverged: ${s.replay.divergence}`);
    assert(s.replay.frame === s.replay.end && s.replay.digestsMet === digests,
      `played ${s.replay.frame} of ${s.replay.end} frames, met ${s.replay.digestsMet} of ${digests} digests`);
    assert(s.switches.race, "the replay did not take the journal's race switch");
    assert(s.scenesLoaded >= 3, `the replay ended with ${s.scenesLoaded} scene loads (two runs, each reloading)`);
    await shot(page, "replay-end");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
    assert(!log.warnings.some((w) => /analytics/.test(w)), `the replay's analytics warned: ${log.warnings.join(" | ")}`);
    assert(!(await page.evaluate(() => localStorage.getItem("prismhop.analytics"))), "the replay wrote the player's analytics log");
  } finally { await ctx.close(); fs.rmSync(dir, { recursive: true, force: true }); }
});

test("a journal recorded in the page replays natively with the same run; SAVE REPLAY downloads it", async (b, base) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "prismhop-replay-"));
  // Stored values of each type, a pause and a new screen mid-run: all of them go into the journal.
  const stored = JSON.stringify({ format: "prismhop-prefs", version: 1,
    values: { BEST_SCORE: { int: 42 }, PLAYER_NAME: { string: "Ann \"A\"" }, TRIAL_ONE: { float: 1 }, TRIAL_THIRD: { float: 0.33333334 } } });
  const { ctx, page, log } = await openGame(b, base, { query: "?autopilot=safe", init: storedOnce(PREFS_KEY, stored) });
  try {
    await firstFrame(page);
    await waitState(page, "return s.running && s.ball.z > 8", null, 20000, "the run to get going");
    await setHidden(page, true);
    await page.waitForTimeout(100);
    await setHidden(page, false);
    await page.setViewportSize({ width: 360, height: 700 });
    await page.waitForTimeout(300);
    await page.setViewportSize(PHONE.viewport);
    await waitState(page, "return s.texts && /COMPLETED/i.test(s.texts.complete2 || '')", null, 60000, "the level-complete lines");
    // The control sits low in the middle of the end-of-run screen.
    const download = page.waitForEvent("download", { timeout: 10000 });
    await page.touchscreen.tap(180, 553);
    const saved = await (await download).path();
    await waitState(page, "return s.scenesLoaded >= 2", null, 15000, "the scene reload after the completed level");
    const journal = path.join(dir, "page.jsonl");
    fs.writeFileSync(journal, await page.evaluate(() => window.prismhop.journal()));
    const lines = fs.readFileSync(journal, "utf8").split("\n");
    const header = JSON.parse(fs.readFileSync(saved, "utf8").split("\n")[0]);
    assert(header.journal === "prismhop" && header.build === "prismhop web", `the download is not the page's journal: ${JSON.stringify(header).slice(0, 120)}`);
    // A float stays a float (1.0), exactly the float the game held; text keeps its quotes.
    for (const kept of ['"BEST_SCORE":42', '"PLAYER_NAME":"Ann \\"A\\""', '"TRIAL_ONE":1.0', '"TRIAL_THIRD":0.3333333432674408'])
      assert(lines[0].includes(kept), `the journal's stored values lack ${kept}: ${lines[0]}`);
    assert(lines.some((l) => l.includes('"e":[')) && lines.some((l) => l.includes('"s":[')),
      "the journal holds no notification or no new screen");
    const replayed = spawnSync(headlessGame(), ["--replay", journal], { encoding: "utf8" });
    assert(replayed.status === 0, `the native replay exited ${replayed.status}: ${replayed.stderr.slice(-400)}`);
    assert(/^run 1 level 1 result success/m.test(replayed.stdout), `the native replay's run lines: ${replayed.stdout}`);
    const again = spawnSync(headlessGame(), ["--replay", saved], { encoding: "utf8" });
    assert(again.status === 0, `the downloaded journal's native replay exited ${again.status}: ${again.stderr.slice(-400)}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); fs.rmSync(dir, { recursive: true, force: true }); }
});

test("hiding the page pauses the game, showing it resumes; blur and focus pass through", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await touchDrag(page, line([180, 480], [190, 480], 4));
    await waitState(page, "return s.started", null, 10000, "the run to start");
    await setHidden(page, true);
    // The pause is handled at once, not at the next animation frame (a hidden page gets none).
    const hidden = await state(page);
    assert(hidden.paused, "not paused right after the page was hidden");
    assert(hidden.running, "the run had already ended; nothing to see paused");
    const z = hidden.ball.z;
    await page.waitForTimeout(300);
    assert((await state(page)).ball.z === z, "the ball moved on while the page was hidden");
    await setHidden(page, false);
    await waitState(page, "return !s.paused", null, 8000, "the game to resume");
    await page.evaluate(() => { window.dispatchEvent(new Event("blur")); window.dispatchEvent(new Event("focus")); });
    await page.waitForTimeout(100);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("sound: silent until the first touch, then the page's AudioContext runs and landings sound; hidden it is suspended; stored muted, nothing plays", async (b, base) => {
  // Every AudioContext the page makes, where the test can see its state.
  const watchContexts = () => {
    const Real = window.AudioContext;
    window.audioContexts = [];
    window.AudioContext = class extends Real { constructor(o) { super(o); window.audioContexts.push(this); } };
  };
  const contexts = (page) => page.evaluate(() => window.audioContexts.map((c) => ({ state: c.state, rate: c.sampleRate })));
  const contextState = (page, want, what) => page.waitForFunction((w) => window.audioContexts.length === 1 && window.audioContexts[0].state === w,
    want, { timeout: 8000 }).catch(async () => { throw new Error(`${what}: contexts ${JSON.stringify(await contexts(page))}`); });
  // A short swipe in the middle lane starts the run; the score counts the landings.
  const startRun = async (page) => {
    await touchDrag(page, line([180, 480], [190, 480], 4));
    await waitState(page, "return s.started", null, 10000, "the run to start");
  };
  const { ctx, page, log } = await openGame(b, base, { init: { fn: watchContexts, arg: null } });
  try {
    await firstFrame(page);
    await settle(page);
    const before = await state(page);
    assert(!before.sound.running && !before.sound.muted && before.sound.played === 0, `before any touch: ${JSON.stringify(before.sound)}`);
    assert(!(await contexts(page)).some((c) => c.state === "running"), `an AudioContext runs before any touch: ${JSON.stringify(await contexts(page))}`);
    await startRun(page);
    await contextState(page, "running", "after the first touch");
    assert((await contexts(page))[0].rate === 48000, `the context runs at ${(await contexts(page))[0].rate} Hz`);
    await waitState(page, "return s.score >= 1 && s.sound.running", null, 10000, "a landing with the sound running");
    const landed = await state(page);
    await waitState(page, "return s.score >= a + 2 || s.gameOver", landed.score, 10000, "two more landings");
    const later = await state(page);
    assert(later.sound.played > landed.sound.played,
           `landings ${landed.score} -> ${later.score}, sounds played ${landed.sound.played} -> ${later.sound.played}`);
    await setHidden(page, true);
    assert(!(await state(page)).sound.running, "the sound still runs right after the page was hidden");
    await contextState(page, "suspended", "hidden");
    await setHidden(page, false);
    await contextState(page, "running", "shown again");
    await waitState(page, "return s.sound.running", null, 8000, "the sound to run again");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }

  const stored = JSON.stringify({ format: "prismhop-prefs", version: 1, values: { SOUND_MUTED: { int: 1 } } });
  const muted = await openGame(b, base, { init: storedOnce(PREFS_KEY, stored) });
  try {
    await firstFrame(muted.page);
    await settle(muted.page);
    assert((await state(muted.page)).sound.muted, "the stored mute is not on");
    await startRun(muted.page);
    await waitState(muted.page, "return s.score >= 3 || s.gameOver", null, 10000, "three landings");
    const s = await state(muted.page);
    assert(s.sound.muted && s.sound.played === 0, `muted, after ${s.score} landings: ${JSON.stringify(s.sound)}`);
    assert(muted.log.errors.length === 0, `console errors: ${muted.log.errors.join(" | ")}`);
  } finally { await muted.ctx.close(); }

  // A page that is not secure (a phone on a desktop's server by its address) has no worklets:
  // the landings sound all the same.
  const noWorklets = () => {
    const Real = window.AudioContext;
    window.audioContexts = [];
    window.AudioContext = class extends Real { constructor(o) { super(o); window.audioContexts.push(this); } };
    delete window.AudioWorkletNode;
  };
  const plain = await openGame(b, base, { init: { fn: noWorklets, arg: null } });
  try {
    await firstFrame(plain.page);
    await settle(plain.page);
    await startRun(plain.page);
    await contextState(plain.page, "running", "without worklets, after the first touch");
    await waitState(plain.page, "return s.score >= 2 && s.sound.played > 2", null, 10000, "landings sounding without worklets");
    assert(plain.log.errors.length === 0, `console errors: ${plain.log.errors.join(" | ")}`);
  } finally { await plain.ctx.close(); }
});

test("the speaker button: a tap mutes without starting the run, the choice survives a reload, another tap unmutes", async (b, base) => {
  // Where the HUD draws the speaker (game/scene/GameScene.cpp): 40 UI units in from the safe
  // area's left edge, 100 wide, its middle 240 below the safe area's top; UI units fit a
  // 1080 x 1920 layout into the canvas. In CSS pixels, for a tap.
  const speaker = (s) => {
    const u = Math.min(s.width / 1080, s.height / 1920);
    return [(s.safeArea.left + 90 * u) / s.cssScale, (s.safeArea.top + 240 * u) / s.cssScale];
  };
  const tapSpeaker = async (page, want) => {
    const s = await state(page);
    await touchDrag(page, [speaker(s)]);
    await waitState(page, "return s.sound.muted === a", want, 8000, `the sound to be ${want ? "muted" : "on"}`);
    await page.waitForTimeout(200);
    const after = await state(page);
    assert(!after.started && !after.touching && !after.swiping, `the tap reached the game: ${JSON.stringify({ started: after.started, touching: after.touching, swiping: after.swiping })}`);
  };
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await settle(page, 30);
    assert(!(await state(page)).sound.muted, "muted before any tap");
    await tapSpeaker(page, true);
    await page.reload();
    await firstFrame(page);
    await settle(page, 30);
    const reloaded = await state(page);
    assert(reloaded.sound.muted, `after the reload the sound is on again: ${JSON.stringify(reloaded.sound)}`);
    await tapSpeaker(page, false);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("storage that refuses everything: the game plays on and warns once", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base, {
    init: { fn: () => {
      const refuse = () => { throw new DOMException("storage is off", "SecurityError"); };
      Storage.prototype.getItem = refuse; Storage.prototype.setItem = refuse; Storage.prototype.removeItem = refuse;
    }, arg: null } });
  try {
    await firstFrame(page);
    await settle(page);
    await touchDrag(page, line([180, 480], [355, 480], 12));
    // The ball leaves the track at once: on a slow machine the whole run may be over (and the next
    // scene loaded) before the first poll sees it started.
    await waitState(page, "return s.started || s.scenesLoaded >= 2", null, 10000, "the run to start");
    await waitState(page, "return s.scenesLoaded >= 2", null, 15000, "the scene reload");
    const s = await state(page);
    assert(/memory/.test(s.storage), `storage is "${s.storage}"`);
    const storageWarnings = log.warnings.filter((w) => /localStorage/i.test(w));
    assert(storageWarnings.length === 1, `${storageWarnings.length} storage warnings: ${storageWarnings.join(" | ")}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("damaged stored progress: the save before it is played on, and the damage is kept under a new name", async (b, base) => {
  const damaged = '{"format":"prismhop-prefs","version":2,"values":{"CURRENT_LEV';
  const backup = JSON.stringify({ format: "prismhop-prefs", version: 1,
    values: { CURRENT_LEVEL: { int: 6 }, BEST_SCORE: { int: 77 } } });
  const seed = { [PREFS_KEY]: damaged, [PREFS_KEY + ".bak"]: backup, [PREFS_KEY + ".corrupt-1"]: "an older damage" };
  const { ctx, page, log } = await openGame(b, base, {
    init: { fn: (items) => {
      if (sessionStorage.getItem("seeded")) return;
      for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
      sessionStorage.setItem("seeded", "1");
    }, arg: seed } });
  try {
    await firstFrame(page);
    await settle(page);
    const s = await state(page);
    assert(s.level === 6 && s.best === 77, `level ${s.level} best ${s.best}; the backup holds 6 and 77`);
    const kept = await page.evaluate((k) => [localStorage.getItem(k + ".corrupt-1"), localStorage.getItem(k + ".corrupt-2")], PREFS_KEY);
    assert(kept[0] === "an older damage", `the older damaged copy became ${JSON.stringify(kept[0])}`);
    assert(kept[1] === damaged, `the damaged store was kept as ${JSON.stringify(kept[1])}`);
    assert(log.warnings.filter((w) => /recovered/.test(w)).length === 1, `warnings: ${log.warnings.join(" | ")}`);
    // The run ends at once (off the track); the reload saves the recovered progress, checksummed.
    await touchDrag(page, line([180, 480], [355, 480], 12));
    await waitState(page, "return s.scenesLoaded >= 2", null, 15000, "the scene reload");
    const saved = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), PREFS_KEY));
    assert(saved.values.CURRENT_LEVEL.int === 6 && /^[0-9a-f]{8}$/.test(saved.crc32), `stored ${JSON.stringify(saved)}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("a lost WebGL context comes back and play goes on", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    await page.evaluate(() => { window.__lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context"); window.__lose.loseContext(); });
    await waitState(page, "return s.contextLost", null, 10000, "the context loss to be seen");
    await page.evaluate(() => window.__lose.restoreContext());
    await waitState(page, "return !s.contextLost && s.contextRestores === 1", null, 5000, "the context to come back");
    const f = (await state(page)).frames;
    // A short drag: enough to start the run, too little to steer the ball off its pad (on a slow
    // renderer the check below comes several hops later).
    await touchDrag(page, line([180, 480], [190, 480], 8));
    await waitState(page, "return s.started && s.frames > a + 10", f, 10000, "play after the restore");
    const s = await state(page);
    if (s.renderer !== "none") assert(s.renderer === "ready", `renderer is ${s.renderer} after the restore`);
    const img = await shot(page, "after-context-restore");
    if (s.renderer === "ready") checkMovingPicture(img, s, await state(page), "after the restore");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("without WebGL2 the page says so plainly", async (b, base) => {
  const cases = [
    ["no WebGL2 in the browser", () => { delete window.WebGL2RenderingContext; }],
    ["WebGL2 refused by the canvas", () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === "webgl2" ? null : get.call(this, kind, ...rest); };
    }],
  ];
  for (const [what, fn] of cases) {
    const { ctx, page } = await openGame(b, base, { init: { fn, arg: null } });
    try {
      await page.waitForSelector("#message", { state: "visible", timeout: 10000 });
      const text = await page.textContent("#message");
      assert(/WebGL 2/.test(text), `${what}: the message reads "${text}"`);
    } finally { await ctx.close(); }
  }
});

test("the variant's switches come from the address: the state reports them, a wrong value says which values it takes", async (b, base) => {
  {
    const { ctx, page, log } = await openGame(b, base, { query: "?flat=0&move=1&autopilot=random" });
    try {
      await firstFrame(page);
      await waitState(page, "return s.started", null, 5000, "the autopilot to start the run");
      const s = await state(page);
      assert(s.switches && s.switches.flat === false && s.switches.race === false && s.switches.movePlatform === true,
             `switches ${JSON.stringify(s.switches)}`);
      assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
    } finally { await ctx.close(); }
  }
  {
    const { ctx, page } = await openGame(b, base);
    try {
      await firstFrame(page);
      const s = await state(page);
      assert(s.switches && s.switches.flat === true && s.switches.race === false && s.switches.movePlatform === false,
             `default switches ${JSON.stringify(s.switches)}`);
    } finally { await ctx.close(); }
  }
  {
    const { ctx, page } = await openGame(b, base, { query: "?race=yes" });
    try {
      await page.waitForSelector("#message", { state: "visible", timeout: 10000 });
      const text = await page.textContent("#message");
      assert(/race=yes/.test(text) && /0 \(off\) or 1 \(on\)/.test(text), `the message reads "${text}"`);
    } finally { await ctx.close(); }
  }
});

test("with ?flat=0 a level-30 run collects F, E, V, E, R and plays through fever, then on", async (b, base) => {
  const stored = JSON.stringify({ format: "prismhop-prefs", version: 1, values: { CURRENT_LEVEL: { int: 30 } } });
  const { ctx, page, log } = await openGame(b, base, {
    query: "?flat=0&autopilot=perfect",
    init: storedOnce(PREFS_KEY, stored) });
  try {
    await firstFrame(page);
    const words = [];
    let fever = null;
    for (let i = 0; i < 1200 && !(fever && fever.ended); i++) {
      const s = await state(page);
      if (s.feverWord && words[words.length - 1] !== s.feverWord) words.push(s.feverWord);
      if (s.fever && !fever) { fever = { at: s.frames }; await shot(page, "fever"); }
      if (fever && !s.fever && s.running) fever.ended = true;
      // Fever may last to the finish: the level completed is an end of it too, a fall is not.
      if (fever && !fever.ended && s.gameOver) {
        assert(s.texts && /COMPLETED/i.test(s.texts.complete2 || ""), "the run was lost during fever");
        fever.ended = true;
      }
      await page.waitForTimeout(100);
    }
    assert(fever, `no fever within two minutes; the fever word went ${words.join(" | ")}`);
    const expected = [". . . . .", "F . . . . ", "FE . . .", "FEV . .", "FEVE .", "FEVER!!!!"];
    assert(expected.every((w, k) => words[k] === w), `the fever word went ${words.join(" | ")}`);
    assert(fever.ended, "fever did not end");
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("with ?move=1 swipes move the track: the autopilot completes level 1 with the ball held in the middle", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base, { query: "?move=1&autopilot=safe" });
  try {
    await firstFrame(page);
    await waitState(page, "return s.started", null, 5000, "the autopilot to start the run");
    const ballX = [], trackX = new Set();
    let done = false;
    for (let i = 0; i < 600 && !done; i++) {
      const s = await state(page);
      if (s.running && s.ball) { ballX.push(Math.abs(s.ball.x)); trackX.add(Math.round(s.trackX * 10) / 10); }
      done = s.texts && /COMPLETED/i.test(s.texts.complete2 || "");
      if (i === 40) await shot(page, "moving-track");
      await page.waitForTimeout(100);
    }
    assert(done, "level 1 was not completed within a minute");
    assert(Math.max(...ballX) < 1e-3, `the ball moved sideways, up to ${Math.max(...ballX)}`);
    assert(trackX.size >= 2, `the track stood at ${[...trackX].join(", ")} only`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("with ?race=1 the bots race the ball: every racer placed, the ball's place on the run's end", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base, { query: "?race=1&autopilot=safe" });
  try {
    await firstFrame(page);
    const first = await state(page);
    assert(first.switches && first.switches.race === true, `switches ${JSON.stringify(first.switches)}`);
    // Level 1 races three bots: four racers with the ball.
    assert(first.level === 1 && first.bots === 3 && first.racers === 4,
           `level ${first.level}: ${first.bots} bots on the track, ${first.racers} racers`);
    await waitState(page, "return s.started", null, 5000, "the autopilot to start the run");
    const places = [];  // the ball's place each time it changed
    let end = null, pictured = false;
    for (let i = 0; i < 600 && !end; i++) {
      const s = await state(page);
      const completed = !!(s.texts && /COMPLETED/i.test(s.texts.complete2 || ""));
      if (s.running || completed) {
        assert(s.bots === 3 && s.racers === 4, `${s.bots} bots on the track, ${s.racers} racers in the run`);
        assert(Number.isInteger(s.rank) && s.rank >= 1 && s.rank <= s.racers,
               `the ball's place reads ${s.rank} of ${s.racers}; it went ${places.join(" ")}`);
        if (places[places.length - 1] !== s.rank) places.push(s.rank);
      }
      if (s.gameOver && !s.running && s.started) {
        assert(completed, `the run was lost in the race; the ball's place went ${places.join(" ")}`);
        end = s;
      }
      // Three seconds in, the bots and their labels are about the ball: none of them hides it.
      if (!pictured && s.running && i >= 30) {
        pictured = true;
        checkMovingPicture(await shot(page, "race-level-1"), s, await state(page), "the race");
      }
      await page.waitForTimeout(100);
    }
    assert(end, `level 1 was not completed within a minute; the ball's place went ${places.join(" ")}`);
    assert(pictured, "the run ended before the mid-run picture");
    // The race is over: the place the ball finished on is what its label keeps showing.
    await page.waitForTimeout(500);
    const after = await state(page);
    assert(after.scenesLoaded !== end.scenesLoaded || after.rank === end.rank,
           `the ball finished ${end.rank}, then its place read ${after.rank}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("after the first visit the game starts offline", async (b, base) => {
  const { ctx, page, log } = await openGame(b, base);
  try {
    await firstFrame(page);
    // The worker comes after the first frame and caches the build as it installs.
    await workerInstalled(page, siteBuild().version);
    await ctx.setOffline(true);
    await page.reload();
    await firstFrame(page);
    const s = await state(page);
    assert(s.frames > 0, "no frame offline");
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert(manifest.icons.length >= 2 && manifest.display && manifest.start_url, "the manifest lacks icons, display or start_url");
    const errors = log.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
    assert(errors.length === 0, `console errors: ${errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("a first visit: wasm and engine script asked for as the page is parsed, each file over the network once, the worker after the first frame", async (b) => {
  const build = siteBuild();
  const [, app, engine, wasm] = build.start;
  const server = await ownServer(site);
  const ctx = await b.newContext(PHONE);
  try {
    const page = await ctx.newPage();
    await page.addInitScript(() => {
      const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
      navigator.serviceWorker.register = (...args) => { window.workerRegisteredMs = performance.now(); return register(...args); };
    });
    await page.goto(server.base);
    await firstFrame(page);
    await workerInstalled(page, build.version);
    const seen = await page.evaluate(() => ({
      registered: window.workerRegisteredMs, firstFrame: window.prismhop.firstFrameMs,
      timing: Object.fromEntries(performance.getEntriesByType("resource").map((e) =>
        [new URL(e.name).pathname.slice(1), { initiator: e.initiatorType, start: e.startTime, end: e.responseEnd }])),
    }));
    const t = seen.timing;
    // The page's <head> asks for both (a preload); the engine's own fetch of the wasm takes that
    // response over. Asked for before our script had even arrived, no script of ours held them up.
    for (const name of [engine, wasm]) {
      assert(t[name] && t[name].initiator === "link", `${name} was not preloaded: ${JSON.stringify(t[name])}`);
      assert(t[name].start <= t[app].end, `${name} was asked for at ${t[name].start.toFixed(0)} ms, after ${app} arrived at ${t[app].end.toFixed(0)} ms`);
    }
    assert(seen.registered >= seen.firstFrame, `the worker was registered at ${seen.registered} ms, before the first frame at ${seen.firstFrame} ms`);
    // The worker's install took what the page had loaded from the HTTP cache.
    const counts = new Map();
    for (const p of server.paths) counts.set(p, (counts.get(p) || 0) + 1);
    const again = [...counts].filter(([, n]) => n > 1).map(([p, n]) => `${p} ${n} times`);
    assert(again.length === 0, `asked for over the network more than once: ${again.join(", ")}`);
    for (const name of ["", app, engine, wasm]) assert(counts.has("/" + name), `/${name} never reached the server`);
    console.log(`    first visit: ${server.bytes()} bytes over the wire in ${server.paths.length} requests, up to the installed worker (${server.paths.join(" ")})`);
  } finally {
    await ctx.close();
    await server.close();
  }
});

test("a new build is picked up: its worker replaces the old one and the next start runs it, online and offline", async (b) => {
  // A second build of the same engine with a changed page script, made by the site builder itself.
  const engineDir = path.resolve(site, "..", "app", "web");
  assert(fs.existsSync(path.join(engineDir, "prismhop.wasm")), `${engineDir} holds no engine build to make a new site from`);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "prismhop-deploy-"));
  const out = path.join(tmp, "site"), pageDir = path.join(tmp, "page"), buildDir = path.join(tmp, "build");
  fs.cpSync(site, out, { recursive: true, preserveTimestamps: true });
  fs.cpSync(path.join(repo, "web"), pageDir, { recursive: true });
  fs.mkdirSync(buildDir);
  // The engine and what the builder keeps beside it (icon stamps, the minified script).
  for (const f of fs.readdirSync(engineDir)) {
    if (/^prismhop(-replay)?\.(js|wasm)$|\.stamp$|^app\.min\.js$/.test(f)) fs.copyFileSync(path.join(engineDir, f), path.join(buildDir, f));
  }
  fs.appendFileSync(path.join(pageDir, "app.js"), 'window.prismhopBuild = "next";\n');
  const first = siteBuild(out);
  const server = await ownServer(out);
  const ctx = await b.newContext(PHONE);
  try {
    const page = await ctx.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(server.base);
    await firstFrame(page);
    await workerInstalled(page, first.version);
    execFileSync("python3", [path.join(repo, "tools/web_site.py"), "--page", pageDir, "--build", buildDir, "--out", out], { stdio: "pipe" });
    const next = siteBuild(out);
    assert(next.version !== first.version && next.names["app.js"] !== first.names["app.js"], `the second build is the first one: ${JSON.stringify(next)}`);
    // A start looks for a new worker by itself; asked for here, the test need not wait for one.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await workerInstalled(page, next.version);
    for (const offline of [false, true]) {
      await ctx.setOffline(offline);
      await page.reload();
      await firstFrame(page);
      const runs = await page.evaluate(() => window.prismhopBuild);
      assert(runs === "next", `${offline ? "offline" : "online"}, the start after the update runs the old build`);
    }
    assert(errors.length === 0, `page errors: ${errors.join(" | ")}`);
  } finally {
    await ctx.close();
    await server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test("two tabs: the newest plays, the older one waits and writes nothing; tapped, it plays on from the newer tab's progress", async (b, base) => {
  const ctx = await b.newContext(PHONE);
  try {
    const older = await openGame(b, base, { context: ctx });
    await firstFrame(older.page);
    await settle(older.page);
    assert((await state(older.page)).ownsPlay, "a tab on its own does not play");
    const newer = await openGame(b, base, { context: ctx, query: "?autopilot=safe" });
    await firstFrame(newer.page);
    await waitState(older.page, "return !s.ownsPlay && s.paused", null, 5000, "the older tab to give way");
    assert(await older.page.isVisible("#elsewhere"), "the older tab does not say that another tab plays");
    await shot(older.page, "tab-elsewhere");
    assert((await state(newer.page)).ownsPlay && !(await newer.page.isVisible("#elsewhere")), "the newer tab does not play");

    await waitState(newer.page, "return s.storedLevel >= 2 && s.scenesLoaded >= 2", null, 60000, "the newer tab to complete level 1");
    const saved = await storedProgress(newer.page);
    assert(saved.level === 2 && saved.best > 0, `the newer tab saved level ${saved.level}, best ${saved.best}`);
    // The waiting tab is hidden, shown, blurred and focused (each of which saves a playing tab).
    await setHidden(older.page, true);
    await setHidden(older.page, false);
    await older.page.evaluate(() => { window.dispatchEvent(new Event("blur")); window.dispatchEvent(new Event("focus")); });
    await older.page.waitForTimeout(200);
    const untouched = await storedProgress(older.page);
    assert(untouched.level >= saved.level && untouched.best >= saved.best,
           `the waiting tab wrote level ${untouched.level}, best ${untouched.best} over ${JSON.stringify(saved)}`);
    assert((await state(older.page)).paused, "the waiting tab resumed when shown");

    // Tapped, the older tab plays, from what the newer one saved as it let go.
    await older.page.tap("#elsewhere");
    await waitState(older.page, "return s.ownsPlay && !s.paused && s.scenesLoaded >= 2", null, 5000, "the older tab to take over");
    await waitState(newer.page, "return !s.ownsPlay && s.paused", null, 5000, "the newer tab to give way");
    assert(await newer.page.isVisible("#elsewhere") && !(await older.page.isVisible("#elsewhere")), "the notices are on the wrong tabs");
    const handed = await storedProgress(older.page);
    assert(handed.level >= saved.level && handed.best >= saved.best, `stored after the hand-over: ${JSON.stringify(handed)}, before ${JSON.stringify(saved)}`);
    await waitState(older.page, "return s.level === a.level && s.best === a.best && s.texts.levelCurrent === String(a.level)", handed, 5000,
                    `the older tab to show level ${handed.level} and best ${handed.best}`);

    // A run on the older tab (lost at once) keeps the progress the newer tab made.
    await playLosingRun(older.page);
    const after = await storedProgress(older.page);
    assert(after.level >= handed.level && after.best >= handed.best, `after the older tab's run: ${JSON.stringify(after)}, before ${JSON.stringify(handed)}`);
    assert((await state(older.page)).ownsPlay, "the older tab stopped playing after its own run");
    for (const [name, t] of [["older", older], ["newer", newer]]) {
      assert(t.log.errors.length === 0, `${name} tab console errors: ${t.log.errors.join(" | ")}`);
      assert(t.log.warnings.length === 0, `${name} tab console warnings: ${t.log.warnings.join(" | ")}`);
    }
  } finally { await ctx.close(); }
});

test("two tabs without BroadcastChannel: storage events hand play over; progress another tab stored is never overwritten", async (b, base) => {
  const ctx = await b.newContext(PHONE);
  await ctx.addInitScript(() => { delete window.BroadcastChannel; });
  try {
    const first = await openGame(b, base, { context: ctx });
    await firstFrame(first.page);
    const second = await openGame(b, base, { context: ctx });
    await firstFrame(second.page);
    await waitState(first.page, "return !s.ownsPlay", null, 5000, "the first tab to give way");
    await first.page.tap("#elsewhere");
    await waitState(first.page, "return s.ownsPlay && !s.paused", null, 5000, "the first tab to take over");
    await waitState(second.page, "return !s.ownsPlay && s.paused", null, 5000, "the second tab to give way");

    // A tab that missed the hand-over (frozen, say) stores progress of its own behind the back of
    // the one that plays: the playing tab's next save must not overwrite it.
    await second.page.evaluate((k) => {
      localStorage.setItem(k, JSON.stringify({ format: "prismhop-prefs", version: 1, values: { CURRENT_LEVEL: { int: 7 }, BEST_SCORE: { int: 99 } } }));
    }, PREFS_KEY);
    await touchDrag(first.page, line([180, 480], [355, 480], 12));
    await waitState(first.page, "return !s.ownsPlay", null, 20000, "the first tab to stop when its save met newer progress");
    assert(await first.page.isVisible("#elsewhere"), "the first tab stopped without a word");
    const kept = await storedProgress(first.page);
    assert(kept.level === 7 && kept.best === 99, `the store was overwritten: ${JSON.stringify(kept)}`);
    await first.page.tap("#elsewhere");
    await waitState(first.page, "return s.ownsPlay && s.level === 7 && s.best === 99", null, 8000, "the first tab to play on from level 7");
    assert(first.log.errors.length === 0 && second.log.errors.length === 0, `console errors: ${[...first.log.errors, ...second.log.errors].join(" | ")}`);
  } finally { await ctx.close(); }
});

test("analytics go to a log in localStorage: start and finish lines, the newest 500 kept, not a warning", async (b, base) => {
  const KEY = "prismhop.analytics";
  const old = Array.from({ length: 600 }, (_, i) => JSON.stringify({ call: "older", n: i })).join("\n");
  const { ctx, page, log } = await openGame(b, base, {
    init: storedOnce(KEY, old) });
  try {
    await firstFrame(page);
    await playLosingRun(page);
    const lines = await page.evaluate(() => window.prismhop.analytics());
    const stored = await page.evaluate((k) => localStorage.getItem(k).split("\n").length, KEY);
    assert(lines.length === 500 && stored === 500, `${lines.length} lines read, ${stored} stored; the cap is 500`);
    const [start, finish] = lines.slice(-2);
    assert(start.call === "OnGameStarted" && /^\d{5}$/.test(start.level) && typeof start.time === "string", `the start line: ${JSON.stringify(start)}`);
    assert(finish.call === "OnGameFinished" && finish.completion === false && /^\d{5}$/.test(finish.level), `the finish line: ${JSON.stringify(finish)}`);
    assert(lines[0].call === "older" && lines[0].n === 102, `the oldest kept line is ${JSON.stringify(lines[0])}, not the 103rd preloaded one`);
    // They outlast the page.
    await page.reload();
    await firstFrame(page);
    const again = await page.evaluate(() => window.prismhop.analytics());
    assert(again.length === 500 && again[499].call === "OnGameFinished", `after a reload: ${again.length} lines, the last ${JSON.stringify(again[499])}`);
    const noisy = [...log.errors, ...log.warnings].filter((m) => /analytics|File exists|cannot create/i.test(m));
    assert(noisy.length === 0, `console: ${noisy.join(" | ")}`);
    assert(log.errors.length === 0, `console errors: ${log.errors.join(" | ")}`);
  } finally { await ctx.close(); }
});

test("a phone on its side: the portrait column at full height with a turn-your-phone hint, still steered; no hint upright or on a desktop", async (b, base) => {
  const cases = [
    // [what, context options, hint shown]
    ["phone on its side", { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, true],
    ["phone upright", PHONE, false],
    ["wide desktop window", { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 }, false],
  ];
  for (const [what, options, hinted] of cases) {
    const ctx = await b.newContext(options);
    try {
      const page = await ctx.newPage();
      // A notch at the side of a phone on its side lies far from the centred column.
      let insets = null;
      if (hinted) {
        try {
          await (await ctx.newCDPSession(page)).send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 47, right: 47, top: 0, bottom: 21 } });
          insets = true;
        } catch { console.log(`    ${what}: this chromium cannot emulate safe-area insets; not checked`); }
      }
      const errors = [];
      page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
      await page.goto(base);
      await firstFrame(page);
      await settle(page);
      const box = await page.evaluate(() => {
        const r = (el) => { const b = el.getBoundingClientRect(); return { left: b.left, right: b.right, top: b.top, bottom: b.bottom }; };
        const hint = document.getElementById("turn-hint");
        return { canvas: r(document.getElementById("canvas")), hint: r(hint), shown: hint.offsetParent !== null || getComputedStyle(hint).display !== "none",
                 text: hint.textContent, vw: window.innerWidth, vh: window.innerHeight };
      });
      await shot(page, `side-${what.replace(/ /g, "-")}`);
      assert(box.shown === hinted, `${what}: the hint is ${box.shown ? "shown" : "hidden"}`);
      if (!hinted) continue;
      assert(/turn/i.test(box.text), `${what}: the hint reads "${box.text.trim()}"`);
      assert(box.canvas.top === 0 && box.canvas.bottom === box.vh, `${what}: the column runs ${box.canvas.top}..${box.canvas.bottom}, not the full height ${box.vh}`);
      assert(Math.abs(box.canvas.left + box.canvas.right - box.vw) <= 2, `${what}: the column ${box.canvas.left}..${box.canvas.right} is off centre`);
      assert(box.hint.left >= box.canvas.right - 1 && box.hint.right <= box.vw + 1, `${what}: the hint ${box.hint.left}..${box.hint.right} covers the column`);
      const s = await state(page);
      if (insets) {
        assert(s.safeArea.left === 0 && s.safeArea.right === 0 && Math.abs(s.safeArea.bottom - 21 * s.cssScale) < 1,
               `${what}: the column's safe area is ${JSON.stringify(s.safeArea)}`);
      }
      // Steering: a drag on the column starts the run and moves the ball.
      const cx = (box.canvas.left + box.canvas.right) / 2, y = box.vh * 0.75;
      await touchDrag(page, line([cx, y], [cx + 12, y], 6), { lift: false });
      await waitState(page, "return s.started", null, 10000, `${what}: the run to start`);
      const moved = await state(page);
      assert(moved.ball.x > s.ball.x + 0.1, `${what}: a drag right moved the ball from x ${s.ball.x} to ${moved.ball.x}`);
      assert(errors.length === 0, `${what}: console errors: ${errors.join(" | ")}`);
    } finally { await ctx.close(); }
  }
});

// ---- the file server ---------------------------------------------------------------------------

// tools/serve.mjs's createServer in a node of its own, serving a temp folder laid out as
//   outside.txt  outside/secret.txt  site/index.html  site/sub/index.html
//   site/out.txt -> ../outside.txt  site/outdir -> ../outside  site/in.html -> index.html  site/insub -> sub
//   site/index.html.br -> ../outside.txt  site/sub/index.html.gz (older than site/sub/index.html)
// A request that kills the server then fails the test with the server's last words instead of
// taking the whole test run down with it.
const SECRET = "not for the browser";
async function servedFolder(fn) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "prismhop-serve-"));
  const siteDir = path.join(tmp, "site");
  fs.mkdirSync(path.join(siteDir, "sub"), { recursive: true });
  fs.mkdirSync(path.join(tmp, "outside"));
  fs.writeFileSync(path.join(siteDir, "index.html"), "<p>the site</p>\n");
  fs.writeFileSync(path.join(siteDir, "sub", "index.html"), "<p>the sub folder</p>\n");
  fs.writeFileSync(path.join(tmp, "outside.txt"), SECRET);
  fs.writeFileSync(path.join(tmp, "outside", "secret.txt"), SECRET);
  fs.symlinkSync("../outside.txt", path.join(siteDir, "out.txt"));
  fs.symlinkSync("../outside", path.join(siteDir, "outdir"));
  fs.symlinkSync("index.html", path.join(siteDir, "in.html"));
  fs.symlinkSync("sub", path.join(siteDir, "insub"));
  // Compressed copies that must not be sent: one leads out of the folder, one is older than its file.
  fs.symlinkSync("../outside.txt", path.join(siteDir, "index.html.br"));
  fs.writeFileSync(path.join(siteDir, "sub", "index.html.gz"), zlib.gzipSync("<p>an older sub folder</p>\n"));
  const past = new Date(Date.now() - 3600e3);
  fs.utimesSync(path.join(siteDir, "sub", "index.html.gz"), past, past);
  const child = spawn(process.execPath, ["--input-type=module", "-e",
    `const { createServer } = await import(process.argv[1]);
     const s = createServer(process.argv[2]);
     s.listen(0, "127.0.0.1", () => console.log(s.address().port));`,
    new URL("../../tools/serve.mjs", import.meta.url).href, siteDir], { stdio: ["ignore", "pipe", "pipe"] });
  let out = "", err = "";
  child.stdout.on("data", (d) => { out += d; });
  child.stderr.on("data", (d) => { err += d; });
  const died = () => child.exitCode !== null || child.signalCode !== null;
  const exited = new Promise((resolve) => child.on("exit", resolve));
  try {
    const port = await new Promise((resolve, reject) => {
      const poll = setInterval(() => {
        if (/^\d+\n/.test(out)) { clearInterval(poll); resolve(Number(out.split("\n")[0])); }
        else if (died()) { clearInterval(poll); reject(new Error(`the server did not start: ${err.trim()}`)); }
      }, 20);
    });
    // Raw bytes over a socket: fetch and http.request would tidy a malformed request away.
    const send = (raw) => new Promise((resolve) => {
      let data = "";
      const sock = net.connect(port, "127.0.0.1", () => sock.write(raw));
      const timer = setTimeout(() => { sock.destroy(); resolve({ data, closed: false }); }, 5000);
      sock.on("data", (d) => { data += d; });
      sock.on("error", (e) => { data += `[socket error ${e.code}]`; });
      sock.on("close", () => { clearTimeout(timer); resolve({ data, closed: true }); });
    });
    const request = async (line) => {
      const raw = /\r\n\r\n$/.test(line) ? line : `${line}\r\nHost: prismhop.test\r\nConnection: close\r\n\r\n`;
      const r = await send(raw);
      const status = Number((/^HTTP\/1\.1 (\d{3}) /.exec(r.data) || [])[1]) || null;
      // A dying server drops the connection a moment before its exit is seen here.
      if (!status) await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 500))]);
      if (died()) throw new Error(`${JSON.stringify(line)} killed the server: ${err.trim().split("\n").slice(0, 6).join(" | ")}`);
      return { ...r, status };
    };
    await fn(request);
    // After all of that, the plain request still answers, with the page.
    const home = await request("GET / HTTP/1.1");
    assert(home.status === 200 && home.data.includes("<p>the site</p>"), `GET / then answered ${JSON.stringify(home.data.slice(0, 160))}`);
  } finally {
    child.kill();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// Each row: [what, request line (or the whole request), statuses that are right, text the answer must hold].
async function checkAnswers(request, cases) {
  for (const [what, line, statuses, holds] of cases) {
    const r = await request(line);
    assert(statuses.includes(r.status), `${what}: ${JSON.stringify(line)} answered ${r.status ?? JSON.stringify(r.data.slice(0, 160))}, not ${statuses.join(" or ")}`);
    assert(!r.data.includes(SECRET), `${what}: ${JSON.stringify(line)} served the file outside the folder`);
    if (holds) assert(r.data.includes(holds), `${what}: the answer lacks ${JSON.stringify(holds)}: ${JSON.stringify(r.data.slice(0, 200))}`);
    assert(r.closed, `${what}: the connection was left open`);
  }
}

test("file server: NUL bytes, malformed requests and climbs out of the folder answer 4xx, and it serves on", async () => {
  await servedFolder((request) => checkAnswers(request, [
    ["NUL as the whole name", "GET /%00 HTTP/1.1", [400]],
    ["NUL before an extension", "GET /index.html%00.js HTTP/1.1", [400]],
    ["NUL in a folder name", "GET /sub%00/index.html HTTP/1.1", [400]],
    ["NUL after a trailing slash", "GET /sub/%00 HTTP/1.1", [400]],
    ["NUL in a HEAD", "HEAD /in.html%00 HTTP/1.1", [400]],
    ["NUL in the query only", "GET /index.html?x=%00 HTTP/1.1", [200], "<p>the site</p>"],
    ["a garbage request line", "this is not http\r\n\r\n", [400]],
    ["a header without a colon", "GET / HTTP/1.1\r\nHost: prismhop.test\r\nno colon here\r\n\r\n", [400]],
    ["a target that is no path", "GET index.html HTTP/1.1", [400]],
    ["bad percent-encoding", "GET /%zz HTTP/1.1", [400]],
    ["a cut-off escape", "GET /index.html% HTTP/1.1", [400]],
    ["dot-dot", "GET /../outside.txt HTTP/1.1", [403, 404]],
    ["escaped dot-dot", "GET /%2e%2e/outside.txt HTTP/1.1", [403, 404]],
    ["escaped slashes", "GET /..%2f..%2foutside.txt HTTP/1.1", [403, 404]],
    ["an absolute target", "GET http://prismhop.test/../outside.txt HTTP/1.1", [403, 404]],
    ["a double slash", "GET //outside.txt HTTP/1.1", [404]],
  ]));
});

test("file server: symlinks out of the folder are refused, symlinks within it and folders still serve", async () => {
  await servedFolder((request) => checkAnswers(request, [
    ["a file linked from outside", "GET /out.txt HTTP/1.1", [403, 404]],
    ["a HEAD of it", "HEAD /out.txt HTTP/1.1", [403, 404]],
    ["a file in a folder linked from outside", "GET /outdir/secret.txt HTTP/1.1", [403, 404]],
    ["the same, escaped", "GET /outdir%2fsecret.txt HTTP/1.1", [403, 404]],
    ["a link to a file inside", "GET /in.html HTTP/1.1", [200], "<p>the site</p>"],
    ["a link to a folder inside", "GET /insub/ HTTP/1.1", [200], "<p>the sub folder</p>"],
    ["the folder's own index", "GET / HTTP/1.1", [200], "Content-Type: text/html; charset=utf-8"],
    ["a HEAD of the index", "HEAD /index.html HTTP/1.1", [200], "Content-Length: 16"],
    ["a missing file", "GET /nothing.js HTTP/1.1", [404], "not found"],
    ["a compressed copy linked from outside", "GET /index.html HTTP/1.1\r\nHost: prismhop.test\r\nAccept-Encoding: br\r\nConnection: close\r\n\r\n",
     [200], "<p>the site</p>"],
    ["a compressed copy older than its file", "GET /sub/ HTTP/1.1\r\nHost: prismhop.test\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n",
     [200], "<p>the sub folder</p>"],
  ]));
});

test("serving the build: br or gzip as the request takes them, the file's own bytes; ETags and 304; hashed names kept a year, the rest asked again", async (b, base) => {
  const { names } = siteBuild();
  const YEAR = "public, max-age=31536000, immutable";
  // [address, file, compressed copies beside it, Cache-Control, Content-Type]
  const files = [
    ["", "index.html", true, "no-cache", "text/html"],
    [names["app.js"], names["app.js"], true, YEAR, "text/javascript"],
    [names["prismhop.js"], names["prismhop.js"], true, YEAR, "text/javascript"],
    [names["prismhop.wasm"], names["prismhop.wasm"], true, YEAR, "application/wasm"],
    ["sw.js", "sw.js", true, "no-cache", "text/javascript"],
    ["manifest.webmanifest", "manifest.webmanifest", true, "no-cache", "application/manifest+json"],
    ["icons/icon-192.png", "icons/icon-192.png", false, "no-cache", "image/png"],
  ];
  // [Accept-Encoding, the encoding a compressed file comes in]
  const asks = [
    [null, "identity"], ["identity", "identity"], ["gzip, deflate", "gzip"], ["gzip, deflate, br", "br"],
    ["br;q=0, gzip", "gzip"], ["br;q=0.5, gzip;q=0.9", "gzip"], ["*", "br"],
  ];
  for (const [address, name, compressed, cacheControl, type] of files) {
    const plain = fs.readFileSync(path.join(site, name));
    const tags = new Map();  // encoding -> ETag
    for (const [accept, coding] of asks) {
      const headers = accept ? { "Accept-Encoding": accept } : {};
      const what = `/${address} for ${accept ? `Accept-Encoding: ${accept}` : "no Accept-Encoding"}`;
      const r = await rawGet(base + address, headers);
      const expected = compressed ? coding : "identity";
      const sent = r.headers["content-encoding"] || "identity";
      assert(r.status === 200 && sent === expected, `${what}: ${r.status} in ${sent}, not ${expected}`);
      assert(decoded(r).equals(plain), `${what}: the bytes differ from ${name}`);
      assert(String(r.headers["content-type"]).startsWith(type), `${what}: Content-Type ${r.headers["content-type"]}`);
      assert(r.headers["cache-control"] === cacheControl, `${what}: Cache-Control ${r.headers["cache-control"]}, not ${cacheControl}`);
      assert(!compressed || /accept-encoding/i.test(r.headers.vary || ""), `${what}: Vary is ${r.headers.vary}`);
      const tag = r.headers.etag;
      assert(/^"[^"]+"$/.test(tag || ""), `${what}: ETag ${tag} is not a strong one`);
      assert(!tags.has(sent) || tags.get(sent) === tag, `${what}: ETag ${tag}, a moment ago ${tags.get(sent)}`);
      tags.set(sent, tag);
      const same = await rawGet(base + address, { ...headers, "If-None-Match": tag });
      assert(same.status === 304 && same.body.length === 0 && same.headers.etag === tag && same.headers["cache-control"] === cacheControl,
             `${what}: If-None-Match ${tag} answered ${same.status} with ${same.body.length} bytes, Cache-Control ${same.headers["cache-control"]}`);
    }
    // Each encoding has a tag of its own, and the tag of one is no match for another.
    assert(new Set(tags.values()).size === tags.size, `/${address}: encodings share an ETag: ${JSON.stringify([...tags])}`);
    if (compressed) {
      const r = await rawGet(base + address, { "Accept-Encoding": "br", "If-None-Match": tags.get("gzip") });
      assert(r.status === 200 && r.headers["content-encoding"] === "br", `/${address}: br with the gzip copy's ETag answered ${r.status}`);
    }
  }
});

// ---- the runner --------------------------------------------------------------------------------

// Debian's chromium, found on PATH (playwright wants an absolute path).
function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim(); } catch { /* next */ }
  }
  throw new Error("chromium is not installed (Debian package chromium, in tools/packages.txt)");
}

async function main() {
  if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(path.join(site, "build.json"))) {
    console.log(`e2e: ${site} holds no web build`);
    console.log("e2e: 0 passed, 1 failed");
    process.exit(1);
  }
  const server = createServer(site);
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || chromiumPath(),
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
           "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  let passed = 0, failed = 0;
  const t0 = Date.now();
  // Software GL on a loaded machine can drop to a few frames a second, and several checks look
  // at what the game shows a moment after a touch. A case that fails is run once more in a fresh
  // context; it counts as failed only when both tries fail, and the first failure is printed.
  const runOnce = (t) => Promise.race([t.fn(browser, base),
    new Promise((_, no) => setTimeout(() => no(new Error("took over 90 s")), 90000))]);
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const start = Date.now();
    let firstError = null;
    for (let attempt = 1; attempt <= 2; attempt++) {
      try {
        await runOnce(t);
        passed++;
        const note = attempt > 1 ? ` (passed on the second try; the first said: ${firstError.message})` : "";
        console.log(`  ok   ${t.name} (${Date.now() - start} ms)${note}`);
        break;
      } catch (e) {
        if (attempt === 1) { firstError = e; continue; }
        failed++;
        console.log(`  FAIL ${t.name} (${Date.now() - start} ms)\n       ${firstError.message}\n       again: ${e.message}`);
      }
    }
  }
  await browser.close();
  server.close();
  console.log(`e2e: ${passed} passed, ${failed} failed in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.log(`e2e: runner error: ${e.stack || e}`); console.log("e2e: 0 passed, 1 failed"); process.exit(1); });
