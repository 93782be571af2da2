// The browser build's figures, measured in one run of Debian's chromium (playwright-core), the site
// served by tools/serve.mjs on localhost:
//
//   payload  the files the page asked for before its first frame (the page's own resource list
//            up to that moment: page, scripts, wasm), each compressed with gzip -9, and with
//            brotli -q 11 when the brotli tool is there. Not a fixed list of names.
//   wire     what the server sent (status lines, headers and bodies, counted per response on
//            its socket) on a first visit in a fresh browser context, from the navigation until
//            the service worker has taken control and the server has been idle for a second:
//            the page's fetches and the worker's own.
//   cold     navigation start to the game's first drawn frame, on the page's own clock (the
//            performance.now() of the game's "firstframe" page event), in a fresh context each
//            time, throttled as a mid-range phone on a slow mobile network: 150 ms latency,
//            1.6 Mbit/s down, 750 kbit/s up, CPU slowed 4x. The median of --runs.
//   warm     the same, navigating again in the same context once the worker of the cold visit
//            has taken control (the game comes out of its cache). The median of --runs.
//   ratio    the game's mean frame cost at 390 x 844 CSS px, pixel ratio 2, playing
//            (?autopilot=perfect), over that of bench/web/reference.html (plain WebGL2: 300
//            instanced cubes, Lambert, linear fog) at the same canvas size. Both pages are open;
//            each draws while the other is held still, 1 s of warm-up, then 5 s measured in
//            turns of 1 s, so that both see the same machine. A frame's cost is the time from the start of its
//            animation-frame callback until a 1-pixel readPixels returns: the callback's own
//            work plus the GL work it queued, finished. (Chromium's gl.finish() is only a
//            flush, so it cannot be the fence.) rAF intervals with vsync and the frame limit
//            switched off were tried instead: on SwiftShader (software GL, sharing the CPU with
//            the page) they swung 2-3x from run to run, while this cost repeats within a few per
//            cent on a quiet machine, and a busy machine slows both pages alike.
//
// It prints a table of figure | value | goal and, with --json FILE, writes the figures and the
// detail behind them. Goals are for reading, not a test: nothing fails on a figure.
//
//   node bench/web/run.mjs [--site build/web/site] [--runs 5] [--json FILE] [--only ratio]
//
// --only ratio measures the frame-time ratio alone (the other rows are then left out).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { createServer } from "../../tools/serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const argv = process.argv.slice(2);
const arg = (name, def) => { const i = argv.indexOf(name); return i >= 0 && argv[i + 1] ? argv[i + 1] : def; };
const site = path.resolve(repo, arg("--site", "build/web/site"));
const runs = Math.max(1, Number(arg("--runs", "5")) || 5);
const jsonOut = arg("--json", null);
const only = arg("--only", null);
if (only !== null && only !== "ratio") { console.error(`bench: --only takes "ratio", not "${only}"`); process.exit(2); }

const KB = 1024;
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const SLOW = { offline: false, latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 };
const CPU_SLOWDOWN = 4;
const WARMUP_MS = 1000, MEASURE_MS = 5000, SLICE_MS = 1000, SLICE_WARMUP_MS = 300;
const REFERENCE = "/__bench/reference.html";

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const which = (name) => { try { return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim(); } catch { return null; } };

// ---- the server: the site as tools/serve.mjs serves it, the reference page beside it, and a
// count of the bytes each response put on its socket ------------------------------------------------

function benchServer() {
  const server = createServer(site);
  const [serveSite] = server.listeners("request");
  if (!serveSite) throw new Error("tools/serve.mjs gave a server without a request handler");
  server.removeAllListeners("request");
  const log = [];  // one entry per response: { url, dest, status, bytes, at }
  let open = 0, lastActivity = Date.now();
  server.on("request", (req, res) => {
    const sock = req.socket, before = sock.bytesWritten;
    const entry = { url: req.url, dest: req.headers["sec-fetch-dest"] || "", status: 0, bytes: 0, at: Date.now() };
    open++; lastActivity = Date.now();
    res.once("close", () => {
      entry.status = res.statusCode;
      entry.bytes = sock.bytesWritten - before;
      log.push(entry);
      open--; lastActivity = Date.now();
    });
    if (req.url.split("?")[0] === REFERENCE) {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-cache" });
      res.end(fs.readFileSync(path.join(here, "reference.html")));
    } else {
      serveSite(req, res);
    }
  });
  // Resolves once no response has been open for quietMs (or after maxMs, whichever comes first).
  server.idle = async (quietMs = 1000, maxMs = 20000) => {
    const end = Date.now() + maxMs;
    while (Date.now() < end && (open > 0 || Date.now() - lastActivity < quietMs)) await sleep(50);
  };
  server.log = log;
  return server;
}

