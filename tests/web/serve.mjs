// Serves the browser build on this machine only, with the types browsers insist on (WebAssembly
// compiles while it downloads only when served as application/wasm).
//
//   node serve.mjs [FOLDER] [PORT]     (defaults: build/web/src, 8080)

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const MIME = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

/// Resolves with the listening server; port 0 takes any free one.
export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      name = "";
    }
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "forcerun.html" : name));
    // Only files inside the folder: "/../" or an encoded NUL in a request names nothing.
    const inside = file.startsWith(root + path.sep) && !file.includes("\0");
    fs.stat(inside ? file : root, (error, stat) => {
      if (!inside || error || !stat.isFile()) {
        response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
        response.end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": MIME[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        "Cache-Control": "no-store",
      });
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] || path.join(here, "../../build/web/src");
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(folder, "forcerun.html"))) {
    console.error(`serve: no forcerun.html in ${folder} (make web builds it)`);
    process.exit(1);
  }
  const server = await serve(folder, port);
  console.log(`forcerun in the browser: http://localhost:${server.address().port}/forcerun.html`);
  console.log("(Ctrl-C stops it)");
}
