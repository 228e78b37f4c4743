// The browser build played in headless Chromium the way a phone holds it (390 x 844 CSS pixels at
// a pixel ratio of 3, touch): the ready screen, a tap on START, a finger dragged sideways, a stage
// played to its result by the built-in player with the save carried to IndexedDB and back, a
// browser without WebGL 2, and storage that is blocked or full; the installable offline game (the
// manifest and the service worker meet the install criteria, a second visit plays with the network
// off, and a new build's cache replaces the old one whole). Any console error or page error fails
// it. It takes a picture of play (web.png), checks in it that the UI's text is drawn at the full
// resolution while the 3D scene is drawn at its render scale, and prints the sizes, the start-up
// times (cold and from the cache), the frame times and the memory.
//
//   node web-test.mjs            (serves build/web/src; FORCERUN_WEB_DIR names another folder,
//                                 FORCERUN_WEB_CASES a pattern of the cases to run)

import puppeteer from "puppeteer-core";

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

import os from "node:os";

import { makeServiceWorker } from "../../web/make-service-worker.mjs";
import { serve } from "./serve.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = path.resolve(process.env.FORCERUN_WEB_DIR || path.join(ROOT, "build/web/src"));
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// The picture of play goes beside the build, or to docs/ when FORCERUN_WEB_PICTURES=docs asks
// for the README's (as the other suites' pictures do), so a test run leaves the checkout alone.
const PICTURE = path.join(path.resolve(ROOT, process.env.FORCERUN_WEB_PICTURES || path.join(SITE, "..")), "web.png");
const PAGE = "forcerun.html";
// Software WebGL is slow to start; a stage takes about 30 s of play at any frame rate.
const READY_TIMEOUT_MS = 90_000;
const STAGE_TIMEOUT_MS = 180_000;
// Headless Chromium has no notch: these are the insets an upright notched phone reports, put on
// the page's measuring element.
const FAKE_INSETS = { top: 47, right: 0, bottom: 34, left: 0 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SAVE_FOLDER = "/forcerun-data";
const PLAY_MEASURE_MS = 5000;

function sizes() {
  const rows = [];
  const wasmAndData = { raw: 0, gzip: 0 };
  for (const ext of [".html", ".js", ".wasm", ".data"]) {
    const file = path.join(SITE, "forcerun" + ext);
    const bytes = fs.readFileSync(file);
    const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
    rows.push({ file: path.basename(file), raw: bytes.length, gzip });
    if (ext === ".wasm" || ext === ".data") {
      wasmAndData.raw += bytes.length;
      wasmAndData.gzip += gzip;
    }
  }
  return { rows, wasmAndData };
}

const MB = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// The page options the shell lets through must be options of the game's command line.
function checkPageOptions() {
  const shell = fs.readFileSync(path.join(ROOT, "web/shell.html"), "utf8");
  const commandLine = fs.readFileSync(path.join(ROOT, "src/engine/platform/CommandLine.cpp"), "utf8");
  const block = /const PAGE_OPTIONS = \{([^}]*)\}/.exec(shell);
  assert.ok(block, "web/shell.html has its PAGE_OPTIONS");
  const pageNames = [...block[1].matchAll(/"([a-z-]+)":/g)].map((m) => m[1]);
  const gameNames = new Set([...commandLine.matchAll(/\{"--([a-z-]+)"/g)].map((m) => m[1]));
  assert.ok(pageNames.length > 0 && gameNames.size > 0);
  for (const name of pageNames) assert.ok(gameNames.has(name), `page option "${name}" is not a game option`);
}

// A fresh page with its console watched. `before` runs in the page before any of its scripts.
async function openPage(context, query, before, viewport = PHONE, origin = context.origin) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const log = { console: [], errors: [], requests: [] };
  page.on("console", (message) => log.console.push({ type: message.type(), text: message.text() }));
  page.on("pageerror", (error) => log.errors.push(String(error)));
  page.on("request", (request) => log.requests.push(request.url()));
  page.on("requestfailed", (request) => log.errors.push(`request failed: ${request.url()}`));
  // Frame times as the page's own animation frames see them: the game draws in the same frames.
  await page.evaluateOnNewDocument(() => {
    window.__frames = [];
    const tick = (time) => {
      window.__frames.push(time);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  if (before) await page.evaluateOnNewDocument(before.fn, before.arg);
  page.log = log;
  // Each load starts its log afresh: what the last one said was checked before it.
  page.load = (q) => {
    log.console.length = 0;
    log.errors.length = 0;
    log.requests.length = 0;
    return page.goto(`${page.origin}/${PAGE}${q}`, { waitUntil: "load" });
  };
  page.origin = origin;
  await page.load(query);
  return page;
}

function errorsOf(page) {
  return page.log.errors.concat(page.log.console.filter((m) => m.type === "error").map((m) => m.text));
}

function assertClean(page, what) {
  assert.deepEqual(errorsOf(page), [], `${what}: console errors or page errors`);
}

// Resolves with performance.now() of the first animation frame in which `name` can be tapped.
async function waitUntilReachable(page, name, timeout) {
  const handle = await page.waitForFunction(
    (objectName) => typeof Module !== "undefined" && typeof Module.forcerunProbe === "function" &&
      Module.forcerunProbe(objectName).reachable && performance.now(),
    { polling: "raf", timeout }, name);
  return handle.jsonValue();
}

const probe = (page, name) => page.evaluate((n) => Module.forcerunProbe(n), name);

// The centre of an object's rect in the page's CSS pixels (the drawable is y-up and denser).
async function cssCentre(page, name) {
  const answer = await probe(page, name);
  assert.ok(answer.found && answer.rect, `${name} is shown`);
  const [x0, y0, x1, y1] = answer.rect;
  const [width, height] = answer.screen;
  const css = await page.evaluate(() => [innerWidth, innerHeight]);
  return { x: ((x0 + x1) / 2) * (css[0] / width), y: (height - (y0 + y1) / 2) * (css[1] / height) };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForLine(page, pattern, timeout) {
  const deadline = Date.now() + timeout;
  while (!page.log.console.some((m) => pattern.test(m.text))) {
    assert.ok(Date.now() < deadline, `the console shows ${pattern}`);
    await sleep(100);
  }
}

// A PNG as Chromium writes its screenshots (8-bit RGB or RGBA, not interlaced) into RGBA rows.
function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "8-bit PNG");
      assert.equal(body[12], 0, "not interlaced");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `PNG colour type ${body[9]}`);
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (line[i] + predictor) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k)
        out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    row.copy(prev);
  }
  return { width, height, pixels: out };
}