// ---- the page side -----------------------------------------------------------------------------

// Runs in every page before its own scripts: notes the page clock at the game's first frame (and
// a start-up failure the page is told of), and times each animation frame while asked to.
function pageHooks() {
  const bench = (window.__bench = { firstFrame: null, failed: null, recording: false, costs: [] });
  let pageEvent;
  Object.defineProperty(window, "prismhopPageEvent", {
    configurable: true,
    set(fn) { pageEvent = fn; },
    get() {
      return pageEvent && ((what, detail) => {
        if (what === "firstframe" && bench.firstFrame === null) bench.firstFrame = performance.now();
        if (what === "error" || what === "nowebgl2") bench.failed = `${what} ${detail || ""}`.trim();
        return pageEvent(what, detail);
      });
    },
  });
  let gl = null;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attrs) {
    const c = getContext.call(this, type, attrs);
    if (type === "webgl2" && c) gl = c;
    return c;
  };
  const pixel = new Uint8Array(4);
  const raf = window.requestAnimationFrame.bind(window);
  let held = false, waiting = null;
  window.requestAnimationFrame = (callback) => {
    if (held) { waiting = callback; return 0; }
    return raf((stamp) => {
      if (!bench.recording || !gl) return callback(stamp);
      const t0 = performance.now();
      callback(stamp);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);  // waits for the frame's GL work
      bench.costs.push(performance.now() - t0);
    });
  };
  // Holding keeps the page's next frame back until resume(): the page stops drawing altogether.
  bench.hold = () => { held = true; };
  bench.resume = () => {
    held = false;
    if (waiting) { const callback = waiting; waiting = null; window.requestAnimationFrame(callback); }
  };
}

async function openPage(ctx) {
  const page = await ctx.newPage();
  await page.addInitScript(pageHooks);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  return { page, errors };
}

// The page clock (ms since navigation start) at the first frame the game drew.
async function firstFrame(page, timeout) {
  try {
    await page.waitForFunction(() => {
      const b = window.__bench, p = window.prismhop;
      return (b && (b.firstFrame !== null || b.failed)) || (p && p.firstFrameMs != null);
    }, null, { timeout, polling: 100 });
  } catch {
    throw new Error(`no first frame within ${timeout / 1000} s`);
  }
  const r = await page.evaluate(() => ({ at: window.__bench.firstFrame ?? window.prismhop.firstFrameMs, failed: window.__bench.failed }));
  if (r.failed) throw new Error(`the game did not start: ${r.failed}`);
  return r.at;
}

// Waits until a service worker is active and controls the page; says how far it got.
const workerInControl = (page, timeout) => page.evaluate((ms) => {
  if (!("serviceWorker" in navigator)) return "no service worker support";
  const sw = navigator.serviceWorker;
  const controlled = sw.ready.then(() => sw.controller ? "controlling" : new Promise((r) => {
    sw.addEventListener("controllerchange", () => r("controlling"), { once: true });
    setTimeout(() => r("active, not controlling"), 3000);
  }));
  return Promise.race([controlled, new Promise((r) => setTimeout(() => r("no worker active"), ms))]);
}, timeout);

// ---- the figures -------------------------------------------------------------------------------

