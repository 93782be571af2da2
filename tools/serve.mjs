// A small static file server for the web build: serves one folder and nothing outside it (not even
// through a symlink), with the MIME types the game needs (application/wasm lets the browser
// compile while downloading).
//   node tools/serve.mjs --dir build/web/site [--host 127.0.0.1] [--port 8080]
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

async function answer(root, req, res) {
  const rel = requestPath(req.url);
  let file = path.normalize(path.join(root, rel));
  if (!inside(root, file)) throw new Refusal(403);
  if (rel.endsWith("/")) file = path.join(file, "index.html");
  // The name check above cannot see symlinks: a link in the folder may point anywhere on the
  // machine. Compare where the file really is with where the folder really is (the folder itself
  // may sit behind a link, as a build folder often does), and read the real file, so that the
  // file checked is the file served.
  const realRoot = await fs.promises.realpath(root);
  const real = await fs.promises.realpath(file);
  if (!inside(realRoot, real)) throw new Refusal(404);
  // O_NONBLOCK: a FIFO in the folder would otherwise hold the open until something writes to it;
  // it opens at once and is then refused as not a file.
  const handle = await fs.promises.open(real, fs.constants.O_RDONLY | (fs.constants.O_NONBLOCK ?? 0));
  let streaming = false;
  try {
    const st = await handle.stat();
    if (!st.isFile()) throw new Refusal(404);
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
      "Content-Length": st.size,
      // The service worker decides what is cached; the server always answers fresh.
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") { res.end(); return; }
    // The status line is out: a read that fails now can only cut the answer short, and destroying
    // the response tells the browser it is incomplete (a short body could otherwise pass as whole).
    // The stream owns the handle from here and closes it however it ends.
    streaming = true;
    stream.pipeline(handle.createReadStream(), res, (err) => { if (err) res.destroy(); });
  } finally {
    if (!streaming) await handle.close().catch(() => {});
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
