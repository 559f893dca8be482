// Under node the module lies beside this loader, and is read from there:
// node's fetch, which the loader would use, takes no file paths. The page
// hands the loader the module's bytes itself.
if (typeof process === "object" && typeof require === "function" && !Module["wasmBinary"]) {
  Module["wasmBinary"] = require("fs").readFileSync(require("path").join(__dirname, "zerval-web.wasm"));
}