// How sharp the edges in a picture are: the largest brightness step between two neighbouring
// pixels of a row, as a share of the picture's whole range. A text drawn at the screen's own
// resolution steps from its outline to its fill within a pixel or two (well above half the range);
// the same text stretched up from a third of the pixels spreads every edge over three or more.
function edgeSharpness({ width, height, pixels }) {
  const luma = (x, y) => {
    const i = (y * width + x) * 4;
    return 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
  };
  let low = 255, high = 0, step = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const v = luma(x, y);
      low = Math.min(low, v);
      high = Math.max(high, v);
      if (x > 0)
        step = Math.max(step, Math.abs(v - luma(x - 1, y)));
    }
  return high > low ? step / (high - low) : 0;
}

function frameStats(times) {
  const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  const p95 = intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * 0.95))];
  return { frames: intervals.length, mean, p95, fps: 1000 / mean };
}

// What IndexedDB holds for the save file, read the way IDBFS stores it (one database per mount).
function readSavedFile(page, file) {
  return page.evaluate((folder, name) => new Promise((resolve, reject) => {
    const open = indexedDB.open(folder);
    open.onerror = () => reject(String(open.error));
    open.onsuccess = () => {
      const get = open.result.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(name);
      get.onerror = () => reject(String(get.error));
      get.onsuccess = () => {
        open.result.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
    };
  }), SAVE_FOLDER, `${SAVE_FOLDER}/${file}`);
}

async function playByTouch(context, report) {
  const insetStyle = (insets) => document.addEventListener("DOMContentLoaded", () => {
    const style = document.createElement("style");
    style.textContent = `#safe-area { padding: ${insets.top}px ${insets.right}px ${insets.bottom}px ${insets.left}px !important; }`;
    document.head.appendChild(style);
  });
  const start = Date.now();
  const page = await openPage(context, "?seed=1", { fn: insetStyle, arg: FAKE_INSETS });
  report.startupMs = await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
  report.runtimeReadyMs = await page.evaluate(() => performance.getEntriesByName("forcerun:runtime-ready")[0]?.startTime);
  report.readyWallMs = Date.now() - start;

  // The drawable is the screen at the device's ratio, and the insets became the safe area.
  const ready = await probe(page, "SafeArea");
  assert.deepEqual(ready.screen, [390 * 3, 844 * 3], "the canvas is drawn at the device pixel ratio");
  const [w, h] = ready.screen;
  const safe = [0, FAKE_INSETS.bottom * 3, w, h - (FAKE_INSETS.top + FAKE_INSETS.bottom) * 3];
  assert.deepEqual(ready.safeArea, safe, "the page's safe-area insets are the game's safe area");
  assert.deepEqual(ready.rect, [safe[0], safe[1], safe[0] + safe[2], safe[1] + safe[3]], "the UI fits the safe area");

  // The 3D scene at its render scale (two scene pixels a CSS pixel at most), the UI at full
  // resolution: START's letters in the page's own picture are as sharp as the screen allows.
  report.renderScale = ready.renderScale;
  assert.equal(ready.renderScale.pixelsPerPoint, 3, "the game knows the device's pixel ratio");
  assert.ok(ready.renderScale.scale <= 2 / 3 + 1e-6, `the scene is drawn at a scale (${ready.renderScale.scale})`);
  const button = await probe(page, "StartButton");
  const [bx0, by0, bx1, by1] = button.rect;
  const clip = { x: bx0 / 3, y: (h - by1) / 3, width: (bx1 - bx0) / 3, height: (by1 - by0) / 3 };
  const shot = decodePng(await page.screenshot({ clip }));
  assert.ok(Math.abs(shot.width - clip.width * 3) <= 4, `the picture is at the device's resolution (${shot.width} px)`);
  report.textSharpness = edgeSharpness(shot);
  assert.ok(report.textSharpness > 0.5, `START's edges step sharply (${report.textSharpness.toFixed(2)} of the range)`);

  const tap = await cssCentre(page, "StartButton");
  await page.touchscreen.tap(tap.x, tap.y);
  await page.waitForFunction(() => !Module.forcerunProbe("StartButton").reachable, { timeout: 10_000 });

  // The runner sets off. The browser suspends the sound (as a phone does for a call); the next
  // touch, a finger dragged to the right, brings it back, and the runner follows the finger.
  const setOff = (await probe(page, "Player")).world;
  await page.waitForFunction((z) => Module.forcerunProbe("Player").world[2] > z + 1, { timeout: 10_000 }, setOff[2]);
  const audio = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state));
  await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
  report.audio = { suspended: await audio() };
  assert.ok(report.audio.suspended.length > 0, "the game opened an audio context");
  const before = (await probe(page, "Player")).world;
  const finger = { x: 195, y: 620 };
  await page.touchscreen.touchStart(finger.x, finger.y);
  for (let step = 1; step <= 12; ++step) {
    await page.touchscreen.touchMove(finger.x + step * 6, finger.y);
    await sleep(30);
  }
  await sleep(300);
  const after = (await probe(page, "Player")).world;
  await page.touchscreen.touchEnd();
  report.steer = { before: before[0], after: after[0] };
  assert.ok(after[0] - before[0] > 0.5, `the runner moves right with the finger (x ${before[0]} -> ${after[0]})`);
  await page.waitForFunction(() => Object.values(AL.contexts).every((c) => c.audioCtx.state === "running"),
                             { timeout: 5_000 });
  report.audio.afterTouch = await audio();
  await page.screenshot({ path: PICTURE });
  report.picture = PICTURE;

  // Frame times over a few seconds of play.
  const from = await page.evaluate(() => window.__frames.length);
  await sleep(PLAY_MEASURE_MS);
  report.frames = frameStats(await page.evaluate((n) => window.__frames.slice(n), from));
  report.frames.renderScale = (await probe(page, "Player")).renderScale.scale;
  // The page's memory during play: the WebAssembly heap and the JavaScript heap.
  report.memory = await page.evaluate(() => ({ wasm: HEAPU8.length, js: performance.memory.usedJSHeapSize }));
  assert.ok(report.memory.wasm + report.memory.js <= 150e6, `memory ${JSON.stringify(report.memory)} within 150 MB`);
  assertClean(page, "play by touch");
  await page.close();
}

