// A small static file server for the web build: serves one folder and nothing outside it, with
// the MIME types the game needs (application/wasm lets the browser compile while downloading).
//   node tools/serve.mjs --dir build/web/site [--host 127.0.0.1] [--port 8080]
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml", ".ico": "image/x-icon", ".css": "text/css",
  ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8",
};

export function createServer(root) {
  root = path.resolve(root);
  return http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    let file = path.normalize(path.join(root, rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (rel.endsWith("/")) file = path.join(file, "index.html");
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
        "Content-Length": st.size,
        // The service worker decides what is cached; the server always answers fresh.
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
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
