// The page's side of the browser build: checks that the browser can run the game, sizes the
// canvas in device pixels (capped so a phone keeps its frame rate), reads the notch insets,
// forwards touches and the mouse with the y axis flipped to bottom-left, tells the game about the
// page's lifecycle, and offers tests a read-only look at the game: window.prismhop.state().
"use strict";

(function () {
  // Pixel ratio and pixel count caps: beyond these a phone's GPU spends its frame on fill rate.
  const MAX_PIXEL_RATIO = 2;
  const MAX_PIXELS = 1600000;
  // Width over height beyond which the window is not a phone: the game keeps a portrait column.
  const PORTRAIT_ASPECT = 9 / 16;
  const MAX_ASPECT = 0.75;

  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const probe = document.getElementById("safe-probe");
  let ready = false;
  let firstFrameMs = null;
  let size = { width: 0, height: 0, scale: 1, cssWidth: 0, cssHeight: 0 };

  function showMessage(title, text) {
    loading.classList.add("hidden");
    document.getElementById("message-title").textContent = title;
    document.getElementById("message-text").textContent = text;
    document.getElementById("message").style.display = "flex";
  }

  const api = {
    // The game's state as the game sees it (level, score, best, running, the ball...), or null
    // before the game has started.
    state() {
      if (!ready || typeof Module._prismhop_state !== "function") return null;
      const s = JSON.parse(Module.UTF8ToString(Module._prismhop_state()));
      if (s) {
        s.cssScale = size.scale;
        s.firstFrameMs = firstFrameMs;
      }
      return s;
    },
    get ready() { return ready; },
    get firstFrameMs() { return firstFrameMs; },
  };
  window.prismhop = api;

  if (typeof WebAssembly !== "object") {
    showMessage("This browser cannot run Prism Hop", "It needs WebAssembly, which this browser does not have.");
    return;
  }
  if (typeof WebGL2RenderingContext === "undefined") {
    showMessage("This browser cannot run Prism Hop",
                "It needs WebGL 2, which this browser does not have (or has switched off). " +
                "A current Chrome, Firefox, Safari or Edge runs it.");
    return;
  }

  function insets(scale) {
    const cs = window.getComputedStyle(probe);
    const px = (v) => (parseFloat(v) || 0) * scale;
    return { top: px(cs.paddingTop), right: px(cs.paddingRight), bottom: px(cs.paddingBottom), left: px(cs.paddingLeft) };
  }

  function resize() {
    const vw = window.innerWidth || document.documentElement.clientWidth || 1;
    const vh = window.innerHeight || document.documentElement.clientHeight || 1;
    let cssWidth = vw;
    const cssHeight = vh;
    if (cssWidth / cssHeight > MAX_ASPECT) cssWidth = Math.round(cssHeight * PORTRAIT_ASPECT);
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
    let scale = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
    if (cssWidth * cssHeight * scale * scale > MAX_PIXELS) scale = Math.sqrt(MAX_PIXELS / (cssWidth * cssHeight));
    const width = Math.max(1, Math.round(cssWidth * scale));
    const height = Math.max(1, Math.round(cssHeight * scale));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    // A CSS pixel is about 1/160 inch on a phone and 1/96 on a desktop monitor.
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    const dpi = scale * (coarse ? 160 : 96);
    const safe = insets(scale);
    size = { width, height, scale, cssWidth, cssHeight };
    if (ready || Module._prismhop_resize) {
      Module._prismhop_resize(width, height, dpi, safe.left, safe.right, safe.top, safe.bottom);
    }
  }

  // Page coordinates to canvas pixels with the origin at the bottom-left.
  function toCanvas(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const sx = r.width > 0 ? canvas.width / r.width : 1;
    const sy = r.height > 0 ? canvas.height / r.height : 1;
    return [(clientX - r.left) * sx, canvas.height - (clientY - r.top) * sy];
  }

  const DOWN = 0, MOVE = 1, UP = 2, CANCEL = 3;
  const MOUSE = -1;

  function touch(phase, id, clientX, clientY) {
    if (!ready) return;
    const p = toCanvas(clientX, clientY);
    Module._prismhop_touch(phase, id, p[0], p[1]);
  }

  function onTouch(phase) {
    return (e) => {
      // Non-passive: this is what keeps a swipe from scrolling, zooming or going back a page.
      // (A touchcancel cannot be cancelled; trying makes the browser complain in the console.)
      if (e.cancelable) e.preventDefault();
      for (const t of e.changedTouches) touch(phase, t.identifier, t.clientX, t.clientY);
    };
  }

  function install() {
    const active = { passive: false };
    canvas.addEventListener("touchstart", onTouch(DOWN), active);
    canvas.addEventListener("touchmove", onTouch(MOVE), active);
    canvas.addEventListener("touchend", onTouch(UP), active);
    canvas.addEventListener("touchcancel", onTouch(CANCEL), active);
    // Gestures that would zoom the page on some browsers.
    document.addEventListener("gesturestart", (e) => e.preventDefault(), active);
    document.addEventListener("dblclick", (e) => e.preventDefault(), active);

    let mouseDown = false;
    canvas.addEventListener("mousedown", (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      mouseDown = true;
      touch(DOWN, MOUSE, e.clientX, e.clientY);
    }, active);
    // The drag goes on outside the canvas and ends wherever the button comes up.
    window.addEventListener("mousemove", (e) => {
      if (mouseDown) touch(MOVE, MOUSE, e.clientX, e.clientY);
    }, active);
    window.addEventListener("mouseup", (e) => {
      if (e.button !== 0 || !mouseDown) return;
      mouseDown = false;
      touch(UP, MOUSE, e.clientX, e.clientY);
    }, active);
    canvas.addEventListener("contextmenu", (e) => e.preventDefault(), active);

    window.addEventListener("resize", resize);
    window.addEventListener("orientationchange", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
    if (window.matchMedia) {
      // A move to a screen with another pixel ratio.
      const watchRatio = () => {
        const mq = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
        const again = () => { mq.removeEventListener("change", again); resize(); watchRatio(); };
        mq.addEventListener("change", again);
      };
      watchRatio();
    }

    document.addEventListener("visibilitychange", () => Module._prismhop_visibility(document.hidden ? 1 : 0));
    window.addEventListener("pagehide", () => Module._prismhop_pagehide());
    window.addEventListener("pageshow", (e) => { if (e.persisted) Module._prismhop_pageshow(); });
    window.addEventListener("blur", () => Module._prismhop_focus(0));
    window.addEventListener("focus", () => Module._prismhop_focus(1));
  }

  // What the game tells the page (see prismhop_page_event in app/web).
  window.prismhopPageEvent = (what, detail) => {
    switch (what) {
      case "start":
        ready = true;
        resize();
        install();
        break;
      case "ready":
        break;
      case "firstframe":
        firstFrameMs = performance.now();
        loading.classList.add("hidden");
        break;
      case "nowebgl2":
        ready = false;
        showMessage("This browser cannot run Prism Hop",
                    "WebGL 2 is not available here (it may be switched off, or the graphics driver is blocked). " +
                    "A current Chrome, Firefox, Safari or Edge runs it.");
        break;
      case "error":
        ready = false;
        showMessage("Prism Hop could not start", detail);
        break;
    }
  };

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showMessage("Prism Hop stopped", String(what)),
  };

  const script = document.createElement("script");
  script.src = "prismhop.js";
  script.async = true;
  script.onerror = () => showMessage("Prism Hop could not load", "The game's files did not arrive. Check the connection and reload.");
  document.body.appendChild(script);

  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((e) => console.info("offline play unavailable: " + e));
    });
  }
})();
