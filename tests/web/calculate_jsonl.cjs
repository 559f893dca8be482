// The page's module under node, answering zerval-calc --jsonl requests as the
// companion does, so that the two can be compared byte for byte. Reads the
// requests from a file and writes the answers to a file: emscripten's piped
// standard input can lose lines.
//   node calculate_jsonl.cjs MODULE.js SEPARATOR REQUESTS ANSWERS
"use strict";
const fs = require("fs");
const path = require("path");

const [modulePath, separator, requestsPath, answersPath] = process.argv.slice(2);
const factory = require(path.resolve(modulePath));

factory().then((module) => {
  const lines = fs.readFileSync(requestsPath, "utf8").split("\n");
  if (lines[lines.length - 1] === "") {
    lines.pop();
  }
  // JSON.stringify escapes exactly as the companion does: the quote, the
  // backslash and the control characters, \u00xx in lower case for those
  // without a short escape.
  const answers = lines.map((line) => {
    const request = JSON.parse(line);
    const answer = module.calculate(request.scheme, separator, request.texts);
    if (answer.results) {
      return '{"results":' + JSON.stringify(answer.results) + "}\n";
    }
    return '{"error":' + JSON.stringify(answer.error) + ',"class":' +
      JSON.stringify(answer.errorClass) + "}\n";
  });
  fs.writeFileSync(answersPath, answers.join(""));
}).catch((error) => {
  console.error(error);
  process.exit(1);
});
