#!/usr/bin/env python3
"""Writes COUNT calculation requests for zerval-calc --jsonl, one per line,
the same ones for the same SEED: whole designs with the given separator, and
field texts drawn to reach every path of the number rules and the
calculation (every error class, overflow, values beyond double, subnormals,
texts that must be quoted and escaped in the answer).

    generate_requests.py COUNT SEED SEPARATOR
"""
import json
import random
import sys

SPECIAL = ["", " ", "0", "-0", "+0", "00", "1", "-1", "5,", ",5", ".5", "5.", ",", ".", "-,",
           "-.", "+", "-", "E", "e5", "1E", "1e", "2,5e", "2.5E+", "1E0003", "1E-0", "1E+4932",
           "1E4933", "1E5000", "-1E4932", "1E-4950", "1E-4951", "3,6E-4951", "1E-4999",
           "1E-5000", "1E308", "1E309", "-1E309", "2E-308", "4,9E-324", "1E-330", "INF", "-INF",
           "NAN", "nan", "abc", "12abc", "1 2", " 12 ", "\t12", "12\t", "1,5E-3", "1.5e-3",
           "0x10", "１２", "٫5", "12В", "ноль", "'", "\"", "\\", "a\"b\\c", "\n", "\r\n5",
           "\u0000", "5\u0000", "\u007f", "\u2028", "<b>1</b>", "1,2,3", "1.2.3", "--5", "+-5",
           "1E--5", "99999999999999999999", "18446744073709551615", "18446744073709551616",
           "0,00000000000000000000000000001", "0" * 300 + "1", "1" + "0" * 400,
           "9" * 64 + ",9" + "9" * 64, "1E500", "1E-500"]

# The ranges of a usual design: volts, milliamperes, volts, ...
DESIGN = [(1, 48), (1, 500), (0, 200), (200, 264), (170, 230), (1, 30), (0.01, 5)]


def plain(value, separator, decimals):
    return f"{value:.{decimals}f}".replace(".", separator)


def random_number(rng, separator):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.choice([1, 2, 3, 8, 17, 19,
                                                                           20, 21, 40, 90])))
    if rng.random() < 0.6:
        cut = rng.randrange(len(digits) + 1)
        digits = digits[:cut] + separator + digits[cut:]
    text = rng.choice(["", "", "", "-", "+"]) + digits
    if rng.random() < 0.4:
        exponent = rng.choice([rng.randint(-20, 20), rng.randint(-400, 400),
                               rng.randint(-5100, 5100), rng.randint(4900, 4960),
                               rng.randint(-4970, -4900)])
        text += rng.choice("Ee") + (rng.choice(["", "+"]) if exponent >= 0 else "") + str(exponent)
    if rng.random() < 0.1:
        text = " " * rng.randint(1, 3) + text + " " * rng.randint(0, 3)
    return text


def design_texts(rng, separator):
    texts = [plain(rng.uniform(low, high), separator, rng.choice([0, 0, 1, 2, 3, 6, 17]))
             for low, high in DESIGN]
    # Now and then one field is out of the usual: zero, huge, tiny or not a
    # number, so that errors appear inside otherwise sound designs.
    if rng.random() < 0.3:
        texts[rng.randrange(7)] = rng.choice(SPECIAL + [random_number(rng, separator)])
    return texts


# Designs that end in each error class, first in every run.
FIXED = [["0", "0", "0", "240", "200", "5", "0"],  # C2 is 0 / 0
         ["12", "100", "20", "250", "200", "5", "0"],  # C2 divides by zero
         ["1E4000", "1E4000", "20", "250", "200", "5", "1"],  # C1 beyond double
         ["abc", "0", "0", "240", "200", "5", "0"]]


def main():
    count, seed, separator = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    for texts in FIXED[:count]:
        sys.stdout.write(json.dumps({"scheme": "bridge", "texts": texts}) + "\n")
    count -= min(count, len(FIXED))
    special = [text.replace(",", separator) if rng.random() < 0.5 else text for text in SPECIAL]
    out = sys.stdout
    for _ in range(count):
        kind = rng.random()
        if kind < 0.55:
            texts = design_texts(rng, separator)
        elif kind < 0.85:
            texts = [random_number(rng, separator) for _ in range(7)]
        else:
            texts = [rng.choice(special) if rng.random() < 0.5 else random_number(rng, separator)
                     for _ in range(7)]
        scheme = rng.choice(["bridge", "halfwave"])
        out.write(json.dumps({"scheme": scheme, "texts": texts}, ensure_ascii=rng.random() < 0.5,
                             separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
