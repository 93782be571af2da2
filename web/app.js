// The page's side of the browser build: checks that the browser can run the game, sizes the
// canvas in device pixels (capped so a phone keeps its frame rate), reads the notch insets,
// forwards touches and the mouse with the y axis flipped to bottom-left, tells the game about the
// page's lifecycle, lets one tab play at a time when the game is open in several, and offers
// tests a read-only look at the game: window.prismhop.state() and window.prismhop.analytics().
"use strict";

(function () {
  // Pixel ratio and pixel count caps: beyond these a phone's GPU spends its frame on fill rate.
  const MAX_PIXEL_RATIO = 2;
  const MAX_PIXELS = 1600000;
  // Width over height beyond which the window is not a phone: the game keeps a portrait column.
  const PORTRAIT_ASPECT = 9 / 16;
  const MAX_ASPECT = 0.75;
  // CSS px beside the column that the turn-your-phone hint needs to be worth showing.
  const MIN_HINT_SPACE = 110;

  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const probe = document.getElementById("safe-probe");
  const turnHint = document.getElementById("turn-hint");
  const elsewhere = document.getElementById("elsewhere");
  let ready = false;
  let firstFrameMs = null;
  let size = { width: 0, height: 0, scale: 1, cssWidth: 0, cssHeight: 0 };

  // The tab's icon is fetched once the game is on screen (or has said why not): the page's head
  // names an empty one, so that the browser neither shares a slow link between the icon and the
  // wasm download nor asks for a favicon.ico the site does not have.
  function linkTabIcon() {
    const icon = document.getElementById("tab-icon");
    if (!icon || icon.dataset.linked) return;
    icon.dataset.linked = "1";
    icon.type = "image/png";
    icon.setAttribute("sizes", "192x192");
    icon.href = "icons/icon-192.png";
  }

  function showMessage(title, text) {
    loading.classList.add("hidden");
    linkTabIcon();
    document.getElementById("message-title").textContent = title;
    document.getElementById("message-text").textContent = text;
    document.getElementById("message").style.display = "flex";
  }

  // The journal's writer (web/journal.js) is loaded the first time a journal is asked for: the
  // game keeps its journal as a tape of numbers, and only a saved journal needs the lines.
  let journalWriter = null;
  function loadJournalWriter() {
    journalWriter = journalWriter || new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "journal.js";
      script.onload = () => resolve(window.prismhopWriteJournal);
      script.onerror = () => { journalWriter = null; reject(new Error("the journal's writer could not be loaded")); };
      document.head.appendChild(script);
    });
    return journalWriter;
  }

  const api = {
    // The game's state as the game sees it (level, score, best, running, the ball, whether this
    // tab plays...), or null before the game has started.
    state() {
      if (!ready || typeof Module._prismhop_state !== "function") return null;
      const s = JSON.parse(Module.UTF8ToString(Module._prismhop_state()));
      if (s) {
        s.cssScale = size.scale;
        s.firstFrameMs = firstFrameMs;
      }
      return s;
    },
    // The analytics lines as the game keeps them (oldest first), each parsed.
    analytics() {
      if (!ready || typeof Module._prismhop_analytics !== "function") return [];
      const lines = [];
      for (const line of Module.UTF8ToString(Module._prismhop_analytics()).split("\n")) {
        if (!line) continue;
        try { lines.push(JSON.parse(line)); } catch (e) { /* a damaged line is skipped */ }
      }
      return lines;
    },
    // The session's journal as JSON lines: what "SAVE REPLAY" downloads (empty for a replay).
    // A promise of it: the tape is taken at once, its lines are written once the writer is here.
    journal() {
      if (!ready || !Module._prismhop_journal) return Promise.resolve("");
      const autopilot = api.state().autopilot || "none";
      let taken = null;
      window.prismhopJournalTape = (tape, storeText) => { taken = [tape, storeText, autopilot]; };
      Module._prismhop_journal();
      if (!taken) return Promise.resolve("");  // a replay, or a game built without its journal
      return loadJournalWriter().then((write) => write(...taken));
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

  // ---- Replays -----------------------------------------------------------------------------------
  // ?replay=URL plays a journal back (?replay=drop: the one dropped on the page), ?speed=N faster;
  // the game starts once it is here. A replay stores nothing, so it takes no turn from the tabs.
  const REPLAY_KEY = "prismhop.replay";
  const replayFrom = new URLSearchParams(location.search).get("replay");
  const replayFailed = (e) => showMessage("This replay could not be loaded", String(e.message || e));
  const replayLoaded = replayFrom === null ? null
    : (replayFrom === "drop" ? Promise.resolve(sessionStorage.getItem(REPLAY_KEY) || "")
      : fetch(new URL(replayFrom, location.href)).then((r) => {
        if (!r.ok) throw new Error("the address answered " + r.status);
        return r.text();
      })).then((text) => { window.prismhopReplayText = text; }, (e) => {
        replayFailed(e);
        return new Promise(() => {});  // and the game does not start
      });
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file) file.text().then((text) => {
      try { sessionStorage.setItem(REPLAY_KEY, text); location.search = "?replay=drop"; } catch (err) { replayFailed(err); }
    });
  });
  function saveReplay() {
    api.journal().then((text) => {
      const a = document.createElement("a");
      a.href = URL.createObjectURL(new Blob([text]));
      a.download = "prismhop-replay.jsonl";
      a.click();
    }, (e) => console.error("SAVE REPLAY: " + e.message));
  }

  // ---- One tab plays -----------------------------------------------------------------------------
  // The game may be open in several tabs, all on one store. The newest tab plays, or the one the
  // player last tapped; the others save what they have, pause, stop writing and show #elsewhere
  // until tapped. Tabs tell each other through a BroadcastChannel, or through storage events where
  // there is none. A tab taking over waits briefly for the one that played to save and let go
  // before it reads the store; the store's own check before every write (WebPrefsBackend) catches
  // whatever a lost message lets through.
  const tabs = (() => {
    const OWNER_KEY = "prismhop.owner";      // the id of the tab that plays
    const MESSAGE_KEY = "prismhop.tab-message";
    // Long enough for a busy tab to save, short enough not to be noticed when nobody answers
    // (a tab that was closed without a word, or is frozen).
    const RELEASE_WAIT_MS = 400;
    const id = Math.random().toString(36).slice(2, 10) + Date.now().toString(36);
    let claim = null;  // { t, id } of this tab's latest claim
    let owns = false;
    let released = null;  // ends the wait of a claim

    const read = (key) => { try { return window.localStorage.getItem(key); } catch (e) { return null; } };
    // Without storage nothing is shared between tabs, so there is nothing to protect either.
    const write = (key, value) => { try { window.localStorage.setItem(key, value); } catch (e) { /* none */ } };
    const remove = (key) => { try { window.localStorage.removeItem(key); } catch (e) { /* none */ } };

    let channel = null;
    try { if (typeof BroadcastChannel === "function") channel = new BroadcastChannel("prismhop"); } catch (e) { channel = null; }
    function send(message) {
      message.from = id;
      if (channel) { channel.postMessage(message); return; }
      // Every other tab gets a storage event per change; the nonce makes each message a change.
      write(MESSAGE_KEY, JSON.stringify(Object.assign({ nonce: Math.random() }, message)));
    }
    if (channel) {
      channel.onmessage = (e) => receive(e.data);
    } else {
      window.addEventListener("storage", (e) => {
        if (e.key !== MESSAGE_KEY || !e.newValue) return;
        try { receive(JSON.parse(e.newValue)); } catch (err) { /* not ours */ }
      });
    }

    const newer = (a, b) => a.t > b.t || (a.t === b.t && a.id > b.id);

    function announce() {
      write(OWNER_KEY, id);
      send({ type: "claim", t: claim.t });
    }

    function receive(m) {
      if (!m || m.from === id) return;
      if (m.type === "claim") {
        if (!owns) return;
        // Two tabs that claimed at once: the later claim plays, the earlier one is told again.
        if (!newer({ t: m.t, id: m.from }, claim)) { announce(); return; }
        yieldPlay();
        send({ type: "released", to: m.from });
      } else if (m.type === "released" && m.to === id && released) {
        released();
      }
    }

    function yieldPlay() {
      if (!owns) return;
      owns = false;
      // Saves what this tab has (the tab taking over waits for it), stops its writes, pauses.
      if (ready) Module._prismhop_own(0);
      elsewhere.classList.remove("hidden");
    }

    // Makes this tab the one that plays; resolves once the tab that played has let go, or did
    // not answer in time.
    function claimPlay() {
      const holder = read(OWNER_KEY);
      claim = { t: Date.now(), id };
      owns = true;
      announce();
      if (!holder || holder === id) return Promise.resolve();
      return new Promise((resolve) => {
        const done = () => { clearTimeout(timer); released = null; resolve(); };
        const timer = setTimeout(done, RELEASE_WAIT_MS);
        released = done;
      });
    }

    // A tap on #elsewhere: play here again, from what is stored now.
    function takeOver() {
      if (owns) return;
      elsewhere.classList.add("hidden");
      claimPlay().then(() => { if (owns && ready) Module._prismhop_own(1); });
    }
    elsewhere.addEventListener("click", takeOver);
    elsewhere.addEventListener("keydown", (e) => { if (e.key === "Enter" || e.key === " ") takeOver(); });

    return {
      get owns() { return owns; },
      claim: claimPlay,
      yieldPlay,
      // The page goes away (or into the page cache): nobody to wait for.
      leave() { if (owns && read(OWNER_KEY) === id) remove(OWNER_KEY); },
      // Back from the page cache, where no message arrives: another tab may have claimed play.
      back() {
        if (!owns) return;
        const holder = read(OWNER_KEY);
        if (holder && holder !== id) yieldPlay(); else write(OWNER_KEY, id);
      },
    };
  })();

  function insets(scale) {
    const cs = window.getComputedStyle(probe);
    const px = (v) => (parseFloat(v) || 0) * scale;
    return { top: px(cs.paddingTop), right: px(cs.paddingRight), bottom: px(cs.paddingBottom), left: px(cs.paddingLeft) };
  }

  function resize() {
    const vw = window.innerWidth || document.documentElement.clientWidth || 1;
    const vh = window.innerHeight || document.documentElement.clientHeight || 1;
    // A CSS pixel is about 1/160 inch on a phone and 1/96 on a desktop monitor.
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    // A phone on its side shows the portrait column at full height, as a wide desktop window
    // does, with a hint beside it: upright, the game has the whole screen.
    const sideways = coarse && vw > vh;
    let cssWidth = vw;
    const cssHeight = vh;
    if (cssWidth / cssHeight > MAX_ASPECT) cssWidth = Math.round(cssHeight * PORTRAIT_ASPECT);
    const margin = (vw - cssWidth) / 2;
    document.documentElement.style.setProperty("--column-width", cssWidth + "px");
    turnHint.classList.toggle("hidden", !(sideways && margin >= MIN_HINT_SPACE));
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
    let scale = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
    if (cssWidth * cssHeight * scale * scale > MAX_PIXELS) scale = Math.sqrt(MAX_PIXELS / (cssWidth * cssHeight));
    const width = Math.max(1, Math.round(cssWidth * scale));
    const height = Math.max(1, Math.round(cssHeight * scale));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const dpi = scale * (coarse ? 160 : 96);
    // A centred column lies clear of a side notch by the margin beside it.
    const safe = insets(scale);
    safe.left = Math.max(0, safe.left - margin * scale);
    safe.right = Math.max(0, safe.right - margin * scale);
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
    window.addEventListener("pagehide", () => { tabs.leave(); Module._prismhop_pagehide(); });
    window.addEventListener("pageshow", (e) => {
      if (!e.persisted) return;
      Module._prismhop_pageshow();
      tabs.back();
    });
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
        // Another tab took over while this one loaded.
        if (!tabs.owns) Module._prismhop_own(0);
        break;
      case "savereplay":
        // Asked for inside the game's frame: the journal is read once the frame is over.
        setTimeout(saveReplay, 0);
        break;
      case "conflict":
        // Another tab saved progress this one had not seen (a hand-over message went astray):
        // stop here and offer to play again from what is stored. Not inside the game's frame.
        setTimeout(() => tabs.yieldPlay(), 0);
        break;
      case "firstframe":
        firstFrameMs = performance.now();
        loading.classList.add("hidden");
        linkTabIcon();
        // Offline play waits until the game is on screen, and is set up outside the game's frame.
        setTimeout(registerWorker, 0);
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

  // The newest tab plays: claim play now, and let the game read the store once the tab that
  // played has saved and let go (the wait overlaps the download of the game).
  const startClaim = replayLoaded || tabs.claim();
  let startClaimed = false;
  startClaim.then(() => { startClaimed = true; });

  // Creating the WebGL context takes a good part of a second on a slow phone: it is done while the
  // wasm compiles, off the main thread (see below). The engine asks the canvas for
  // its context later and gets this one, so these are the attributes it asks for
  // (engine/platform/web/WebPlatform.cpp), with multisampling only below two canvas pixels per CSS
  // pixel (engine/gfx/Antialiasing.h).
  function createContext() {
    try {
      canvas.getContext("webgl2", {
        alpha: false, depth: true, stencil: false, antialias: size.width / size.cssWidth < 2,
        premultipliedAlpha: true, preserveDrawingBuffer: false, powerPreference: "high-performance",
        failIfMajorPerformanceCaveat: false,
      });
    } catch (e) {
      // The engine tries again and says plainly when there is no WebGL 2.
    }
  }

  // The wasm, compiled as it streams in; the same request as the page's preload, which it takes
  // over. tools/web_site.py writes its hashed name in here.
  function compile() {
    const wasm = () => fetch(replayFrom === null ? "prismhop.wasm" : "prismhop-replay.wasm", { credentials: "same-origin" });
    const fromBytes = () => wasm().then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
    if (typeof WebAssembly.compileStreaming !== "function") return fromBytes();
    // A server that sends the wasm without its MIME type still gets it compiled, from the bytes.
    return WebAssembly.compileStreaming(wasm()).catch(fromBytes);
  }

  window.Module = {
    canvas: canvas,
    // The engine script asks for its wasm as it starts: by then it has been compiling for as long
    // as the script took to arrive and run.
    instantiateWasm: (imports, receive) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => showMessage("Prism Hop could not load",
                                  "The game's files did not arrive. Check the connection and reload. (" + e + ")"));
      return {};
    },
    preRun: [() => {
      if (startClaimed) return;
      Module.addRunDependency("prismhop-tabs");
      startClaim.then(() => Module.removeRunDependency("prismhop-tabs"));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showMessage("Prism Hop stopped", String(what)),
  };

  // The wasm compiles off the main thread from now on, and the WebGL context is made meanwhile;
  // the engine script has been downloading since the page's <head> asked for it (and the wasm
  // with it): this only runs it. tools/web_site.py writes its hashed name in here.
  resize();
  const compiled = compile();
  createContext();
  const script = document.createElement("script");
  // A visit to watch a journal runs the replay player instead: the same game, with the replay's
  // reader and player (which every other visit does without).
  script.src = replayFrom === null ? "prismhop.js" : "prismhop-replay.js";
  script.async = true;
  script.onerror = () => showMessage("Prism Hop could not load", "The game's files did not arrive. Check the connection and reload.");
  document.body.appendChild(script);

  // The worker makes the game start offline next time. Registered once the first frame is drawn, it
  // takes what this visit has loaded from the browser's HTTP cache instead of downloading it again.
  let workerRegistered = false;
  function registerWorker() {
    if (workerRegistered || !("serviceWorker" in navigator) || !window.isSecureContext) return;
    workerRegistered = true;
    navigator.serviceWorker.register("sw.js").catch((e) => console.info("offline play unavailable: " + e));
  }
})();
