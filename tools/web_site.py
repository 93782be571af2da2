#!/usr/bin/env python3
"""Assembles the web build's site: our page (web/), the compiled prismhop.js + prismhop.wasm, the
home-screen icons drawn here (no image files are kept in the repository), and the service worker
with the list of files to cache and a version taken from their content, so a new build replaces
the old cache and an unchanged one keeps it.

  tools/web_site.py --page web --build build/web/app/web --out build/web/site

Only files whose bytes change are rewritten."""
import argparse
import hashlib
import math
import os
import struct
import sys
import zlib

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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "icons"), exist_ok=True)

    files = {}
    for name in sorted(os.listdir(args.page)):
        path = os.path.join(args.page, name)
        if os.path.isfile(path) and name != "sw.js":
            with open(path, "rb") as f:
                files[name] = f.read()
    for name in ("prismhop.js", "prismhop.wasm"):
        path = os.path.join(args.build, name)
        if not os.path.exists(path):
            sys.exit(f"web_site: {path} is missing (build the prismhop target first)")
        with open(path, "rb") as f:
            files[name] = f.read()
    for size, maskable, name in ((192, False, "icon-192.png"), (512, False, "icon-512.png"),
                                 (512, True, "icon-maskable-512.png"), (180, False, "apple-touch-icon.png")):
        icon_path = os.path.join(args.out, "icons", name)
        # Icons only change with this script; drawing a 512 icon in Python takes a moment.
        stamp = hashlib.sha256(open(__file__, "rb").read()).hexdigest()[:16]
        stamp_path = os.path.join(args.build, name + ".stamp")
        if os.path.exists(icon_path) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
            with open(icon_path, "rb") as f:
                files["icons/" + name] = f.read()
            continue
        files["icons/" + name] = icon(size, maskable)
        write_if_changed(stamp_path, stamp.encode())

    version = hashlib.sha256(b"".join(k.encode() + v for k, v in sorted(files.items()))).hexdigest()[:12]
    with open(os.path.join(args.page, "sw.js"), "rb") as f:
        sw = f.read().decode()
    cached = ["./"] + ["./" + k for k in sorted(files)]
    sw = sw.replace("__VERSION__", version).replace("__FILES__", ",\n  ".join(f'"{k}"' for k in cached))
    files["sw.js"] = sw.encode()

    changed = [name for name, data in files.items() if write_if_changed(os.path.join(args.out, name), data)]
    print(f"web_site: {args.out} version {version}; {len(changed)} file(s) updated")


if __name__ == "__main__":
    main()
