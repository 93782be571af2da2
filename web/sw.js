// The service worker: caches the whole build (the list, each file's SHA-256 and the version are
// written in by tools/web_site.py), so the game starts from the home screen and plays offline
// afterwards. Cache first; a new build has a new version, installs beside the old cache and
// replaces it.
//
// The page registers it after its first frame, when it has loaded the page, its script, the engine
// script and the wasm: the install takes those from the browser's HTTP cache ("force-cache") instead
// of downloading them again. A copy there that is not this build's (the page of an earlier visit,
// say) is fetched again from the server, so the cache holds exactly the files of this version.
const CACHE = "prismhop-__VERSION__";
const FILES = [
  __FILES__
];

async function sha256(response) {
  const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchOf(url, hash) {
  for (const cache of ["force-cache", "no-cache"]) {
    const response = await fetch(url, { cache });
    if (response.ok && (await sha256(response)) === hash) return response;
  }
  throw new Error(`the server does not have ${url} as ${CACHE} has it (a newer build is out?)`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async ([url, hash]) => cache.put(url, await fetchOf(url, hash))));
    } catch (e) {
      // Half a build is no use offline; the next visit tries again.
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("prismhop-") && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page's own query (?autopilot=...) does not make it another page. One copy is kept of each
  // file, whatever encoding it came in, so the request's headers do not pick among copies.
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true, ignoreVary: true }))
      .then((hit) => hit || fetch(request)));
});
