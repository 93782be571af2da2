// A small static file server for the web build: serves one folder and nothing outside it (not even
// through a symlink), with the MIME types the game needs (application/wasm lets the browser
// compile while downloading), and the headers a phone on a slow network wants:
// - NAME.br / NAME.gz beside a file (tools/web_site.py writes them) are sent instead of it, with
//   Content-Encoding, when the request's Accept-Encoding takes them (Vary: Accept-Encoding);
// - a strong ETag (a hash of the bytes sent) on every file, and 304 to an If-None-Match that has it;
// - files with a content hash in their names (prismhop.3f2a9c1d.wasm) may be kept for a year
//   without asking again; everything else (the page, the worker, the manifest) is asked again each
//   time (no-cache), which costs a 304 when nothing changed.
//   node tools/serve.mjs --dir build/web/site [--host 127.0.0.1] [--port 8080]
import crypto from "node:crypto";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import stream from "node:stream";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml", ".ico": "image/x-icon", ".css": "text/css",
  ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8",
};

// What the site build compresses, and the copies it writes beside each, in the order preferred.
const COMPRESSIBLE = new Set([".html", ".js", ".wasm", ".json", ".webmanifest", ".svg"]);
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];
// name.<8 hex digits of its content>.ext, as tools/web_site.py names the build's files.
const HASHED_NAME = /\.[0-9a-f]{8}\.[a-z0-9]+$/;
const FOREVER = "public, max-age=31536000, immutable";

// Errors from fs that mean "no such file here" as far as a browser is concerned.
const MISSING = new Set(["ENOENT", "ENOTDIR", "ELOOP", "ENAMETOOLONG", "EISDIR"]);

// A status of ours for a request we refuse; anything else thrown while answering is answered 400.
class Refusal extends Error {
  constructor(status) { super(String(status)); this.status = status; }
}

const inside = (dir, file) => file === dir || file.startsWith(dir + path.sep);