// The site file a same-origin address names, or null.
function siteFile(url, origin) {
  const u = new URL(url);
  if (u.origin !== origin) return null;
  let rel = decodeURIComponent(u.pathname);
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(site, rel);
  return file.startsWith(site + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile() ? file : null;
}

// gzip -9 as the gzip program makes it (the payload budget's measure, tools/check-payload.sh):
// Node's own zlib gives a few hundred bytes more for the same level.
function gzipSize(file, data) {
  const gzip = which("gzip");
  if (!gzip) return zlib.gzipSync(data, { level: 9 }).length;
  return execFileSync(gzip, ["-9", "-c", file], { maxBuffer: 1 << 28 }).length;
}

function compressed(files) {
  const brotli = which("brotli");
  const rows = files.map((file) => {
    const data = fs.readFileSync(file);
    return {
      file: path.relative(site, file), raw: data.length, gzip: gzipSize(file, data),
      brotli: brotli ? execFileSync(brotli, ["-q", "11", "-c", file], { maxBuffer: 1 << 28 }).length : null,
    };
  });
  const sum = (k) => (brotli ? rows.reduce((a, r) => a + r[k], 0) : null);
  return { files: rows, raw: rows.reduce((a, r) => a + r.raw, 0), gzip: rows.reduce((a, r) => a + r.gzip, 0), brotli: sum("brotli") };
}

// First visit, unthrottled: the wire bytes, and which files came before the first frame.
async function firstVisit(browser, server, base) {
  const ctx = await browser.newContext(PHONE);
  try {
    const { page } = await openPage(ctx);
    const from = server.log.length;
    await page.goto(base, { waitUntil: "commit" });
    const at = await firstFrame(page, 30000);
    // What the page fetched up to its first frame, less what only the browser's own chrome uses
    // (the tab's and the home screen's icons, the manifest).
    const seen = await page.evaluate((t) => {
      const chrome = new Set([...document.querySelectorAll('link[rel~="icon"], link[rel~="apple-touch-icon"], link[rel~="manifest"]')]
        .map((l) => l.href));
      const urls = [location.href, ...performance.getEntriesByType("resource").filter((e) => e.startTime <= t).map((e) => e.name)];
      return { urls: urls.filter((u) => !chrome.has(u)), chrome: urls.filter((u) => chrome.has(u)), frameAt: Date.now() - performance.now() + t };
    }, at);
    const worker = await workerInControl(page, 20000);
    if (worker !== "controlling") await sleep(3000);
    await server.idle();
    const requests = server.log.slice(from).map(({ url, dest, status, bytes, at: t }) =>
      ({ url, dest, status, bytes, afterFirstFrame: t > seen.frameAt }));
    const origin = new URL(base).origin;
    const files = [...new Set(seen.urls.map((u) => siteFile(u, origin)).filter(Boolean))];
    const sum = (list) => list.reduce((a, r) => a + r.bytes, 0);
    return { firstFrameMs: at, worker, bytes: sum(requests), afterFirstFrame: sum(requests.filter((r) => r.afterFirstFrame)),
             requests, files, leftOut: seen.chrome.map((u) => new URL(u).pathname) };
  } finally { await ctx.close(); }
}

async function throttle(ctx, page) {
  const cdp = await ctx.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", SLOW);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: CPU_SLOWDOWN });
  return cdp;
}

// One cold visit in a fresh context and one warm visit after it, both throttled.
async function throttledVisit(browser, server, base) {
  const ctx = await browser.newContext(PHONE);
  try {
    const { page } = await openPage(ctx);
    await throttle(ctx, page);
    await page.goto(base, { waitUntil: "commit" });
    const cold = await firstFrame(page, 90000);
    const worker = await workerInControl(page, 60000);
    await server.idle(500, 60000);
    await page.goto(base, { waitUntil: "commit" });
    const warm = await firstFrame(page, 60000);
    const fromWorker = await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller));
    return { cold, warm, worker, fromWorker };
  } finally { await ctx.close(); }
}

