// Runs the browser tests, or says plainly why they cannot run here and exits 77 (ctest's skip).
// node tests/web/run.mjs [build folder]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
if (process.argv[2]) process.env.V3D_BINARY_DIR = path.resolve(process.argv[2]);
const { missingPrerequisite } = await import("./browser.mjs");
const missing = missingPrerequisite();
if (missing) {
    console.log(`web tests skipped: ${missing}`);
    process.exit(77);
}
const files = fs.readdirSync(here).filter((f) => f.endsWith(".test.mjs")).sort().map((f) => path.join(here, f));
const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", ...files], { stdio: "inherit", env: process.env });
process.exit(result.status === null ? 1 : result.status);
