// Appended to the module by emcc (--post-js): the calculation with strings
// in and out, for the page and for the tests that run the module under node.

// scheme "bridge" or "halfwave"; separator one character; texts seven
// strings. Gives {results: [three texts]} or {error: message as raised,
// errorClass: "EConvertError", ..., field: 0 to 6, or -1 when the formulas
// rather than a field failed}.
// Calls call(bytes, lengths) with the seven texts laid end to end in the
// module's memory, and gives the answer it leaves, size() bytes at the
// pointer it returns; null when memory runs out.
function withTexts(texts, call, size) {
  var encoder = new TextEncoder();
  var encoded = texts.map(function (text) { return encoder.encode(text); });
  var total = encoded.reduce(function (sum, bytes) { return sum + bytes.length; }, 0);
  // One byte more, so that seven empty texts still get a valid pointer.
  var bytes = _malloc(total + 1);
  var lengths = _malloc(4 * encoded.length);
  if (bytes === 0 || lengths === 0) {
    _free(bytes);
    _free(lengths);
    return null;
  }
  try {
    var offset = bytes;
    encoded.forEach(function (text, i) {
      HEAPU8.set(text, offset);
      HEAPU32[(lengths >> 2) + i] = text.length;
      offset += text.length;
    });
    var at = call(bytes, lengths);
    return new TextDecoder().decode(HEAPU8.subarray(at, at + size()));
  } finally {
    _free(bytes);
    _free(lengths);
  }
}

Module["calculate"] = function (scheme, separator, texts) {
  var answer = withTexts(texts, function (bytes, lengths) {
    return _zerval_calculate(scheme === "halfwave" ? 0 : 1, separator.charCodeAt(0),
                             bytes, lengths);
  }, _zerval_answer_size);
  if (answer === null) {
    return { error: "Out of memory", errorClass: "exception", field: -1 };
  }
  var firstBreak = answer.indexOf("\n");
  if (answer[0] === "R") {
    return { results: answer.slice(firstBreak + 1).split("\n") };
  }
  var fieldMark = answer.charAt(firstBreak + 1);
  return {
    error: answer.slice(firstBreak + 3),
    errorClass: answer.slice(1, firstBreak),
    field: fieldMark === "-" ? -1 : fieldMark.charCodeAt(0) - 0x31
  };
};

// The separator a text names by the calculation's rule, or "" for none.
Module["usableSeparator"] = function (text) {
  var encoded = new TextEncoder().encode(text);
  var bytes = _malloc(encoded.length + 1);
  if (bytes === 0) {
    return "";
  }
  HEAPU8.set(encoded, bytes);
  var code = _zerval_usable_separator(bytes, encoded.length);
  _free(bytes);
  return code === 0 ? "" : String.fromCharCode(code);
};

// A text as NUL-ended UTF-8 in the module's memory: {pointer, length}, or
// null when memory runs out. The caller frees the pointer.
function newString(text) {
  var encoded = new TextEncoder().encode(text);
  var pointer = _malloc(encoded.length + 1);
  if (pointer === 0) {
    return null;
  }
  HEAPU8.set(encoded, pointer);
  HEAPU8[pointer + encoded.length] = 0;
  return { pointer: pointer, length: encoded.length };
}

// The report without simulation. form "page" gives {page: the sections as
// an object}; "json" or "bom" give {text: the companion's bytes of that
// form}; a refusal gives {error: message}. options: {name: value} of
// the report's options; a line break in either is refused, so that one
// value cannot pass for another option.
Module["report"] = function (form, language, scheme, separator, texts, options) {
  var names = Object.keys(options);
  if (names.some(function (name) { return /[\n=]/.test(name) || /\n/.test(options[name]); })) {
    return { error: "An option holds a line break." };
  }
  var lines = names.map(function (name) { return name + "=" + options[name]; }).join("\n");
  var strings = [form, language, lines].map(newString);
  try {
    var answer = strings.indexOf(null) >= 0 ? null : withTexts(texts, function (bytes, lengths) {
      return _zerval_report(strings[0].pointer, strings[1].pointer,
                            scheme === "halfwave" ? 0 : 1, separator.charCodeAt(0), bytes,
                            lengths, strings[2].pointer, strings[2].length);
    }, _zerval_report_size);
  } finally {
    strings.forEach(function (string) { if (string !== null) { _free(string.pointer); } });
  }
  if (answer === null) {
    return { error: "Out of memory" };
  }
  if (answer[0] === "E") {
    return { error: answer.slice(1) };
  }
  return form === "page" ? { page: JSON.parse(answer.slice(1)) } : { text: answer.slice(1) };
};

// The report's options for controls: [{name, help, choices, lowest, highest,
// default}], the help in `language`.
Module["reportOptions"] = function (language) {
  var name = newString(language);
  if (name === null) {
    return [];
  }
  try {
    var at = _zerval_report_options(name.pointer);
    return JSON.parse(new TextDecoder().decode(HEAPU8.subarray(at, at + _zerval_report_size())));
  } finally {
    _free(name.pointer);
  }
};

// The program's name and version, a line break, and the About box's text.
Module["about"] = function () {
  var at = _zerval_about();
  return new TextDecoder().decode(HEAPU8.subarray(at, at + _zerval_report_size()));
};

// The picture of the scheme "bridge" or "halfwave", as SVG text.
Module["schemePicture"] = function (scheme) {
  var at = _zerval_scheme_picture(scheme === "halfwave" ? 0 : 1);
  return new TextDecoder().decode(HEAPU8.subarray(at, at + _zerval_report_size()));
};
