// Writes a build's service worker (forcerun-sw.js) from web/sw.js.in into the build's folder: the
// build's id and the SHA-256 of every file the page needs, so a changed file is a new build.
// The manifest and the icons are copied beside the game first, so they are part of it.
//
//   node web/make-service-worker.mjs BUILD_FOLDER

import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const WEB = path.dirname(fileURLToPath(import.meta.url));
// What the page loads, in the order it asks for it; the worker itself is not in its own cache.
const GAME = ["forcerun.html", "forcerun.js", "forcerun.wasm", "forcerun.data"];
const EXTRAS = ["forcerun.webmanifest", "icons/icon-192.png", "icons/icon-512.png",
                "icons/icon-maskable-512.png", "icons/apple-touch-icon-180.png"];

export function makeServiceWorker(folder) {
  for (const name of EXTRAS) {
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.copyFileSync(path.join(WEB, name), path.join(folder, name));
  }
  const files = {};
  const build = crypto.createHash("sha256");
  for (const name of [...GAME, ...EXTRAS]) {
    const bytes = fs.readFileSync(path.join(folder, name));
    files[name] = "sha256-" + crypto.createHash("sha256").update(bytes).digest("base64");
    build.update(name).update(files[name]);
  }
  const id = build.digest("hex").slice(0, 16);
  const worker = fs.readFileSync(path.join(WEB, "sw.js.in"), "utf8")
    .replace("@BUILD@", id)
    .replace("@FILES@", JSON.stringify(files, null, 2));
  fs.writeFileSync(path.join(folder, "forcerun-sw.js"), worker);
  return id;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    console.error("usage: node web/make-service-worker.mjs BUILD_FOLDER");
    process.exit(2);
  }
  console.log(`forcerun-sw.js: build ${makeServiceWorker(process.argv[2])}`);
}
