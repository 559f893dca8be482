#!/usr/bin/env python3
"""The page's size against its budget: what a reader on a slow line loads.

    tests/web/page_size.py ZERVAL_HTML

At most 600 kB as it is and 220 kB gzipped at level 9, as a server sends it.
The budget is a count of bytes, not a time, so it is checked in CI.
"""
import gzip
import pathlib
import sys

RAW_BUDGET = 600_000
GZIPPED_BUDGET = 220_000


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: page_size.py ZERVAL_HTML")
    raw = pathlib.Path(sys.argv[1]).read_bytes()
    gzipped = len(gzip.compress(raw, 9, mtime=0))
    print(f"page size: {len(raw)} bytes (budget {RAW_BUDGET}), "
          f"{gzipped} gzipped (budget {GZIPPED_BUDGET})")
    over = [f"{name} {size} > {budget}"
            for name, size, budget in (("raw", len(raw), RAW_BUDGET),
                                       ("gzipped", gzipped, GZIPPED_BUDGET))
            if size > budget]
    if over:
        sys.exit("page size: over its budget: " + "; ".join(over))


if __name__ == "__main__":
    main()