async function playStageAndReload(context, report) {
  // Names the game does not take never reach it; the page says so and goes on.
  const page = await openPage(context, "?autoplay=best&seed=1&data-dir=/tmp&bogus");
  assert.deepEqual(await page.evaluate(() => Module.arguments), ["--autoplay=best", "--seed=1"]);
  const warnings = page.log.console.filter((m) => m.type === "warn").map((m) => m.text).join("\n");
  assert.match(warnings, /"data-dir" is not one the game takes/);
  assert.match(warnings, /"bogus" is not one the game takes/);

  await waitUntilReachable(page, "NextButton", STAGE_TIMEOUT_MS);
  await page.waitForFunction(() => Module.forcerunSaves.synced >= 1 && !Module.forcerunSaves.syncing,
                             { timeout: 10_000 });
  const stored = JSON.parse(await readSavedFile(page, "savedata.json"));
  assert.equal(stored.stage_id, 2, "the won stage reached IndexedDB");
  assert.equal(stored.stage_clear_count, 1);
  assertClean(page, "autoplay");

  // A new visit loads the folder from IndexedDB before the game reads it: the built-in player,
  // which names the stage it plans, plans stage 2.
  await page.load("?autoplay=best&seed=1");
  await waitForLine(page, /autoplay: stage \d+,/, READY_TIMEOUT_MS);
  const planned = page.log.console.find((m) => /autoplay: stage \d+,/.test(m.text)).text;
  assert.match(planned, /autoplay: stage 2,/, "the game starts where the save left it");
  const loaded = await page.evaluate((f) => FS.readFile(`${f}/savedata.json`, { encoding: "utf8" }), SAVE_FOLDER);
  report.saved = loaded;
  assertClean(page, "reload");
  await page.close();
}

