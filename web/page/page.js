// The page's behaviour: the calculation on «Расчет» (or Enter), the scheme's
// picture, the decimal separator and the link that holds the design. Every
// text the user or the link brings is shown through textContent or value,
// never parsed as markup.
(function () {
  "use strict";

  // Longer fragments are not read: a design's link is under a hundred
  // characters, and a hostile one must not make the page work for long.
  var FRAGMENT_LIMIT = 4096;

  var form = document.getElementById("calculation");
  var button = document.getElementById("calculate");
  var separatorChoice = document.getElementById("separator");
  var errorBox = document.getElementById("error");
  var errorField = document.getElementById("error-field");
  var errorMessage = document.getElementById("error-message");
  var staleNote = document.getElementById("stale");
  var hazard = document.getElementById("hazard");
  var fields = [1, 2, 3, 4, 5, 6, 7].map(function (n) {
    return document.getElementById("edit" + n);
  });
  var outputs = ["c1", "zener", "c2"].map(function (id) {
    return document.getElementById(id);
  });
  var pictures = {
    bridge: document.getElementById("bridge-picture"),
    halfwave: document.getElementById("halfwave-picture")
  };
  var languageChoice = document.getElementById("language");
  var calculator = null;
  var calculations = 0;
  var language = "ru";
  // The error on show, as a function giving its pieces in the language in
  // use, and its field: rewritten when the language changes.
  var shownError = null;

  // The page's own messages; the calculation's stay as it raises them. Each
  // gives the pieces writePieces takes.
  var MESSAGES = {
    ru: {
      refused: function (reason) {
        return ["Ссылка на расчет не прочитана: "].concat(reason, [". Поля не изменены."]);
      },
      percent: function () { return ["в ней неверная последовательность с «%»"]; },
      tooLong: function (limit) { return ["она длиннее " + limit + " знаков"]; },
      part: function (text) {
        return ["в ней есть часть «", { user: text }, "» вместо s=, t=, d= или параметра отчёта"];
      },
      twice: function (key) { return ["в ней дважды указано " + key + "="]; },
      noFields: function () { return ["в ней нет полей (t=)"]; },
      count: function (n) {
        return ["в ней " + n + " " + russianPlural(n, "поле", "поля", "полей") + " вместо 7"];
      },
      scheme: function () { return ["схема в ней не bridge и не halfwave"]; },
      separator: function () { return ["десятичный разделитель в ней непригоден"]; },
      field: function (name) { return ["Поле «" + name + "»: "]; },
      module: function (text) { return ["Модуль расчета не загрузился: ", { user: text }]; },
      option: function (key) { return ["значение " + key + "= в ней недопустимо"]; }
    },
    en: {
      refused: function (reason) {
        return ["The link to a calculation was not read: "].concat(
          reason, [". The fields are unchanged."]);
      },
      percent: function () { return ["it holds a malformed «%» sequence"]; },
      tooLong: function (limit) { return ["it is longer than " + limit + " characters"]; },
      part: function (text) {
        return ["it holds a part «", { user: text }, "» instead of s=, t=, d= or a report option"];
      },
      twice: function (key) { return ["it gives " + key + "= twice"]; },
      noFields: function () { return ["it holds no fields (t=)"]; },
      count: function (n) {
        return ["it holds " + n + (n === 1 ? " field" : " fields") + " instead of 7"];
      },
      scheme: function () { return ["its scheme is neither bridge nor halfwave"]; },
      separator: function () { return ["its decimal separator cannot be used"]; },
      field: function (name) { return ["Field «" + name + "»: "]; },
      module: function (text) { return ["The calculation module did not load: ", { user: text }]; },
      option: function (key) { return ["its value of " + key + "= is not one the report takes"]; }
    }
  };

  function say(key, argument) {
    return MESSAGES[language][key](argument);
  }

  // Whether a calculation has shown results yet: the warning and the mark of
  // stale results go with them.
  var haveResults = false;
  // Whether each field still holds the page's own initial text, which is
  // written in the separator in use; a text typed or brought by a link is
  // never rewritten.
  var untouched = fields.map(function () { return true; });
  // The report's options as the module's table gives them, and the design of
  // the last calculation that gave results, which the report describes.
  var reportOptions = [];
  var lastDesign = null;
  var reportBox = document.getElementById("report");
  var optionControls = document.getElementById("option-controls");

  function schemeRadio(scheme) {
    return form.querySelector("input[name=scheme][value=" + scheme + "]");
  }

  function checkedScheme() {
    return schemeRadio("halfwave").checked ? "halfwave" : "bridge";
  }

  function showPictureOf(scheme) {
    pictures.bridge.hidden = scheme !== "bridge";
    pictures.halfwave.hidden = scheme !== "halfwave";
  }

  // A message as pieces: plain strings are the page's own words, {user: text}
  // is a text the user or a link brought. Each such text is its own
  // direction isolate, so that direction controls inside it (U+202E, say)
  // cannot reorder anything outside it.
  function writePieces(element, pieces) {
    element.textContent = "";
    pieces.forEach(function (piece) {
      if (typeof piece === "string") {
        element.appendChild(document.createTextNode(piece));
      } else {
        var isolate = document.createElement("bdi");
        isolate.textContent = piece.user;
        element.appendChild(isolate);
      }
    });
  }

  // A field's name as its label gives it, without the closing colon.
  function fieldName(field) {
    return form.querySelector("label[for=" + field.id + "]").textContent.replace(/:\s*$/, "");
  }

  function clearFieldMarks() {
    fields.forEach(function (field) {
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-errormessage");
    });
  }

  // The error; message gives its pieces, field is the one at fault, or
  // null. Results already shown stay, marked as the last good
  // calculation's.
  function showError(message, field) {
    shownError = { message: message, field: field };
    writeError();
    if (field) {
      field.focus();
    }
  }

  function writeError() {
    var field = shownError.field;
    clearFieldMarks();
    if (field) {
      writePieces(errorField, say("field", fieldName(field)));
      field.setAttribute("aria-invalid", "true");
      field.setAttribute("aria-errormessage", errorBox.id);
    } else {
      errorField.textContent = "";
    }
    writePieces(errorMessage, shownError.message());
    errorBox.hidden = false;
    staleNote.hidden = !haveResults;
  }

  function hideError() {
    shownError = null;
    clearFieldMarks();
    errorBox.hidden = true;
    errorField.textContent = "";
    errorMessage.textContent = "";
    staleNote.hidden = true;
  }

  // The calculation's message as it raised it; the field's text it quotes
  // is isolated, the words around it untouched.
  function calculationMessage(message, text) {
    var at = text === "" ? -1 : message.indexOf(text);
    if (at < 0) {
      return [{ user: message }];
    }
    return [message.slice(0, at), { user: text }, message.slice(at + text.length)];
  }

  // Russian plural of a count: 1 поле, 2 поля, 5 полей, 21 поле, 11 полей.
  function russianPlural(count, one, few, many) {
    var lastTwo = count % 100;
    var last = count % 10;
    if (last === 1 && lastTwo !== 11) {
      return one;
    }
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
      return few;
    }
    return many;
  }

  // The initial texts in the separator in use: "0,2" reads as "0.2" where
  // the separator is the period, so the untouched page calculates.
  function writeInitialTexts(separator) {
    fields.forEach(function (field, i) {
      if (untouched[i]) {
        field.value = field.defaultValue.split(",").join(separator);
      }
    });
  }

  // The window's rule: a full stop after a message whose last character
  // comes after "." in the character order. In UTF-16, as in UTF-8, every
  // character beyond ASCII ends in a unit above ".".
  function withFullStop(message) {
    return message !== "" && message.charCodeAt(message.length - 1) > 0x2e
      ? message + "."
      : message;
  }

  // Offers a separator the switch does not list yet (a language's own, or
  // one a link names) and selects it.
  function selectSeparator(separator) {
    var known = Array.prototype.some.call(separatorChoice.options, function (option) {
      return option.value === separator;
    });
    if (!known) {
      var option = document.createElement("option");
      option.value = separator;
      option.textContent = "«" + separator + "»";
      separatorChoice.appendChild(option);
    }
    separatorChoice.value = separator;
  }

  // The browser's language names the separator, under the rule the
  // calculation applies to a locale's: a character it cannot use gives ".".
  function languageSeparator() {
    try {
      var language = (navigator.languages && navigator.languages[0]) || navigator.language;
      var parts = new Intl.NumberFormat(language).formatToParts(1.5);
      for (var i = 0; i < parts.length; ++i) {
        if (parts[i].type === "decimal") {
          return calculator.usableSeparator(parts[i].value) || ".";
        }
      }
    } catch (e) {
      // An unknown language tag: the period, as for an unknown locale.
    }
    return ".";
  }

  // The design as the fragment "s=SCHEME&t=T1;...;T7&d=SEPARATOR": each text
  // percent-encoded, the comma kept as it is since it is the usual
  // separator and needs no escape in a fragment.
  function encodeText(text) {
    return encodeURIComponent(text).replace(/%2C/g, ",");
  }

  function writeFragment(scheme, texts, separator) {
    var fragment = "s=" + scheme + "&t=" + texts.map(encodeText).join(";") +
      "&d=" + encodeText(separator);
    // Only the report's options that differ from their defaults.
    reportOptions.forEach(function (option) {
      var value = optionControl(option.name).value;
      if (value !== option.default) {
        fragment += "&" + option.name + "=" + encodeText(value);
      }
    });
    // A link the page would refuse to open is not offered at all.
    var url = fragment.length <= FRAGMENT_LIMIT
      ? "#" + fragment
      : location.pathname + location.search;
    history.replaceState(null, "", url);
  }

  // Why a link is refused: a message's key and its argument.
  function LinkError(key, argument) {
    this.key = key;
    this.argument = argument;
  }

  function decodeText(text) {
    try {
      return decodeURIComponent(text);
    } catch (e) {
      throw new LinkError("percent");
    }
  }

  // Nothing for an empty fragment; the design otherwise. A fragment that is
  // not one throws a LinkError saying why.
  function readFragment(hash) {
    var text = hash.charAt(0) === "#" ? hash.slice(1) : hash;
    if (text === "") {
      return null;
    }
    if (text.length > FRAGMENT_LIMIT) {
      throw new LinkError("tooLong", FRAGMENT_LIMIT);
    }
    var values = {};
    text.split("&").forEach(function (pair) {
      // An empty part, as a trailing "&" left by pasting gives, says nothing.
      if (pair === "") {
        return;
      }
      var equals = pair.indexOf("=");
      var key = equals < 0 ? pair : pair.slice(0, equals);
      var isOption = reportOptions.some(function (option) { return option.name === key; });
      if (equals < 0 || !(/^[std]$/.test(key) || isOption)) {
        throw new LinkError("part", decodeText(pair).slice(0, 40));
      }
      if (Object.prototype.hasOwnProperty.call(values, key)) {
        throw new LinkError("twice", key);
      }
      values[key] = pair.slice(equals + 1);
    });
    if (!Object.prototype.hasOwnProperty.call(values, "t")) {
      throw new LinkError("noFields");
    }
    var texts = values.t.split(";");
    if (texts.length !== fields.length) {
      throw new LinkError("count", texts.length);
    }
    texts = texts.map(decodeText);
    var scheme = "bridge";
    if (Object.prototype.hasOwnProperty.call(values, "s")) {
      if (values.s !== "bridge" && values.s !== "halfwave") {
        throw new LinkError("scheme");
      }
      scheme = values.s;
    }
    var separator = null;
    if (Object.prototype.hasOwnProperty.call(values, "d")) {
      separator = calculator.usableSeparator(decodeText(values.d));
      if (separator === "") {
        throw new LinkError("separator");
      }
    }
    var options = {};
    reportOptions.forEach(function (option) {
      var given = Object.prototype.hasOwnProperty.call(values, option.name);
      var value = given ? decodeText(values[option.name]) : option.default;
      if (!takesValue(option, value)) {
        throw new LinkError("option", option.name);
      }
      options[option.name] = value;
    });
    return { scheme: scheme, texts: texts, separator: separator, options: options };
  }

  function optionControl(name) {
    return document.getElementById("option-" + name);
  }

  // The values an option takes, each with its words: its choices, or every
  // whole percent from its lowest to its highest.
  function optionValues(option) {
    if (option.choices.length > 0) {
      return option.choices;
    }
    var values = [];
    for (var percent = option.lowest; percent <= option.highest; ++percent) {
      values.push([String(percent), String(percent)]);
    }
    return values;
  }

  function takesValue(option, value) {
    return optionValues(option).some(function (choice) { return choice[0] === value; });
  }

  function chosenOptions() {
    var values = {};
    reportOptions.forEach(function (option) {
      values[option.name] = optionControl(option.name).value;
    });
    return values;
  }

  // The report's options as controls, in the language in use, keeping the
  // values chosen.
  function writeOptionControls() {
    var chosen = chosenOptions();
    optionControls.textContent = "";
    reportOptions = calculator.reportOptions(language);
    reportOptions.forEach(function (option) {
      var label = document.createElement("label");
      label.htmlFor = "option-" + option.name;
      label.textContent = option.label;
      label.title = option.help;
      var select = document.createElement("select");
      select.id = "option-" + option.name;
      select.title = option.help;
      optionValues(option).forEach(function (choice) {
        var item = document.createElement("option");
        item.value = choice[0];
        item.textContent = choice[1];
        select.appendChild(item);
      });
      select.value = Object.prototype.hasOwnProperty.call(chosen, option.name)
        ? chosen[option.name] : option.default;
      select.addEventListener("change", function () {
        if (lastDesign !== null) {
          writeFragment(lastDesign.scheme, lastDesign.texts, lastDesign.separator);
          writeReport();
        }
      });
      optionControls.appendChild(label);
      optionControls.appendChild(select);
    });
  }

  function reportAnswer(form) {
    try {
      return calculator.report(form, language, lastDesign.scheme, lastDesign.separator,
                               lastDesign.texts, chosenOptions());
    } catch (e) {
      return { error: String((e && e.message) || e) };
    }
  }

  // The report without simulation for the last good calculation: its
  // sections as tables, every text set through textContent, the schematic
  // as an SVG picture, which runs nothing.
  function writeReport() {
    var answer = reportAnswer("page");
    var sections = document.getElementById("report-sections");
    var reportError = document.getElementById("report-error");
    var schematic = document.getElementById("report-schematic");
    sections.textContent = "";
    reportBox.hidden = false;
    reportError.hidden = !answer.error;
    if (answer.error) {
      reportError.textContent = answer.error;
      document.getElementById("report-title").textContent = "";
      document.getElementById("report-verdict").textContent = "";
      schematic.hidden = true;
      return;
    }
    var page = answer.page;
    document.getElementById("report-title").textContent = page.title;
    document.getElementById("report-verdict").textContent = page.verdict;
    schematic.hidden = page.schematic === "";
    schematic.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(page.schematic);
    schematic.alt = page.title;
    page.sections.forEach(function (section) {
      var heading = document.createElement("h3");
      heading.textContent = section.title;
      sections.appendChild(heading);
      if (section.rows.length > 0) {
        var table = document.createElement("table");
        section.rows.forEach(function (row) {
          var line = table.insertRow();
          if (row.holds !== null) {
            line.className = row.holds ? "holds" : "fails";
          }
          var label = document.createElement("th");
          label.scope = "row";
          label.textContent = row.label;
          line.appendChild(label);
          [["value", row.value], ["rule", row.rule]].forEach(function (cell) {
            var data = line.insertCell();
            data.className = cell[0];
            data.textContent = cell[1];
          });
        });
        sections.appendChild(table);
      }
      if (section.note !== "") {
        var note = document.createElement("p");
        note.className = "section-note";
        note.textContent = section.note;
        sections.appendChild(note);
      }
    });
  }

  // The bill of materials, the same bytes as zerval-calc report --format bom.
  function saveBillOfMaterials() {
    var answer = reportAnswer("bom");
    if (answer.error) {
      document.getElementById("report-error").textContent = answer.error;
      document.getElementById("report-error").hidden = false;
      return;
    }
    var link = document.createElement("a");
    link.href = "data:text/csv;charset=utf-8," + encodeURIComponent(answer.text);
    link.download = "zerval-bom.csv";
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  function calculate() {
    var scheme = checkedScheme();
    var texts = fields.map(function (field) { return field.value; });
    var separator = separatorChoice.value;
    var answer;
    try {
      answer = calculator.calculate(scheme, separator, texts);
    } catch (e) {
      // The module itself failed (out of memory, say): said as an error.
      answer = { error: String((e && e.message) || e) };
    }
    if (answer.results) {
      outputs.forEach(function (output, i) { output.value = answer.results[i]; });
      haveResults = true;
      hazard.hidden = false;
      hideError();
      lastDesign = { scheme: scheme, texts: texts, separator: separator };
      writeReport();
    } else {
      // Fields and results stay as they are, as in the window.
      var field = answer.field >= 0 ? fields[answer.field] : null;
      var pieces = calculationMessage(withFullStop(answer.error), field ? field.value : "");
      showError(function () { return pieces; }, field);
    }
    writeFragment(scheme, texts, separator);
    ++calculations;
    if (calculations === 1 && performance.mark) {
      performance.mark("zerval-first-result");
    }
    document.body.setAttribute("data-calculations", String(calculations));
  }

  function openFragment() {
    var design;
    try {
      design = readFragment(location.hash);
    } catch (e) {
      if (!(e instanceof LinkError)) {
        throw e;
      }
      showError(function () { return say("refused", say(e.key, e.argument)); }, null);
      document.body.setAttribute("data-link-refused", String(Date.now()));
      return;
    }
    if (design === null) {
      return;
    }
    schemeRadio(design.scheme).checked = true;
    showPictureOf(design.scheme);
    fields.forEach(function (field, i) {
      field.value = design.texts[i];
      untouched[i] = false;
    });
    if (design.separator !== null) {
      selectSeparator(design.separator);
    }
    Object.keys(design.options).forEach(function (name) {
      optionControl(name).value = design.options[name];
    });
    calculate();
  }

  form.addEventListener("submit", function (event) {
    event.preventDefault();
    if (calculator !== null) {
      calculate();
    }
  });
  ["bridge", "halfwave"].forEach(function (scheme) {
    schemeRadio(scheme).addEventListener("change", function () {
      showPictureOf(checkedScheme());
    });
  });
  fields.forEach(function (field, i) {
    field.addEventListener("input", function () { untouched[i] = false; });
  });
  separatorChoice.addEventListener("change", function () {
    writeInitialTexts(separatorChoice.value);
  });
  window.addEventListener("hashchange", function () {
    if (calculator !== null) {
      openFragment();
    }
  });
  // The page's words in Russian or English: the Russian is the page's own
  // text, the English stands beside it in data-en (data-en-alt for a
  // picture's description).
  function writeLanguage(chosen) {
    language = chosen;
    document.documentElement.lang = chosen;
    languageChoice.value = chosen;
    Array.prototype.forEach.call(document.querySelectorAll("[data-en]"), function (element) {
      if (!element.hasAttribute("data-ru")) {
        element.setAttribute("data-ru", element.textContent);
      }
      element.textContent = element.getAttribute(chosen === "en" ? "data-en" : "data-ru");
    });
    Array.prototype.forEach.call(document.querySelectorAll("[data-en-alt]"), function (picture) {
      if (!picture.hasAttribute("data-ru-alt")) {
        picture.setAttribute("data-ru-alt", picture.alt);
      }
      picture.alt = picture.getAttribute(chosen === "en" ? "data-en-alt" : "data-ru-alt");
    });
    if (shownError !== null) {
      writeError();
    }
    if (calculator !== null) {
      writeOptionControls();
      if (lastDesign !== null) {
        writeReport();
      }
    }
  }

  // The first of the browser's languages that the page speaks; Russian, the
  // page's own, when it names neither.
  function browserLanguage() {
    var languages = navigator.languages || [navigator.language || ""];
    for (var i = 0; i < languages.length; ++i) {
      var primary = String(languages[i]).toLowerCase().split("-")[0];
      if (primary === "ru" || primary === "en") {
        return primary;
      }
    }
    return "ru";
  }

  languageChoice.addEventListener("change", function () {
    writeLanguage(languageChoice.value === "en" ? "en" : "ru");
  });
  writeLanguage(browserLanguage());
  showPictureOf(checkedScheme());

  // The page carries the module gzip-compressed, in base64; the browser
  // inflates it.
  function moduleBytes() {
    var binary = atob(document.getElementById("zerval-module").textContent);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) {
      bytes[i] = binary.charCodeAt(i);
    }
    var inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(inflated).arrayBuffer();
  }

  Promise.resolve().then(moduleBytes).then(function (wasm) {
    return ZervalModule({ wasmBinary: wasm });
  }).then(function (module) {
    calculator = module;
    // The About box's text is the window's own, in Russian; the English
    // beside it is the page's.
    var about = module.about().split("\n");
    document.getElementById("about-version").textContent = about[0];
    var aboutText = document.getElementById("about-text");
    aboutText.setAttribute("data-ru", about.slice(1).join("\n"));
    aboutText.textContent = aboutText.getAttribute(language === "en" ? "data-en" : "data-ru");
    writeOptionControls();
    document.getElementById("bom").addEventListener("click", saveBillOfMaterials);
    document.getElementById("print").addEventListener("click", function () { window.print(); });
    // For measuring the calculation in the page (bench/web-bench).
    window.zervalCalculate = module.calculate;
    selectSeparator(languageSeparator());
    writeInitialTexts(separatorChoice.value);
    button.disabled = false;
    document.body.setAttribute("data-ready", "");
    openFragment();
  }, function (e) {
    var text = String((e && e.message) || e);
    showError(function () { return say("module", text); }, null);
  });
})();