// The game and the reference page open side by side, each held still (no animation frames)
// while the other is timed, in turns of SLICE_MS: a machine that gets busier or quieter during the
// measurement then weighs on both alike.
async function frameRatio(browser, base) {
  const pages = [];
  try {
    const open = async (url, ready) => {
      const ctx = await browser.newContext(PHONE);
      const { page, errors } = await openPage(ctx);
      pages.push({ ctx, page, errors, costs: [] });
      await page.goto(url);
      await ready(page);
      return pages[pages.length - 1];
    };
    const game = await open(base + "?autopilot=perfect", (p) => firstFrame(p, 30000));
    const size = await game.page.evaluate(() => { const c = document.querySelector("canvas"); return { width: c.width, height: c.height }; });
    await game.page.evaluate(() => window.__bench.hold());
    let renderer = "";
    const reference = await open(`${base}${REFERENCE.slice(1)}?w=${size.width}&h=${size.height}`, async (p) => {
      await p.waitForFunction(() => window.reference && (window.reference.frames > 0 || !window.reference.ok), null, { timeout: 30000 });
      if (!(await p.evaluate(() => window.reference.ok))) throw new Error("the reference page got no WebGL2 context");
      renderer = await p.evaluate(() => window.reference.renderer);
    });
    await reference.page.evaluate(() => window.__bench.hold());
    const slice = (page, warmup) => page.evaluate(async ([warm, span]) => {
      const b = window.__bench, wait = (ms) => new Promise((res) => setTimeout(res, ms));
      b.resume();
      await wait(warm);
      b.costs = [];
      b.recording = true;
      await wait(span);
      b.recording = false;
      b.hold();
      return b.costs;
    }, [warmup, SLICE_MS]);
    for (let i = 0; i < MEASURE_MS / SLICE_MS; i++) {
      for (const p of [game, reference]) p.costs.push(...(await slice(p.page, i === 0 ? WARMUP_MS : SLICE_WARMUP_MS)));
    }
    const playing = await game.page.evaluate(() => { const s = window.prismhop && window.prismhop.state(); return s ? !!s.started : null; });
    const figures = (p) => {
      if (p.errors.length) throw new Error(`page errors: ${p.errors.join(" | ")}`);
      if (p.costs.length < 10) throw new Error(`only ${p.costs.length} frames timed in ${MEASURE_MS / 1000} s`);
      return { meanMs: mean(p.costs), medianMs: median(p.costs), frames: p.costs.length, ...size };
    };
    const g = { ...figures(game), playing }, r = figures(reference);
    return { ratio: g.meanMs / r.meanMs, renderer, game: g, reference: r };
  } finally {
    for (const p of pages) await p.ctx.close().catch(() => {});
  }
}

// ---- the run -----------------------------------------------------------------------------------

