#!/usr/bin/env python3
"""Assembles the web build's site: our page (web/), the compiled prismhop.js + prismhop.wasm (and
the replay player, prismhop-replay.js + .wasm, which only a visit to watch a journal loads), the
home-screen icons drawn here (no image files are kept in the repository), and the service worker
with the list of files to cache and a version taken from their content, so a new build replaces
the old cache and an unchanged one keeps it.

For a phone on a slow network:
- the page is written without its comments and indentation, and its scripts are minified
  (Closure Compiler, from node_modules; the plain files without it);
- the engine script, the wasm, the page's script and the journal's writer (journal.js, which the
  page loads only to save a journal) get a short content hash in their names
  (prismhop.3f2a9c1d.wasm), so a server may let browsers keep them for good; the references to
  them (the page, the engine script's wasm, the page's script, the worker's list) are rewritten;
- every compressible file gets NAME.br (brotli -q 11) and NAME.gz (gzip -9) beside it, for the
  server to send as they are;
- build.json names the files of the build and the ones a first visit loads before the first frame
  (tools/check-payload.sh and the browser tests read it).

  tools/web_site.py --page web --build build/web/app/web --out build/web/site

Only files whose bytes change are rewritten, and files of earlier builds are removed."""
import argparse
import gzip
import hashlib
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The closure compiler as a native program (npm's google-closure-compiler-linux): no Java needed.
CLOSURE = os.path.join(REPO, "node_modules", "google-closure-compiler-linux", "compiler")
CLOSURE_FLAGS = ["--compilation_level", "SIMPLE", "--language_out", "ECMASCRIPT_2017",
                 "--rewrite_polyfills=false", "--emit_use_strict"]
# Files a server sends compressed; images are compressed already.
COMPRESSIBLE = (".html", ".js", ".wasm", ".webmanifest", ".json", ".svg")
# Hex digits of the content hash in a file name (tools/serve.mjs knows such names by them).
NAME_HASH = 8


# The ball's three colours and the night-sky background of the start screen.
BACKGROUND_TOP = (0x24, 0x1E, 0x4E)
BACKGROUND_BOTTOM = (0x0E, 0x2A, 0x47)
BALL = [(0xF2, 0x4B, 0x5E), (0x3D, 0xD6, 0x8C), (0x3F, 0x8C, 0xF2)]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size, maskable):
    """A ball split in the three colours over the background; a maskable icon keeps the ball
    inside the middle 80% that every launcher's mask leaves visible."""
    radius = size * (0.27 if maskable else 0.34)
    cx, cy = size * 0.5, size * 0.54
    shadow_y = cy + radius * 1.12
    rows = []
    for y in range(size):
        t = y / max(size - 1, 1)
        bg = [round(BACKGROUND_TOP[i] * (1 - t) + BACKGROUND_BOTTOM[i] * t) for i in range(3)]
        row = bytearray()
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            c = list(bg)
            # Blob shadow under the ball.
            sd = math.hypot((px - cx) / (radius * 0.9), (py - shadow_y) / (radius * 0.22))
            if sd < 1.0:
                k = 0.45 * (1.0 - sd)
                c = [round(v * (1 - k)) for v in c]
            d = math.hypot(px - cx, py - cy)
            if d < radius + 1.0:
                angle = (math.degrees(math.atan2(py - cy, px - cx)) + 90.0) % 360.0
                base = BALL[int(angle // 120) % 3]
                # Simple light from the top-left, and a highlight.
                nx, ny = (px - cx) / radius, (py - cy) / radius
                shade = 0.78 + 0.32 * max(0.0, -0.6 * nx - 0.8 * ny)
                col = [min(255, round(v * shade)) for v in base]
                hd = math.hypot(px - (cx - radius * 0.35), py - (cy - radius * 0.4)) / (radius * 0.28)
                if hd < 1.0:
                    k = (1.0 - hd) * 0.8
                    col = [round(v + (255 - v) * k) for v in col]
                cover = max(0.0, min(1.0, radius + 0.5 - d))  # soft edge
                c = [round(col[i] * cover + c[i] * (1 - cover)) for i in range(3)]
            row += bytes(c)
        rows.append(row)
    return png(size, size, rows)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{sha256(data)[:NAME_HASH]}{ext}"


def replace_once(text, old, new, where):
    """Renames one reference; a reference that is not there exactly once means the file changed
    shape, and a site with a stale name in it would fail only in the browser."""
    count = text.count(old)
    if count != 1:
        sys.exit(f"web_site: {where} holds {old} {count} times, not once")
    return text.replace(old, new)


def minified_page(html):
    """The page without its comments (HTML and CSS), indentation and empty lines: the page holds
    no <pre>, no inline script and no text whose spacing matters."""
    html = re.sub(r"<!--.*?-->", "", html, flags=re.S)
    html = re.sub(r"/\*.*?\*/", "", html, flags=re.S)
    return "\n".join(line.strip() for line in html.splitlines() if line.strip()) + "\n"


def minified_script(source_path, cache_dir):
    """One of the page's scripts through Closure Compiler (SIMPLE: local names shortened, nothing
    renamed that the page or the engine sees). The result is kept beside the build and reused while
    the source is the same."""
    source = read(source_path)
    stamp = sha256(source + " ".join(CLOSURE_FLAGS).encode())
    name = os.path.basename(source_path)
    out_path = os.path.join(cache_dir, os.path.splitext(name)[0] + ".min.js")
    stamp_path = out_path + ".stamp"
    if os.path.exists(out_path) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        with open(out_path, "rb") as f:
            return f.read()
    if not os.access(CLOSURE, os.X_OK):
        print(f"web_site: warning: google-closure-compiler-linux is not in node_modules (npm ci); {name} is not minified")
        return source
    try:
        run = subprocess.run([CLOSURE, *CLOSURE_FLAGS, "--js", source_path], capture_output=True, timeout=300)
    except (OSError, subprocess.SubprocessError) as e:
        print(f"web_site: warning: google-closure-compiler did not run ({e}); {name} is not minified")
        return source
    if run.returncode != 0 or not run.stdout:
        print(f"web_site: warning: google-closure-compiler failed; {name} is not minified: "
              + run.stderr.decode(errors="replace").strip().replace("\n", " | ")[:400])
        return source
    if run.stderr.strip():
        sys.stderr.write(run.stderr.decode(errors="replace"))
    write_if_changed(out_path, run.stdout)
    write_if_changed(stamp_path, stamp.encode())
    return run.stdout


def compress(path, data, changed, have_brotli):
    """NAME.gz and NAME.br beside a compressible file, each kept only when smaller than the file.
    Written after the file, so a copy older than its file (a build cut short) is known as stale,
    here and by tools/serve.mjs."""
    plain_mtime = os.stat(path).st_mtime_ns
    def tool(*cmd):
        return subprocess.run(cmd, input=data, capture_output=True, check=True).stdout
    # GNU gzip packs a little tighter than zlib at the same level; Python's gzip where it is missing.
    gz = (lambda: tool("gzip", "-9", "-n", "-c")) if shutil.which("gzip") else (lambda: gzip.compress(data, 9, mtime=0))
    for ext, make in ((".gz", gz), (".br", lambda: tool("brotli", "-q", "11", "-c"))):
        side = path + ext
        current = os.path.exists(side) and os.stat(side).st_mtime_ns >= plain_mtime
        if current and not changed:
            continue
        if ext == ".br" and not have_brotli:
            if os.path.exists(side):
                os.remove(side)
            continue
        packed = make()
        if len(packed) < len(data):
            tmp = side + ".tmp"
            with open(tmp, "wb") as f:
                f.write(packed)
            os.replace(tmp, side)
        elif os.path.exists(side):
            os.remove(side)


def remove_stale(out, keep):
    """Files of earlier builds (old hashed names, their compressed copies, leftovers)."""
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, out).replace(os.sep, "/") not in keep:
                os.remove(path)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "icons"), exist_ok=True)

    page = {}
    for name in sorted(os.listdir(args.page)):
        path = os.path.join(args.page, name)
        if os.path.isfile(path) and name != "sw.js":
            page[name] = read(path)
    engine = {}
    for name in ("prismhop.js", "prismhop.wasm", "prismhop-replay.js", "prismhop-replay.wasm"):
        path = os.path.join(args.build, name)
        if not os.path.exists(path):
            sys.exit(f"web_site: {path} is missing (build the prismhop target first)")
        engine[name] = read(path)

    # Hashed names, each file's name fixed before the file that names it: the wasm, the engine
    # script (which names the wasm), the page's script (which names the engine script), the page.
    names = {}
    for program in ("prismhop", "prismhop-replay"):
        wasm_name = hashed_name(program + ".wasm", engine[program + ".wasm"])
        engine_js = replace_once(engine[program + ".js"].decode(), f'"{program}.wasm"', f'"{wasm_name}"',
                                 program + ".js")
        names[program + ".wasm"] = wasm_name
        names[program + ".js"] = hashed_name(program + ".js", engine_js.encode())
        engine[program + ".js"] = engine_js.encode()
    wasm_name, engine_name = names["prismhop.wasm"], names["prismhop.js"]
    # The journal's writer, which the page's script loads only when a journal is saved.
    page.pop("journal.js")
    journal_js = minified_script(os.path.join(args.page, "journal.js"), args.build)
    names["journal.js"] = hashed_name("journal.js", journal_js)
    page.pop("app.js")
    app_js = minified_script(os.path.join(args.page, "app.js"), args.build).decode()
    for name, hashed in names.items():
        app_js = replace_once(app_js, f'"{name}"', f'"{hashed}"', "app.js")
    app_name = hashed_name("app.js", app_js.encode())
    html = minified_page(page.pop("index.html").decode())
    for old, new in (('href="prismhop.wasm"', f'href="{wasm_name}"'), ('href="prismhop.js"', f'href="{engine_name}"'),
                     ('src="app.js"', f'src="{app_name}"')):
        html = replace_once(html, old, new, "index.html")
    files = dict(page)
    files.update({"index.html": html.encode(), app_name: app_js.encode(), names["journal.js"]: journal_js})
    files.update({hashed: engine[name] for name, hashed in names.items() if name in engine})

    for size, maskable, name in ((192, False, "icon-192.png"), (512, False, "icon-512.png"),
                                 (512, True, "icon-maskable-512.png"), (180, False, "apple-touch-icon.png")):
        icon_path = os.path.join(args.out, "icons", name)
        # Icons only change with this script; drawing a 512 icon in Python takes a moment.
        stamp = hashlib.sha256(open(__file__, "rb").read()).hexdigest()[:16]
        stamp_path = os.path.join(args.build, name + ".stamp")
        if os.path.exists(icon_path) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
            files["icons/" + name] = read(icon_path)
            continue
        files["icons/" + name] = icon(size, maskable)
        write_if_changed(stamp_path, stamp.encode())

    version = sha256(b"".join(k.encode() + v for k, v in sorted(files.items())))[:12]
    # The worker caches what the page loads (the page under its address), and checks every copy
    # against its hash. The launcher's icons are left to the browser, which fetches them when the game
    # is added to the home screen: cached here they would be a first visit's biggest download after
    # the wasm.
    # The replay player is for watching a journal, online: the worker leaves it to the browser too.
    not_cached = {"icons/icon-512.png", "icons/icon-maskable-512.png", "icons/apple-touch-icon.png",
                     names["prismhop-replay.js"], names["prismhop-replay.wasm"]}
    cached = [("./", files["index.html"])] + [("./" + k, v) for k, v in sorted(files.items())
                                              if k != "index.html" and k not in not_cached]
    sw = read(os.path.join(args.page, "sw.js")).decode()
    sw = replace_once(sw, "__VERSION__", version, "sw.js")
    sw = replace_once(sw, "__FILES__", ",\n  ".join(f'["{k}", "{sha256(v)}"]' for k, v in cached), "sw.js")
    files["sw.js"] = sw.encode()
    files["build.json"] = (json.dumps({
        "version": version,
        # What a first visit loads before the first frame, in the order the page asks for it.
        "start": ["index.html", app_name, engine_name, wasm_name],
        "names": {"app.js": app_name, **names},
    }, indent=2) + "\n").encode()

    have_brotli = shutil.which("brotli") is not None
    if not have_brotli:
        print("web_site: warning: the brotli tool is missing; the site gets .gz copies only")
    changed = []
    keep = set(files)
    for name, data in files.items():
        path = os.path.join(args.out, name)
        fresh = write_if_changed(path, data)
        if fresh:
            changed.append(name)
        if name.endswith(COMPRESSIBLE):
            compress(path, data, fresh, have_brotli)
            keep.update(name + ext for ext in (".gz", ".br"))
    remove_stale(args.out, keep)
    print(f"web_site: {args.out} version {version}; {len(changed)} file(s) updated")


if __name__ == "__main__":
    main()