async function withoutWebGL2(context) {
  const page = await openPage(context, "", {
    fn: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    },
  });
  await sleep(1000);
  const shown = await page.evaluate(() => ({
    message: !document.getElementById("no-webgl2").hidden,
    text: document.getElementById("no-webgl2").innerText,
    canvas: !document.getElementById("canvas").hidden,
    loading: !document.getElementById("loading").hidden,
  }));
  assert.ok(shown.message && !shown.canvas && !shown.loading, "the message shows instead of the canvas");
  assert.match(shown.text, /WebGL 2 が使えません/);
  assert.match(shown.text, /no WebGL 2/);
  assert.ok(!page.log.requests.some((url) => /forcerun\.(js|wasm|data)$/.test(url)), "nothing is downloaded");
  assertClean(page, "no WebGL 2");
  await page.close();
}

// The same play at one drawable pixel per CSS pixel: how much of the frame is filling 3 x 3 times
// the pixels (the software renderer's share) rather than the game's own work.
async function frameTimeAtRatio1(context, report) {
  const page = await openPage(context, "?seed=1", undefined, { ...PHONE, deviceScaleFactor: 1 });
  await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
  const tap = await cssCentre(page, "StartButton");
  await page.touchscreen.tap(tap.x, tap.y);
  await page.waitForFunction(() => !Module.forcerunProbe("StartButton").reachable, { timeout: 10_000 });
  await sleep(1000);
  const from = await page.evaluate(() => window.__frames.length);
  await sleep(PLAY_MEASURE_MS);
  report.framesAtRatio1 = frameStats(await page.evaluate((n) => window.__frames.slice(n), from));
  assertClean(page, "play at ratio 1");
  await page.close();
}

