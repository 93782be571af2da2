// The web build's figures: the payload (wasm + js + page, gzip-compressed), the time from
// navigation to the first drawn frame in headless Chromium on localhost, and the frame time over
// a few seconds of autopilot play at 360 x 640 CSS pixels, pixel ratio 2.
//   node bench/web/web_bench.mjs [--site build/web/site] [--seconds 8]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { createServer } from "../../tools/serve.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const argv = process.argv.slice(2);
const arg = (name, def) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : def; };
const site = path.resolve(repo, arg("--site", "build/web/site"));
const seconds = Number(arg("--seconds", "8"));

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
const payload = { "prismhop.wasm": gz("prismhop.wasm"), "prismhop.js": gz("prismhop.js"),
                  "index.html + app.js": gz("index.html") + gz("app.js") };
const total = Object.values(payload).reduce((a, b) => a + b, 0);
console.log(`payload (gzip -9): ${Object.entries(payload).map(([k, v]) => `${k} ${kb(v)}`).join(", ")}; total ${kb(total)}`);

const server = createServer(site);
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
         "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
const firsts = [];
for (let i = 0; i < 3; i++) {
  const ctx = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await ctx.newPage();
  await page.goto(base + (i === 2 ? "?autopilot=safe" : ""));
  await page.waitForFunction(() => window.prismhop && window.prismhop.firstFrameMs !== null, null, { timeout: 30000 });
  firsts.push(await page.evaluate(() => window.prismhop.firstFrameMs));
  if (i === 2) {
    const frames = await page.evaluate((s) => new Promise((done) => {
      const t = []; let last = null;
      const end = performance.now() + s * 1000;
      const step = (now) => { if (last !== null) t.push(now - last); last = now; if (now < end) requestAnimationFrame(step); else done(t); };
      requestAnimationFrame(step);
    }), seconds);
    frames.sort((a, b) => a - b);
    const q = (p) => frames[Math.min(frames.length - 1, Math.floor(p * frames.length))];
    const s = await page.evaluate(() => window.prismhop.state());
    console.log(`frame time over ${seconds} s of autopilot play at 720x1280 device pixels (software GL: SwiftShader): ` +
                `median ${q(0.5).toFixed(1)} ms, p99 ${q(0.99).toFixed(1)} ms, ${frames.length} frames; draw calls ${s.drawCalls}`);
  }
  await ctx.close();
}
console.log(`navigation to first drawn frame: ${firsts.map((v) => v.toFixed(0) + " ms").join(", ")} (fresh context each)`);
await browser.close();
server.close();
