#!/usr/bin/env python3
"""The page in headless Chromium, opened from file://: designs given by the
link and designs typed in show what the companion answers; hostile links
give an error in words and run nothing; nothing is fetched and nothing is
logged.

    browser_test.py ZERVAL_HTML ZERVAL_CALC [unittest options]
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Chromium, find_browser  # noqa: E402

PAGE = None
COMPANION = None
INITIAL_TEXTS = ["0", "0", "0", "240", "200", "5", "0,2"]
FIELDS = [f"#edit{n}" for n in range(1, 8)]

# scheme, separator, the seven texts, the field an error names (1 to 7, or
# None when the formulas fail or there is no error): both schemes, both
# separators, every error class, and texts that the link has to escape.
DESIGNS = [
    ("bridge", ",", ["12", "100", "20", "250", "200", "5", "0,5"], None),
    ("halfwave", ",", ["12", "100", "20", "250", "200", "5", "0,5"], None),
    ("bridge", ".", ["5", "30", "0", "253", "187", "3", "0.05"], None),
    ("halfwave", ".", ["24.5", "1E2", " 7 ", "264", "180", "10", ".5"], None),
    ("bridge", ",", ["abc", "0", "0", "240", "200", "5", "0,2"], 1),
    ("bridge", ",", ["0", "0", "0", "240", "200", "5", "0"], None),
    ("bridge", ",", ["12", "100", "20", "250", "200", "5", "0"], None),
    ("halfwave", ",", ["1E4000", "1E4000", "20", "250", "200", "5", "1E-4000"], 1),
    ("bridge", ".", ["12", "100", "20", "250", "200", "5", "0,5"], 7),
    ("bridge", ",", ["1;2&s=halfwave#%41 Ом", "100", "20", "250", "200", "5", "0,5"], 1),
    ("halfwave", ",", ["9", "60", "5", "250", "205", "4,999999999999999999", "3,6E-4951"], None),
    ("bridge", ",", ["12", "100", "20", "250", "200", "5", "0,5 "], None),
    ("bridge", ",", ["12", "100", "20", "250", "200", "5x", "0,5"], 6),
]


def companion_answers(designs):
    """What zerval-calc --jsonl answers to each design."""
    answers = []
    for scheme, separator, texts, _ in designs:
        with tempfile.TemporaryFile("w+b") as requests:
            requests.write(json.dumps({"scheme": scheme, "texts": texts}).encode() + b"\n")
            requests.seek(0)
            out = subprocess.run([COMPANION, "--jsonl", "--separator", separator],
                                 stdin=requests, capture_output=True, check=True)
        answers.append(json.loads(out.stdout))
    return answers


def with_full_stop(message):
    # The window's rule, restated independently: a full stop unless the last
    # character is "." or comes before it.
    return message + "." if message and ord(message[-1]) > ord(".") else message


def relative_luminance(rgb):
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(css_a, css_b):
    """The contrast ratio of two computed "rgb(r, g, b)" colours."""
    lighter, darker = sorted((relative_luminance([int(c) for c in css[css.index("(") + 1:-1]
                                                  .split(",")[:3]]) for css in (css_a, css_b)),
                             reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def fragment(scheme, separator, texts, _field=None):
    quote = lambda text: urllib.parse.quote(text, safe=",")  # noqa: E731
    return f"s={scheme}&t={';'.join(quote(t) for t in texts)}&d={quote(separator)}"


SHOWN = """(() => ({
  texts: [1, 2, 3, 4, 5, 6, 7].map(n => document.getElementById('edit' + n).value),
  scheme: document.querySelector('input[name=scheme]:checked').value,
  bridgeShown: !document.getElementById('bridge-picture').hidden,
  halfwaveShown: !document.getElementById('halfwave-picture').hidden,
  picturesDrawn: ['bridge-picture', 'halfwave-picture'].map(
      id => document.getElementById(id)).every(p => p.complete && p.naturalWidth > 0),
  separator: document.getElementById('separator').value,
  results: ['c1', 'zener', 'c2'].map(id => document.getElementById(id).value),
  error: document.getElementById('error').hidden ? null
                                                 : document.getElementById('error-message').textContent,
  errorField: document.getElementById('error-field').textContent,
  invalid: [1, 2, 3, 4, 5, 6, 7].filter(
      n => document.getElementById('edit' + n).getAttribute('aria-invalid') === 'true'),
  focused: document.activeElement ? document.activeElement.id : null,
  stale: !document.getElementById('stale').hidden,
  hazard: document.getElementById('hazard').hidden ? null
                                                   : document.getElementById('hazard').textContent,
  background: getComputedStyle(document.body).backgroundColor,
  calculations: Number(document.body.dataset.calculations || 0),
  resultColours: ['c1', 'zener', 'c2', 'c1-caption'].map(
      id => getComputedStyle(document.getElementById(id)).color),
  images: document.images.length,
  scripts: document.scripts.length,
  title: document.title,
  hash: location.hash,
}))()"""


class PageTest(unittest.TestCase):
    browser_args = ()

    def setUp(self):
        if self.browser_args is not None:
            self.start_browser(self.browser_args)

    def start_browser(self, browser_args):
        self.browser = Chromium(extra_args=browser_args)
        self.addCleanup(self.browser.close)
        self.browser.call("Network.enable")

    def open(self, fragment_text=""):
        url = pathlib.Path(PAGE).resolve().as_uri() + ("#" + fragment_text if fragment_text else "")
        # From a blank page, so that a new fragment loads the page anew
        # rather than navigating within it.
        self.browser.open("about:blank")
        self.browser.open(url)
        self.browser.wait_for("document.body.hasAttribute('data-ready')")

    def shown(self):
        return self.browser.evaluate(SHOWN)

    def check_answer(self, shown, design, answer, before):
        scheme, separator, texts, faulty_field = design
        self.assertEqual(shown["texts"], texts)
        self.assertEqual(shown["scheme"], scheme)
        self.assertEqual((shown["bridgeShown"], shown["halfwaveShown"]),
                         (scheme == "bridge", scheme == "halfwave"))
        self.assertTrue(shown["picturesDrawn"])  # both SVGs decode
        self.assertEqual(shown["separator"], separator)
        if "results" in answer:
            self.assertEqual(shown["results"], answer["results"])
            self.assertIsNone(shown["error"])
            self.assertEqual((shown["invalid"], shown["stale"]), ([], False))
        else:
            # The results stay as they were, as in the window, marked as the
            # last good calculation's when there are any.
            if before is not None:
                self.assertEqual(shown["results"], before)
            self.assertEqual(shown["error"], with_full_stop(answer["error"]))
            self.assertEqual(shown["stale"], shown["results"] != ["", "", ""])
            # The field at fault is marked, named and focused.
            if faulty_field is None:
                self.assertEqual((shown["invalid"], shown["errorField"]), ([], ""))
            else:
                self.assertEqual(shown["invalid"], [faulty_field])
                self.assertEqual(shown["focused"], f"edit{faulty_field}")
                self.assertTrue(shown["errorField"].startswith("Поле «"), shown["errorField"])
        # The mains hazard is on screen whenever results are.
        if shown["results"] != ["", "", ""]:
            self.assertTrue(shown["hazard"].startswith("ОПАСНО: "), shown["hazard"])
        else:
            self.assertIsNone(shown["hazard"])

    def assert_quiet_and_offline(self):
        self.assertEqual(self.browser.messages(), [])
        for event in self.browser.events:
            if event.get("method") == "Network.requestWillBeSent":
                url = event["params"]["request"]["url"]
                self.assertTrue(url.startswith(("file:", "data:")), url)


class LinkAndTyping(PageTest):
    browser_args = ("--accept-lang=ru",)

    def test_a_link_fills_the_fields_and_calculates(self):
        for design, answer in zip(DESIGNS, companion_answers(DESIGNS)):
            with self.subTest(design=design):
                self.open(fragment(*design))
                self.browser.wait_for("document.body.dataset.calculations === '1'")
                self.check_answer(self.shown(), design, answer, ["", "", ""])
        # A link changed in the open page (edited in the address bar, or the
        # history's back) is read and calculated as well.
        design, answer = DESIGNS[1], companion_answers(DESIGNS[1:2])[0]
        self.browser.evaluate(f"location.hash = {json.dumps(fragment(*design))}")
        self.browser.wait_for("document.body.dataset.calculations === '2'")
        self.check_answer(self.shown(), design, answer, None)
        self.assert_quiet_and_offline()

    def test_typed_designs_show_the_companions_answers_and_their_link_reopens_them(self):
        self.open()
        shown = self.shown()
        self.assertEqual(shown["texts"], INITIAL_TEXTS)
        self.assertEqual((shown["scheme"], shown["separator"]), ("bridge", ","))
        self.assertEqual(shown["results"], ["", "", ""])
        for colour in shown["resultColours"]:
            self.assertGreaterEqual(contrast(colour, shown["background"]), 4.5)
        results = ["", "", ""]
        links = []
        for i, (design, answer) in enumerate(zip(DESIGNS, companion_answers(DESIGNS))):
            with self.subTest(design=design):
                scheme, separator, texts, _ = design
                self.browser.click(f"input[name=scheme][value={scheme}]")
                self.browser.evaluate(
                    "(() => { const s = document.getElementById('separator');"
                    f" s.value = {json.dumps(separator)};"
                    " s.dispatchEvent(new Event('change')); })()")
                for selector, text in zip(FIELDS, texts):
                    self.browser.type_into(selector, text)
                # «Расчет» by the mouse, and Enter in a field now and then.
                if i % 2:
                    self.browser.press_enter()
                else:
                    self.browser.click("#calculate")
                self.browser.wait_for(f"document.body.dataset.calculations === '{i + 1}'")
                shown = self.shown()
                self.check_answer(shown, design, answer, results)
                results = shown["results"]
                links.append((shown["hash"], shown))
        for link, before in links:
            with self.subTest(link=link):
                self.open(link[1:])
                self.browser.wait_for("document.body.dataset.calculations === '1'")
                shown = self.shown()
                for key in ("texts", "scheme", "separator", "error"):
                    self.assertEqual(shown[key], before[key])
                if before["error"] is None:
                    self.assertEqual(shown["results"], before["results"])
        self.assert_quiet_and_offline()

    def test_hostile_links_give_an_error_and_run_nothing(self):
        refused = "Ссылка на расчет не прочитана: "
        script_texts = ["<script>document.title='x'</script>",
                        "<img src=x onerror=\"document.title='x'\">"]
        cases = [
            # (fragment, the error's start, whether the fields take the link's texts)
            *[(fragment("bridge", ",", [text] + INITIAL_TEXTS[1:]),
               with_full_stop(f"'{text}' is not a valid floating point value"), True)
              for text in script_texts],
            ("s=bridge&t=" + "1" * (1 << 20), refused + "она длиннее 4096 знаков", False),
            ("s=bridge&t=%;0;0;240;200;5;0,2", refused + "в ней неверная", False),
            ("s=bridge&t=%zz;0;0;240;200;5;0,2", refused + "в ней неверная", False),
            ("s=bridge&t=%C0%AF;0;0;240;200;5;0,2", refused + "в ней неверная", False),
            ("s=bridge&t=%E0%A4%A;0;0;240;200;5;0,2", refused + "в ней неверная", False),
            *[("s=bridge&t=" + ";".join("1" * n), f"{refused}в ней {n} {word} вместо 7", False)
              for n, word in ((1, "поле"), (3, "поля"), (5, "полей"), (8, "полей"),
                              (11, "полей"), (21, "поле"), (22, "поля"), (112, "полей"))],
            ("s=<b>x</b>&t=0;0;0;240;200;5;0,2", refused + "схема в ней", False),
            ("s=bridge&s=halfwave&t=0;0;0;240;200;5;0,2", refused + "в ней дважды", False),
            ("s=bridge&t=0;0;0;240;200;5;0,2&d=5", refused + "десятичный разделитель", False),
            ("<script>alert(1)</script>", refused + "в ней есть часть «<script>", False),
            ("s=bridge", refused + "в ней нет полей", False),
            ("s=bridge&t=0;0;0;240;200;5;0,2&frequency=55",
             refused + "значение frequency= в ней недопустимо", False),
            ("s=bridge&t=0;0;0;240;200;5;0,2&c1-loss=10%0Afrequency=60",
             refused + "значение c1-loss= в ней недопустимо", False),
        ]
        for fragment_text, error, filled in cases:
            with self.subTest(fragment=fragment_text[:60]):
                self.open(fragment_text)
                self.browser.wait_for("document.body.dataset.calculations === '1' ||"
                                      " document.body.hasAttribute('data-link-refused')")
                shown = self.shown()
                self.assertTrue(shown["error"].startswith(error), shown["error"][:200])
                if not filled:
                    self.assertEqual(shown["texts"], INITIAL_TEXTS)
                    self.assertEqual(shown["calculations"], 0)
                self.assertEqual(shown["results"], ["", "", ""])
                # The page's own pictures (the two schemes and the report's
                # schematic) and scripts (the module's bytes and the script);
                # nothing a link brought.
                self.assertEqual((shown["title"], shown["images"], shown["scripts"]),
                                 ("Зерваль", 3, 2))
        self.assert_quiet_and_offline()


    def test_direction_controls_in_quoted_texts_reorder_nothing_around_them(self):
        override = "\u202e"
        # A field's text quoted by the calculation, and a link's part quoted
        # by the link's error: each keeps its own words in their order.
        cases = [
            (fragment("bridge", ",", [override + "12"] + INITIAL_TEXTS[1:]), override + "12"),
            (urllib.parse.quote(override + "x") + "=1&t=0;0;0;240;200;5;0,2", override + "x=1"),
        ]
        measure = """(() => {
          const message = document.getElementById('error-message');
          const isolate = message.querySelector('bdi');
          const after = isolate.nextSibling;
          const range = document.createRange();
          const left = i => { range.setStart(after, i); range.setEnd(after, i + 1);
                              return range.getBoundingClientRect().left; };
          const outside = Array.from(message.childNodes).filter(n => n !== isolate)
                                .map(n => n.textContent).join('');
          return {isolated: isolate.textContent, outside: outside, isolateRight:
                  isolate.getBoundingClientRect().right, after: [0, 1, 2].map(left)};
        })()"""
        for fragment_text, quoted in cases:
            with self.subTest(fragment=fragment_text):
                self.open(fragment_text)
                self.browser.wait_for("document.body.dataset.calculations === '1' ||"
                                      " document.body.hasAttribute('data-link-refused')")
                shown = self.browser.evaluate(measure)
                self.assertEqual(shown["isolated"], quoted)
                self.assertNotIn(override, shown["outside"])
                # The words after the quote follow it, left to right.
                self.assertGreaterEqual(shown["after"][0], shown["isolateRight"] - 0.5)
                self.assertLess(shown["after"][0], shown["after"][1])
                self.assertLess(shown["after"][1], shown["after"][2])

    def test_empty_parts_of_a_link_are_ignored(self):
        design = DESIGNS[0]
        answer = companion_answers([design])[0]
        plain = fragment(*design)
        for fragment_text in (plain + "&", plain + "&&", "&" + plain, plain.replace("&", "&&")):
            with self.subTest(fragment=fragment_text):
                self.open(fragment_text)
                self.browser.wait_for("document.body.dataset.calculations === '1'")
                self.check_answer(self.shown(), design, answer, ["", "", ""])
        self.assert_quiet_and_offline()

    def test_a_phone_gets_the_decimal_keyboard_and_the_button_on_its_first_screen(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=360, height=740,
                          deviceScaleFactor=1, mobile=True)
        self.open()
        shown = self.browser.evaluate(
            "(() => ({modes: [1, 2, 3, 4, 5, 6, 7].map("
            "  n => document.getElementById('edit' + n).inputMode),"
            " bottom: document.getElementById('calculate').getBoundingClientRect().bottom,"
            " height: window.innerHeight, width: document.documentElement.scrollWidth}))()")
        self.assertEqual(shown["modes"], ["decimal"] * 7)
        self.assertEqual(shown["height"], 740)
        self.assertLessEqual(shown["bottom"], shown["height"])
        self.assertLessEqual(shown["width"], 360)


class UntouchedPage(PageTest):
    browser_args = None  # a browser for each language

    def test_the_untouched_page_calculates_in_either_language(self):
        # browser language, the separator it gets, field 7 as shown
        languages = [("en-US", ".", "0.2"), ("ru", ",", "0,2")]
        for language, separator, ripple in languages:
            with self.subTest(language=language):
                self.start_browser((f"--lang={language}", f"--accept-lang={language}"))
                browser = self.browser
                self.open()
                texts = INITIAL_TEXTS[:6] + [ripple]
                design = ("bridge", separator, texts, None)
                answer = companion_answers([design])[0]
                self.assertIn("results", answer)
                browser.click("#calculate")
                browser.wait_for("document.body.dataset.calculations === '1'")
                shown = self.shown()
                self.assertEqual(shown["texts"], texts)
                self.assertEqual(shown["results"], answer["results"])
                self.assertIsNone(shown["error"])
                # Switching the separator rewrites the texts still untouched
                # and leaves a typed one as typed.
                other = "," if separator == "." else "."
                browser.type_into("#edit1", "12")
                browser.evaluate(
                    "(() => { const s = document.getElementById('separator');"
                    f" s.value = {json.dumps(other)};"
                    " s.dispatchEvent(new Event('change')); })()")
                self.assertEqual(self.shown()["texts"],
                                 ["12"] + INITIAL_TEXTS[1:6] + [ripple.replace(separator, other)])
                self.assert_quiet_and_offline()


class Languages(PageTest):
    browser_args = None  # a browser for each language

    WORDS = """(() => ({
      lang: document.documentElement.lang,
      button: document.getElementById('calculate').textContent,
      label: document.querySelector('label[for=edit1]').textContent,
      hazard: document.getElementById('hazard').textContent,
      errorField: document.getElementById('error-field').textContent,
      error: document.getElementById('error-message').textContent,
    }))()"""
    # language: (html lang, button, field 1's label, the hazard's start,
    # the faulty field's prefix)
    SPEECH = {
        "ru": ("ru", "Расчет", "Выходное напряжение, Uвых, В:", "ОПАСНО: ",
               "Поле «Выходное напряжение, Uвых, В»: "),
        "en": ("en", "Calculate", "Output voltage, Uout, V:", "DANGER: ",
               "Field «Output voltage, Uout, V»: "),
    }

    def check_speech(self, language, error):
        words = self.browser.evaluate(self.WORDS)
        lang, button, label, hazard, prefix = self.SPEECH[language]
        self.assertEqual((words["lang"], words["button"], words["label"], words["errorField"]),
                         (lang, button, label, prefix))
        self.assertTrue(words["hazard"].startswith(hazard), words["hazard"])
        # The calculation's own message is the same in every language.
        self.assertEqual(words["error"], error)

    def test_the_page_speaks_the_browsers_language_and_switches(self):
        good = DESIGNS[0]
        bad = ("bridge", ",", ["abc"] + good[2][1:], 1)
        error = with_full_stop(companion_answers([bad])[0]["error"])
        # browser languages, the page's language, the other one
        cases = [("en-US,en", "en", "ru"), ("ru", "ru", "en"), ("de-DE,en", "en", "ru"),
                 ("uk,ru", "ru", "en")]
        for browser_languages, language, other in cases:
            with self.subTest(languages=browser_languages):
                self.start_browser((f"--lang={browser_languages.split(',')[0]}",
                                    f"--accept-lang={browser_languages}"))
                self.open(fragment(*good))
                self.browser.wait_for("document.body.dataset.calculations === '1'")
                self.browser.evaluate(f"location.hash = {json.dumps(fragment(*bad))}")
                self.browser.wait_for("document.body.dataset.calculations === '2'")
                self.check_speech(language, error)
                self.browser.evaluate(
                    "(() => { const s = document.getElementById('language');"
                    f" s.value = {json.dumps(other)};"
                    " s.dispatchEvent(new Event('change')); })()")
                self.check_speech(other, error)
                self.assert_quiet_and_offline()

    def test_a_refused_link_is_explained_in_the_pages_language(self):
        # language, the link's fields, the explanation
        cases = [
            ("en-US", "1;2", "The link to a calculation was not read: it holds 2 fields instead"
             " of 7. The fields are unchanged."),
            ("en-US", "1", "The link to a calculation was not read: it holds 1 field instead"
             " of 7. The fields are unchanged."),
            ("ru", "1;2", "Ссылка на расчет не прочитана: в ней 2 поля вместо 7."
             " Поля не изменены."),
        ]
        for language, texts, explanation in cases:
            with self.subTest(language=language, texts=texts):
                self.start_browser((f"--lang={language}", f"--accept-lang={language}"))
                self.open("s=bridge&t=" + texts)
                self.browser.wait_for("document.body.hasAttribute('data-link-refused')")
                self.assertEqual(self.shown()["error"], explanation)


REPORT_SHOWN = """(() => ({
  hidden: document.getElementById('report').hidden,
  title: document.getElementById('report-title').textContent,
  verdict: document.getElementById('report-verdict').textContent,
  headings: Array.from(document.querySelectorAll('#report-sections h3'), h => h.textContent),
  rows: Array.from(document.querySelectorAll('#report-sections tr'),
                   r => Array.from(r.cells, c => c.textContent)),
  holding: document.querySelectorAll('#report-sections tr.holds').length,
  schematicWidth: document.getElementById('report-schematic').naturalWidth,
  options: Array.from(document.querySelectorAll('#option-controls select'),
                      s => [s.id, s.value]),
  hash: location.hash,
}))()"""


class ReportInThePage(PageTest):
    browser_args = ("--lang=ru", "--accept-lang=ru")

    def companion_text(self, design, options):
        scheme, separator, texts, _ = design
        argv = [COMPANION, "report", "--no-simulation", "--language", "ru", "--separator",
                separator, "--scheme", scheme]
        argv += [f"--{name}={value}" for name, value in options.items()] + texts
        return subprocess.run(argv, capture_output=True, check=True, text=True,
                              env={"LC_ALL": "C", "PATH": os.environ["PATH"]}).stdout

    def test_the_link_shows_the_companions_parts_with_its_options(self):
        design = DESIGNS[0]
        options = {"frequency": "60", "installation": "fixed", "c1-tolerance": "5"}
        self.open(fragment(*design) + "".join(f"&{k}={v}" for k, v in options.items()))
        self.browser.wait_for("document.body.dataset.calculations === '1'")
        shown = self.browser.evaluate(REPORT_SHOWN)
        text = self.companion_text(design, options)
        self.assertFalse(shown["hidden"])
        self.assertEqual(shown["title"], text.splitlines()[0])
        self.assertIn(shown["verdict"], text)
        self.assertGreater(len(shown["headings"]), 8)
        self.assertGreater(shown["holding"], 0)
        self.assertGreater(shown["schematicWidth"], 0)
        # Every heading, figure and rule is the companion's, character for
        # character: both keep a number with its unit (a no-break space) and
        # write the minus sign.
        for heading in shown["headings"]:
            self.assertIn(heading, text)
        for row in shown["rows"]:
            for cell in row:
                self.assertIn(cell.split("\n")[0], text)
        self.assertIn(["option-installation", "fixed"], shown["options"])
        # The About box's text, the window's own, with the version.
        about = self.browser.evaluate(
            "[document.getElementById('about-version').textContent,"
            " document.getElementById('about-text').textContent]")
        self.assertRegex(about[0], r"^Зерваль \d+\.\d+\.\d+$")
        self.assertTrue(about[1].startswith("Программа \"Зерваль\" рассчитывает"), about[1])
        # An option changed on the page goes into the link and the report.
        self.browser.evaluate(
            "(() => { const s = document.getElementById('option-installation');"
            " s.value = 'plug-in'; s.dispatchEvent(new Event('change')); })()")
        shown = self.browser.evaluate(REPORT_SHOWN)
        self.assertNotIn("installation=", shown["hash"])
        self.assertIn("frequency=60", shown["hash"])
        plug_in = self.companion_text(design, {**options, "installation": "plug-in"})
        for row in shown["rows"]:
            self.assertIn(row[1], plug_in)
        self.assert_quiet_and_offline()


class EnglishBrowser(PageTest):
    browser_args = ("--accept-lang=en-US,en",)

    def test_the_separator_follows_the_language(self):
        self.open()
        self.assertEqual(self.shown()["separator"], ".")
        self.assert_quiet_and_offline()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PAGE, COMPANION = sys.argv[1], sys.argv[2]
    if not find_browser():
        sys.exit("browser_test: chromium is not installed (scripts/install-deps --ci)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