// The page's service worker in charge with the build's cache made (a first visit installs it), and
// no worker waiting or installing; with `build`, until that build's cache is the only one.
async function waitForOfflineCache(page, build) {
  await page.waitForFunction(async (wanted) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const names = (await caches.keys()).filter((name) => name.startsWith("forcerun-"));
    return !!navigator.serviceWorker.controller && registration && registration.active &&
           registration.active.state === "activated" && !registration.waiting && !registration.installing &&
           (!wanted || (names.length === 1 && names[0] === `forcerun-${wanted}`));
  }, { polling: 100, timeout: READY_TIMEOUT_MS }, build);
  return page.evaluate(async () => {
    const names = (await caches.keys()).filter((name) => name.startsWith("forcerun-"));
    const files = {};
    for (const name of names)
      files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    return { names, files };
  });
}

async function installAndPlayOffline(context, report) {
  const page = await openPage(context, "?seed=1");
  await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
  const cache = await waitForOfflineCache(page);
  assert.equal(cache.names.length, 1, `one cache, the build's: ${cache.names}`);
  assert.deepEqual(cache.files[cache.names[0]], ["forcerun.data", "forcerun.html", "forcerun.js", "forcerun.wasm",
    "forcerun.webmanifest", "icons/apple-touch-icon-180.png", "icons/icon-192.png", "icons/icon-512.png",
    "icons/icon-maskable-512.png"]);

  // The install criteria, as Chromium itself judges them, and the manifest as the brief has it.
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, [], "Chromium would offer to install the game");
  const manifest = await cdp.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, [], "the manifest parses cleanly");
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, "fullscreen");
  assert.equal(parsed.orientation, "portrait");
  assert.match(parsed.theme_color, /^#[0-9a-f]{6}$/);
  assert.deepEqual(parsed.icons.map((icon) => icon.sizes).sort(), ["192x192", "512x512", "512x512"]);
  await cdp.detach();
  assertClean(page, "first visit");

  // A second visit with the network off starts from the cache, and the game plays.
  await page.setOfflineMode(true);
  await page.load("?seed=1");
  report.cachedStartupMs = await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
  const tap = await cssCentre(page, "StartButton");
  await page.touchscreen.tap(tap.x, tap.y);
  const setOff = (await probe(page, "Player")).world;
  await page.waitForFunction((z) => Module.forcerunProbe("Player").world[2] > z + 1, { timeout: 10_000 }, setOff[2]);
  assertClean(page, "offline visit");
  await page.setOfflineMode(false);
  await page.close();
}