// The request's path, decoded. Only origin-form ("/a/b") and absolute-form ("http://host/a/b")
// targets name a file; the host is prefixed rather than passed as a base so that "//a/b" stays a
// path instead of becoming a host.
function requestPath(target) {
  let url;
  if (target.startsWith("/")) url = new URL("http://x" + target);
  else if (/^https?:\/\//i.test(target)) url = new URL(target);
  else throw new Refusal(400);
  const rel = decodeURIComponent(url.pathname);  // bad percent-encoding throws: answered 400
  // fs refuses NUL in a path by throwing; say so as the malformed request it is.
  if (rel.includes("\0")) throw new Refusal(400);
  return rel;
}

// The encodings the request takes, best first: those with a q above 0 (or covered by "*"), by q,
// ties in our order.
function encodingsTaken(header) {
  const q = new Map();
  for (const part of String(header || "").toLowerCase().split(",")) {
    const [coding, ...params] = part.split(";").map((x) => x.trim());
    if (!coding) continue;
    const weight = params.map((p) => /^q=([0-9.]+)$/.exec(p)).find(Boolean);
    q.set(coding, weight ? Number(weight[1]) : 1);
  }
  const of = (coding) => (q.has(coding) ? q.get(coding) : q.get("*") ?? 0);
  return ENCODINGS.filter(([coding]) => of(coding) > 0).sort((a, b) => of(b[0]) - of(a[0]));
}

// Opens a regular file in the folder, or throws; the handle is the caller's to close.
async function openInside(realRoot, file) {
  // The name check cannot see symlinks: a link in the folder may point anywhere on the machine.
  // Compare where the file really is with where the folder really is (the folder itself may sit
  // behind a link, as a build folder often does), and read the real file, so that the file checked
  // is the file served.
  const real = await fs.promises.realpath(file);
  if (!inside(realRoot, real)) throw new Refusal(404);
  // O_NONBLOCK: a FIFO in the folder would otherwise hold the open until something writes to it;
  // it opens at once and is then refused as not a file.
  const handle = await fs.promises.open(real, fs.constants.O_RDONLY | (fs.constants.O_NONBLOCK ?? 0));
  try {
    const st = await handle.stat();
    if (!st.isFile()) throw new Refusal(404);
    return { real, handle, st };
  } catch (e) {
    await handle.close().catch(() => {});
    throw e;
  }
}

// The compressed copy to send: the first the request takes that is a file in the folder and not
// older than the file itself (a copy older than its file is left over from an earlier build).
async function compressedCopy(realRoot, plain, accept) {
  for (const [coding, ext] of encodingsTaken(accept)) {
    let copy;
    try {
      copy = await openInside(realRoot, plain.real + ext);
    } catch {
      continue;
    }
    if (copy.st.mtimeMs >= plain.st.mtimeMs) return { ...copy, coding };
    await copy.handle.close().catch(() => {});
  }
  return null;
}

// ETags by file identity and change time; a file is hashed once per change.
const etags = new Map();
async function etagOf(handle, st) {
  const key = `${st.dev}:${st.ino}:${st.size}:${st.mtimeMs}:${st.ctimeMs}`;
  let tag = etags.get(key);
  if (!tag) {
    const hash = crypto.createHash("sha256");
    for await (const chunk of handle.createReadStream({ start: 0, autoClose: false })) hash.update(chunk);
    tag = `"${hash.digest("base64url").slice(0, 27)}"`;
    if (etags.size > 4096) etags.clear();
    etags.set(key, tag);
  }
  return tag;
}

// If-None-Match holds this tag (or "*"). The weak comparison, as RFC 9110 has it for this header.
function unchanged(header, tag) {
  if (!header) return false;
  return header.split(",").some((t) => { t = t.trim(); return t === "*" || t.replace(/^W\//, "") === tag; });
}

async function answer(root, req, res) {
  const rel = requestPath(req.url);
  let file = path.normalize(path.join(root, rel));
  if (!inside(root, file)) throw new Refusal(403);
  if (rel.endsWith("/")) file = path.join(file, "index.html");
  const realRoot = await fs.promises.realpath(root);
  const plain = await openInside(realRoot, file);
  const ext = path.extname(file).toLowerCase();
  let sent = plain;
  let streaming = false;
  try {
    if (COMPRESSIBLE.has(ext)) {
      const copy = await compressedCopy(realRoot, plain, req.headers["accept-encoding"]);
      if (copy) {
        sent = copy;
        await plain.handle.close().catch(() => {});
      }
    }
    const tag = await etagOf(sent.handle, sent.st);
    const headers = {
      "Cache-Control": HASHED_NAME.test(path.basename(file)) ? FOREVER : "no-cache",
      ETag: tag,
    };
    if (COMPRESSIBLE.has(ext)) headers.Vary = "Accept-Encoding";
    if (unchanged(req.headers["if-none-match"], tag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers["Content-Type"] = TYPES[ext] || "application/octet-stream";
    headers["Content-Length"] = sent.st.size;
    if (sent.coding) headers["Content-Encoding"] = sent.coding;
    res.writeHead(200, headers);
    if (req.method === "HEAD") { res.end(); return; }
    // The status line is out: a read that fails now can only cut the answer short, and destroying
    // the response tells the browser it is incomplete (a short body could otherwise pass as whole).
    // The stream owns the handle from here and closes it however it ends.
    streaming = true;
    stream.pipeline(sent.handle.createReadStream({ start: 0 }), res, (err) => { if (err) res.destroy(); });
  } finally {
    if (!streaming) await sent.handle.close().catch(() => {});
  }
}

function refuse(res, err) {
  try {
    if (res.headersSent) { res.destroy(); return; }
    const status = err instanceof Refusal ? err.status : MISSING.has(err && err.code) ? 404
      : err && (err.code === "EACCES" || err.code === "EPERM") ? 403 : 400;
    if (status === 404) res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    else res.writeHead(status).end();
  } catch {
    res.destroy();
  }
}

export function createServer(root) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    // A dev server that dies on one odd request takes the running game (and a test run) with it:
    // whatever goes wrong while answering, sync or async, ends as an answer to that request only.
    req.on("error", () => {});
    res.on("error", () => res.destroy());
    try {
      answer(root, req, res).catch((e) => refuse(res, e));
    } catch (e) {
      refuse(res, e);
    }
  });
  // A request line or header node cannot parse never reaches the handler. Node answers those on
  // its own when nobody listens here; listening makes that answer (and closing the socket) ours,
  // so a broken client costs its own connection and nothing more.
  server.on("clientError", (err, socket) => {
    // Bytes already written belong to an earlier answer on this connection: a status line now
    // would corrupt it, so such a socket is only closed.
    if (err.code === "ECONNRESET" || !socket.writable || socket.bytesWritten > 0) { socket.destroy(); return; }
    const line = err.code === "HPE_HEADER_OVERFLOW" ? "431 Request Header Fields Too Large"
      : err.code === "ERR_HTTP_REQUEST_TIMEOUT" ? "408 Request Timeout" : "400 Bad Request";
    socket.end(`HTTP/1.1 ${line}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`, () => socket.destroy());
  });
  return server;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 && args[i + 1] ? args[i + 1] : def; };
  const dir = opt("--dir", null);
  const host = opt("--host", "127.0.0.1");
  const port = Number(opt("--port", "8080"));
  if (!dir || !fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: ${dir} has no index.html (build the web game first)`);
    process.exit(2);
  }
  const server = createServer(dir);
  server.on("error", (e) => { console.error(`serve: ${e.message}`); process.exit(1); });
  server.listen(port, host, () => {
    const shown = host.includes(":") ? `[${host}]` : host;
    console.log(`Prism Hop is served on http://${shown}:${port}/  (folder ${path.resolve(dir)}; Ctrl-C stops)`);
    if (host === "0.0.0.0" || host === "::") {
      // Every address works from the network: name the ones a phone would use.
      for (const list of Object.values(os.networkInterfaces())) {
        for (const a of list || []) {
          if (!a.internal && a.family === "IPv4") console.log(`  from a phone on the same network: http://${a.address}:${port}/`);
        }
      }
    }
  });
}
