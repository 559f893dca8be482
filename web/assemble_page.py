#!/usr/bin/env python3
"""Writes the page as one HTML file: the template with its style, its script
(the module's loader and the page's behaviour), the module itself
gzip-compressed, and its pictures inside, and a Content-Security-Policy that
lets exactly that style and that script run and fetches nothing."""
import argparse
import ast
import base64
import gzip
import hashlib
import html
import pathlib
import re

# The report's isolation notice: the page shows the desktop's own words, read
# from the catalogue, so that the warning is written in one place.
HAZARD_MSGID_START = "DANGER: this circuit is not isolated from the mains."


def data_uri(path, media_type):
    return f"data:{media_type};base64,{base64.b64encode(path.read_bytes()).decode('ascii')}"


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def catalogue(path):
    """The translations of a .po file as {msgid: msgstr}: entries are apart
    by blank lines; fuzzy and untranslated ones are left out, as gettext
    leaves them out."""
    entries = {}
    for block in re.split(r"\n\s*\n", path.read_text(encoding="utf-8")):
        fields = {}
        field = None
        fuzzy = False
        for line in block.splitlines():
            line = line.strip()
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith(("msgid ", "msgstr ")):
                field, _, literal = line.partition(" ")
                fields[field] = ast.literal_eval(literal)
            elif line.startswith('"') and field:
                fields[field] += ast.literal_eval(line)
        if not fuzzy and fields.get("msgid") and fields.get("msgstr"):
            entries[fields["msgid"]] = fields["msgstr"]
    return entries


def translation_starting(entries, start):
    found = [msgstr for msgid, msgstr in entries.items() if msgid.startswith(start)]
    if len(found) != 1:
        raise SystemExit(f"assemble_page: the catalogue has {len(found)} translations of «{start}»")
    return found[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page-dir", type=pathlib.Path, required=True)
    parser.add_argument("--pictures-dir", type=pathlib.Path, required=True)
    parser.add_argument("--scheme-pictures-dir", type=pathlib.Path, required=True)
    parser.add_argument("--module", type=pathlib.Path, required=True)
    parser.add_argument("--wasm", type=pathlib.Path, required=True)
    parser.add_argument("--catalogue", type=pathlib.Path, required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    args = parser.parse_args()

    style = (args.page_dir / "style.css").read_text(encoding="utf-8")
    script = (args.module.read_text(encoding="utf-8") + "\n" +
              (args.page_dir / "page.js").read_text(encoding="utf-8"))
    # A script element ends at the first "</script"; neither part may hold it.
    if "</script" in script.lower() or "</style" in style.lower():
        raise SystemExit("assemble_page: the script or the style would end its element early")
    # Only this script and this style run. 'wasm-unsafe-eval' lets the script
    # compile the module the page carries. No eval, no other script, no
    # network, no form.
    policy = ("default-src 'none'; "
              f"script-src {source_hash(script)} 'wasm-unsafe-eval'; "
              f"style-src {source_hash(style)}; img-src data:; "
              "base-uri 'none'; form-action 'none'")
    # The module as gzip inflates it in the browser (DecompressionStream):
    # base64 of the compressed bytes is about half the size of base64 of the
    # module. No time stamp, so that a build gives the same bytes each time.
    module = base64.b64encode(gzip.compress(args.wasm.read_bytes(), 9, mtime=0)).decode("ascii")
    replacements = {
        "@POLICY@": policy,
        "@ICON@": data_uri(args.pictures_dir / "zerval.png", "image/png"),
        "@BRIDGE@": data_uri(args.scheme_pictures_dir / "bridge.svg", "image/svg+xml"),
        "@HALFWAVE@": data_uri(args.scheme_pictures_dir / "halfwave.svg", "image/svg+xml"),
        "@STYLE@": style,
        "@SCRIPT@": script,
        "@MODULE@": module,
        "@HAZARD@": html.escape(translation_starting(catalogue(args.catalogue),
                                                     HAZARD_MSGID_START)),
        # The notice's own words are the English.
        "@HAZARD_EN@": html.escape(next(msgid for msgid in catalogue(args.catalogue)
                                        if msgid.startswith(HAZARD_MSGID_START))),
    }
    page = (args.page_dir / "zerval.html").read_text(encoding="utf-8")
    for placeholder in replacements:
        if page.count(placeholder) != 1:
            raise SystemExit(f"assemble_page: {placeholder} must occur once in the template")
    # One pass, so that no inserted text is searched for placeholders again.
    pattern = re.compile("|".join(re.escape(p) for p in replacements))
    page = pattern.sub(lambda match: replacements[match.group(0)], page)
    args.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