async function newBuildReplacesTheCache(context) {
  // A build of its own, served from a folder the test changes as a deploy would.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "forcerun-web-build-"));
  const server = await serve(folder);
  try {
    for (const name of ["forcerun.html", "forcerun.js", "forcerun.wasm", "forcerun.data"])
      fs.copyFileSync(path.join(SITE, name), path.join(folder, name));
    const first = makeServiceWorker(folder);
    const page = await openPage(context, "?seed=1", undefined, PHONE, `http://127.0.0.1:${server.address().port}`);
    await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
    assert.deepEqual((await waitForOfflineCache(page)).names, [`forcerun-${first}`]);
    assertClean(page, "first build");

    // The next build: a changed page (its marker) and a worker with the new hashes.
    const marker = "<!-- the next build -->";
    fs.appendFileSync(path.join(folder, "forcerun.html"), marker);
    const second = makeServiceWorker(folder);
    assert.notEqual(second, first);
    const served = () => page.evaluate(async () => (await (await fetch("forcerun.html")).text()));

    // The visit after the deploy still plays the old build whole, from its cache, while the new
    // worker caches the new one; once the page has started, the new one takes over alone.
    await page.load("?seed=1");
    await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
    assert.ok(!(await page.content()).includes(marker), "the page came from the old build's cache");
    // (The wait fails unless the new build's cache replaces the old one.)
    await waitForOfflineCache(page, second);
    assertClean(page, "visit after the deploy");

    // The next visit is the new build, offline too.
    await page.setOfflineMode(true);
    await page.load("?seed=1");
    await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
    assert.ok((await page.content()).includes(marker), "the new build's page");
    assert.ok((await served()).includes(marker), "served from the new build's cache");
    assertClean(page, "visit of the new build");
    await page.setOfflineMode(false);
    await page.close();
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function refusedValue(context) {
  // A value the game refuses stops it with its own message, which the page shows.
  const page = await openPage(context, "?seed=abc");
  await page.waitForFunction(() => !document.getElementById("failed").hidden, { timeout: READY_TIMEOUT_MS });
  const text = await page.evaluate(() => document.getElementById("failed").innerText);
  assert.match(text, /forcerun: --seed: 'abc' is not a whole number/);
  assert.ok(await page.evaluate(() => document.getElementById("canvas").hidden), "the canvas makes way for it");
  assert.ok(errorsOf(page).some((line) => line.startsWith("forcerun: --seed")), "the console has it as an error");
  await page.close();
}

// Every warning on the console but Chrome's own notice that sound waits for a gesture, which it
// gives whenever the game's audio context is made or resumed before the player touched the page.
// A first visit has no settings file yet, and says so; that line is not about the storage.
const storageWarnings = (page) =>
  page.log.console.filter((m) => (m.type === "warn" || m.type === "warning") &&
                                 !m.text.startsWith("The AudioContext was not allowed to start") &&
                                 !/^\[warning\] Settings file ".*" not read \(Cannot read/.test(m.text))
    .map((m) => m.text);

async function storageBlocked(context) {
  const page = await openPage(context, "?seed=1", {
    fn: () => Object.defineProperty(window, "indexedDB", {
      configurable: true,
      get() { throw new DOMException("The user denied permission to access the database.", "SecurityError"); },
    }),
  });
  await waitUntilReachable(page, "StartButton", READY_TIMEOUT_MS);
  const warnings = storageWarnings(page);
  assert.equal(warnings.length, 1, `one warning:\n${warnings.join("\n")}`);
  assert.match(warnings[0], /^\[warning\] Saves are kept in memory .*SecurityError/);
  assertClean(page, "storage blocked");
  await page.close();
}

// Two ways a full disk refuses the save: the write itself is refused, or the transaction that
// carries it aborts when it commits (which Emscripten's IDBFS never reports on its own). Either
// way the stage is won, and the next stage follows from the save kept in memory.
const FULL_STORAGE = [
  {
    name: "storage full (write refused)",
    reason: /QuotaExceededError/,
    fn: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    },
  },
  {
    name: "storage full (commit aborted)",
    // A transaction aborted by hand carries no error of its own; the requests it cut short do.
    reason: /AbortError|IndexedDB refused the write/,
    fn: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        // Every write goes through; the transaction that carries them never commits.
        request.addEventListener("success", () => {
          try { transaction.abort(); } catch { /* already aborted */ }
        });
        return request;
      };
    },
  },
];

async function storageFull(context, variant) {
  const page = await openPage(context, "?autoplay=best&seed=1", { fn: variant.fn });
  await waitForLine(page, /autoplay: stage 2,/, STAGE_TIMEOUT_MS);
  const warnings = storageWarnings(page);
  assert.equal(warnings.length, 1, `one warning:\n${warnings.join("\n")}`);
  assert.match(warnings[0], /^\[warning\] Saves are kept in memory /);
  assert.match(warnings[0], variant.reason);
  const kept = await page.evaluate((f) => FS.readFile(`${f}/savedata.json`, { encoding: "utf8" }), SAVE_FOLDER);
  assert.equal(JSON.parse(kept).stage_id, 2, "the save is kept in memory");
  assertClean(page, variant.name);
  await page.close();
}

