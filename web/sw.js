// The page's service worker: every file of one build, checked against the hashes it was built with, kept in a cache of this copy of the site, for play without a network.
//
// web/offline.sh writes the version (a hash of every file of the site) and
// each file's SHA-256 in place of the two lines below.
//
// Installing, it fetches every file past the browser's HTTP cache and checks
// each against its hash; only if all match are they put in a cache of their
// own. A visit while a site is being uploaded file by file (this sw.js new,
// zarvell2.wasm still the old one) so installs nothing, and the old version
// stays; the next visit, with the upload done, installs the new one whole.
// Once installed it takes over at once: skipWaiting() activates it without
// waiting for the open pages to close, and clients.claim() makes it serve
// them too. A page already open keeps the files it has loaded; every request
// after that is served the new version. The old version's cache goes then.
//
// The music comes in two encodings, of which a page uses one (the first its
// browser plays, see web/music.js): the page names it when it registers this
// worker (sw.js?music=music.ogg), and only that one is fetched and kept.
//
// Caches belong to the origin, and one origin may hold several copies of the
// site (/a/ and /b/): each cache is named after this copy's scope as well as
// its version, and only this copy's older caches are removed.
const VERSION = '@VERSION@';
const FILES = {'@FILES@': ''};
const MUSIC = ['music.ogg', 'music.mp3'];
const SCOPE = self.registration.scope;
const PAGE_MUSIC = new URL(self.location.href).searchParams.get('music');
// Every file of the site but the music its page does not use.
const KEPT = Object.keys(FILES).filter(name => !MUSIC.includes(name) || name === PAGE_MUSIC);
const PREFIX = 'zarvell2 ' + SCOPE + ' ';
const CACHE = PREFIX + VERSION;

const hex = buffer => [...new Uint8Array(buffer)].map(b => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', event => {
  event.waitUntil(Promise.all(KEPT.map(async name => {
    const request = new Request(name, {cache: 'reload'});
    const response = await fetch(request);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== FILES[name])
      throw new Error(`${name} is not the one of version ${VERSION} (the site is being uploaded?): not installed`);
    return [request, new Response(bytes, {status: response.status, statusText: response.statusText, headers: response.headers})];
  })).then(async checked => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(checked.map(([request, response]) => cache.put(request, response)));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
  }).then(() => self.skipWaiting()));
});

// This copy's caches of older versions. Caches named before they carried a
// scope ('zarvell2-' and a version) count as this copy's only if every file
// they hold is one of this copy's.
async function older() {
  const mine = new Set(Object.keys(FILES).map(name => new URL(name, SCOPE).href));
  const found = [];
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) {
      found.push(name);
    } else if (/^zarvell2-[0-9a-f]+$/.test(name)) {
      const requests = await (await caches.open(name)).keys();
      if (requests.every(request => mine.has(request.url))) found.push(name);
    }
  }
  return found;
}

self.addEventListener('activate', event => {
  event.waitUntil(older()
    .then(names => Promise.all(names.map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files from this build's cache; anything else from the network.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(event.request, {ignoreSearch: true}))
    .then(found => found || fetch(event.request)));
});
