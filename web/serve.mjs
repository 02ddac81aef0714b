// Serves the browser build on the loopback address only: node web/serve.mjs [folder] [port].
// Port 0 takes a free one. Prints "serving http://127.0.0.1:PORT/dicebowl.html" when ready.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
};

export function serve(folder, port = 0, host = "127.0.0.1") {
    const root = fs.realpathSync(folder);
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, "http://x").pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (name === "/") {
            response.writeHead(302, { Location: "/dicebowl.html" }).end();
            return;
        }
        // Only files below the folder: no "..", no links that lead out of it.
        let file;
        try {
            file = fs.realpathSync(path.join(root, path.normalize(name)));
        } catch {
            response.writeHead(404).end("not found");
            return;
        }
        if ((file !== root && !file.startsWith(root + path.sep)) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end("not found");
            return;
        }
        if (request.method !== "GET" && request.method !== "HEAD") {
            response.writeHead(405).end();
            return;
        }
        // A compressed copy made by the build is sent to browsers that take gzip, when it is
        // no older than the file itself.
        const headers = {
            "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
            "Cache-Control": "no-cache",
            "X-Content-Type-Options": "nosniff",
            Vary: "Accept-Encoding",
        };
        let body = file;
        const gzip = `${file}.gz`;
        if (/\bgzip\b/.test(request.headers["accept-encoding"] || "") && fs.existsSync(gzip) &&
            fs.statSync(gzip).mtimeMs >= fs.statSync(file).mtimeMs) {
            body = gzip;
            headers["Content-Encoding"] = "gzip";
        }
        headers["Content-Length"] = fs.statSync(body).size;
        response.writeHead(200, headers);
        if (request.method === "HEAD") {
            response.end();
            return;
        }
        fs.createReadStream(body).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, host, () => resolve(server));
    });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const folder = process.argv[2] || "build/web";
    const port = Number(process.argv[3] || 8080);
    if (!fs.existsSync(path.join(folder, "dicebowl.html"))) {
        console.error(`serve: ${folder}/dicebowl.html not found (build it with scripts/web-build)`);
        process.exit(1);
    }
    serve(folder, port).then(
        (server) => {
            console.log(`serving http://127.0.0.1:${server.address().port}/dicebowl.html (Ctrl+C stops)`);
        },
        (error) => {
            console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.message}`);
            process.exit(1);
        },
    );
}