async function main() {
  checkPageOptions();
  const measured = sizes();
  const server = await serve(SITE);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Precise memory figures for the report; no background traffic, which this machine refuses.
    args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--enable-precise-memory-info",
           "--disable-background-networking", "--disable-component-update", "--no-first-run",
           ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
  const report = {};
  const fresh = async () => {
    const context = await browser.createBrowserContext();
    context.origin = origin;
    return context;
  };
  let failed = false;
  const cases = [
    ["play by touch", async () => {
      const context = await fresh();
      await playByTouch(context, report);
      await playStageAndReload(context, report);
      await context.close();
    }],
    ["frame time at pixel ratio 1", async () => frameTimeAtRatio1(await fresh(), report)],
    // In the browser's own profile: Chromium installs nothing from an incognito one.
    ["installable, and plays offline", async () => {
      const context = browser.defaultBrowserContext();
      context.origin = origin;
      await installAndPlayOffline(context, report);
    }],
    ["a new build replaces the cache", async () => newBuildReplacesTheCache(await fresh())],
    ["no WebGL 2", async () => withoutWebGL2(await fresh())],
    ["refused page option value", async () => refusedValue(await fresh())],
    ["storage blocked", async () => storageBlocked(await fresh())],
    ...FULL_STORAGE.map((variant) => [variant.name, async () => storageFull(await fresh(), variant)]),
  ];
  // FORCERUN_WEB_CASES=regex runs the cases whose names match it (while working on one).
  const only = process.env.FORCERUN_WEB_CASES ? new RegExp(process.env.FORCERUN_WEB_CASES) : null;
  try {
    for (const [name, run] of cases.filter(([name]) => !only || only.test(name))) {
      try {
        await run();
        console.log(`ok   ${name}`);
      } catch (error) {
        failed = true;
        console.log(`FAIL ${name}: ${error.stack || error}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }

  for (const row of measured.rows) console.log(`size ${row.file}: ${MB(row.raw)} raw, ${MB(row.gzip)} gzip`);
  console.log(`size wasm + data: ${MB(measured.wasmAndData.raw)} raw, ${MB(measured.wasmAndData.gzip)} gzip (goal 15 MB gzip)`);
  if (report.startupMs !== undefined)
    console.log(`start-up to the ready screen: ${Math.round(report.startupMs)} ms from navigation (goal 2000 ms); ` +
                `downloaded and compiled at ${Math.round(report.runtimeReadyMs)} ms`);
  if (report.cachedStartupMs !== undefined)
    console.log(`start-up from the cache, offline: ${Math.round(report.cachedStartupMs)} ms from navigation (goal 1000 ms)`);
  if (report.frames)
    console.log(`frame time during play (1170 x 2532 drawable, scene at ${report.frames.renderScale.toFixed(2)}): ` +
                `mean ${report.frames.mean.toFixed(1)} ms, p95 ${report.frames.p95.toFixed(1)} ms, ` +
                `${report.frames.fps.toFixed(1)} fps over ${report.frames.frames} frames (goal 55 fps, p95 25 ms)`);
  if (report.textSharpness !== undefined)
    console.log(`UI text edge at 1170 x 2532: a step of ${report.textSharpness.toFixed(2)} of the range between neighbouring pixels`);
  if (report.memory)
    console.log(`memory during play: WebAssembly heap ${MB(report.memory.wasm)}, JS heap ${MB(report.memory.js)}, ` +
                `${MB(report.memory.wasm + report.memory.js)} together (goal 150 MB)`);
  if (report.framesAtRatio1)
    console.log(`frame time at pixel ratio 1 (390 x 844 drawable): mean ${report.framesAtRatio1.mean.toFixed(1)} ms, ` +
                `p95 ${report.framesAtRatio1.p95.toFixed(1)} ms, ${report.framesAtRatio1.fps.toFixed(1)} fps`);
  if (report.audio) console.log(`audio: ${report.audio.suspended.join(",")}, then ${report.audio.afterTouch.join(",")} after a touch`);
  if (report.picture) console.log(`picture: ${path.relative(ROOT, report.picture)}`);
  process.exitCode = failed ? 1 : 0;
}

await main();