async function measure(name, fn, results) {
  const t0 = Date.now();
  try {
    results[name] = await fn();
  } catch (e) {
    results[name] = { error: e.message.split("\n")[0] };
  }
  console.error(`  ${name}: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.error(`bench: ${site} holds no web build (no index.html); build it with\n` +
                  "  NODE_PATH=/usr/share/nodejs emcmake cmake --preset web && cmake --build --preset web -j");
    process.exit(2);
  }
  const executablePath = process.env.CHROMIUM || which("chromium") || which("chromium-browser");
  if (!executablePath) { console.error("bench: chromium is not installed (Debian package chromium)"); process.exit(2); }

  const server = benchServer();
  await new Promise((resolve, reject) => { server.once("error", reject); server.listen(0, "127.0.0.1", resolve); });
  const base = `http://127.0.0.1:${server.address().port}/`;
  let browser = null;
  const results = {}, meta = {};
  try {
    try {
      browser = await chromium.launch({
        executablePath,
        args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
               "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
      });
    } catch (e) {
      throw new Error(`chromium (${executablePath}) did not start: ${e.message.split("\n")[0]}`);
    }
    meta.chromium = browser.version();
    console.error(`bench: ${site} in chromium ${meta.chromium}, ${only ? "the frame cost only" : `${runs} throttled run(s)`}`);
    if (only === "ratio") {
      for (const name of ["first visit", "payload", "throttled visits"]) results[name] = { error: "skipped (--only ratio)" };
      await measure("frame cost", () => frameRatio(browser, base), results);
    } else {
      await measure("first visit", () => firstVisit(browser, server, base), results);
      const visit = results["first visit"];
      if (visit.error) {
        // Without a first frame there is nothing else to time; say so rather than wait for each.
        for (const name of ["payload", "throttled visits", "frame cost"]) results[name] = { error: "skipped (no first frame on the first visit)" };
      } else {
        results.payload = compressed(visit.files);
        await measure("throttled visits", async () => {
          // A run that fails is left out, and told; the figures stand on the runs that finished.
          const all = [];
          for (let i = 0; i < runs; i++) {
            try { all.push(await throttledVisit(browser, server, base)); } catch (e) { console.error(`  throttled run ${i + 1}: ${e.message.split("\n")[0]}`); }
          }
          if (!all.length) throw new Error("every throttled run failed");
          return all;
        }, results);
        await measure("frame cost", () => frameRatio(browser, base), results);
      }
    }
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    server.closeAllConnections?.();
  }
  const fc = results["frame cost"];
  meta.renderer = fc && fc.renderer ? (/swiftshader/i.test(fc.renderer) ? "SwiftShader" : fc.renderer) : null;
  report(results, meta);
  process.exit(Object.values(results).some((r) => r.error && !/^skipped \(--only/.test(r.error)) ? 1 : 0);
}

function report(r, meta) {
  const kb = (n) => `${(n / KB).toFixed(1)} KB`;
  const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
  const spread = (xs) => `${s(median(xs))} (${s(Math.min(...xs))} - ${s(Math.max(...xs))})`;
  const pay = r.payload, wire = r["first visit"], visits = r["throttled visits"], fc = r["frame cost"];
  const ok = (x) => x && !x.error;
  const cold = ok(visits) ? visits.map((v) => v.cold) : null, warm = ok(visits) ? visits.map((v) => v.warm) : null;
  // [figure, key in the JSON, its value, goal, goal's value, what the table shows]
  const rows = [
    ["payload (gzip -9)", "payloadGzipBytes", ok(pay) && pay.gzip, "≤ 150 KB", 150 * KB, () =>
      `${kb(pay.gzip)}${pay.brotli !== null ? `, brotli ${kb(pay.brotli)}` : ""} (${pay.files.map((f) => f.file).join(" ")}; ${kb(pay.raw)} raw)`],
    ["wire, first visit", "wireBytes", ok(wire) && wire.bytes, "≤ 170 KB", 170 * KB, () =>
      `${kb(wire.bytes)} in ${wire.requests.length} responses, ${kb(wire.afterFirstFrame)} of it after the first frame (worker ${wire.worker})`],
    ["first frame, cold", "coldMs", cold && median(cold), "≤ 1.5 s", 1500, () => spread(cold)],
    ["first frame, warm", "warmMs", warm && median(warm), "≤ 0.5 s", 500, () =>
      `${spread(warm)}, ${visits.filter((v) => v.fromWorker).length} of ${visits.length} from the worker`],
    ["frame-time ratio", "frameRatio", ok(fc) && fc.ratio, "≤ 1.0", 1, () =>
      `${fc.ratio.toFixed(2)} (game ${fc.game.meanMs.toFixed(1)} ms / reference ${fc.reference.meanMs.toFixed(1)} ms, ${fc.game.width}x${fc.game.height}${fc.game.playing === false ? ", the game was not playing" : ""})`],
  ];
  const failure = [pay, wire, visits, visits, fc];
  const table = [["figure", "value", "goal", "met"], ...rows.map(([figure, , value, goal, limit, show], i) => [
    figure, typeof value === "number" ? show() : /^skipped/.test(failure[i].error) ? failure[i].error : `failed: ${failure[i].error}`, goal,
    typeof value === "number" ? (value <= limit ? "yes" : "no") : "-"])];
  const widths = table[0].map((_, i) => Math.max(...table.map((row) => row[i].length)));
  const line = (row) => row.map((c, i) => c.padEnd(widths[i])).join(" | ").trimEnd();
  console.log(line(table[0]));
  console.log(widths.map((w) => "-".repeat(w)).join("-|-"));
  for (const row of table.slice(1)) console.log(line(row));
  console.log(`KB = 1024 bytes. Cold and warm: ${SLOW.latency} ms latency, 1.6 Mbit/s down, 750 kbit/s up, CPU x${CPU_SLOWDOWN}, ` +
              `median of ${ok(visits) ? visits.length : 0} of ${runs}. Frame cost: CPU + GL per animation frame, vsync on, ${meta.renderer || "renderer unknown"}.`);
  if (jsonOut) {
    const figures = Object.fromEntries(rows.map(([, key, value]) => [key, typeof value === "number" ? value : null]));
    figures.payloadBrotliBytes = ok(pay) ? pay.brotli : null;
    const out = { site, when: new Date().toISOString(), chromium: meta.chromium, renderer: fc && fc.renderer, runs,
                  goals: Object.fromEntries(rows.map(([, key, , , limit]) => [key, limit])), figures,
                  payload: pay, firstVisit: wire, throttledVisits: visits, frameCost: fc };
    fs.writeFileSync(path.resolve(jsonOut), JSON.stringify(out, null, 2) + "\n");
  }
}

main().catch((e) => { console.error(`bench: ${e.message}`); process.exit(1); });
