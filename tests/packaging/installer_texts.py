#!/usr/bin/env python3
"""Prints the texts of a 64-bit NSIS installer (Unicode, its header compressed with LZMA), one a
line: its pages' texts in each of its languages, its branding, its licence if it has a licence
page. A reference to a variable or to another of its texts, as $(^NameDA), is printed as $(...);
the line breaks within a text as spaces."""
import lzma
import struct
import sys

SIGNATURE = b"\xef\xbe\xad\xdeNullsoftInst"
# In NSIS's Unicode strings a character below 4 starts a reference (to a text, a shell folder or a
# variable) and 4 makes the next one literal; each is followed by one character.
REFERENCES = (1, 2, 3)
LITERAL = 4


def header(installer):
    data = open(installer, "rb").read()
    start = data.find(SIGNATURE)
    if start < 0:
        sys.exit(f"{installer}: not an NSIS installer")
    length = struct.unpack_from("<I", data, start + 16)[0]
    block = struct.unpack_from("<I", data, start + 24)[0]
    if not block & 0x80000000:
        sys.exit(f"{installer}: its header is not compressed")
    packed = data[start + 28 : start + 28 + (block & 0x7FFFFFFF)]
    # NSIS's LZMA block is the coder's properties and the stream: an .lzma file of unknown size.
    alone = packed[:5] + b"\xff" * 8 + packed[5:]
    return lzma.LZMADecompressor(format=lzma.FORMAT_ALONE).decompress(alone, max_length=length)


# The header's string table: from the offset of its fourth block (the strings) to that of the
# fifth (the language tables). In a 64-bit installer each block is an offset of 8 bytes and a
# count of 4, after the header's flags.
def string_table(data):
    strings, languages = (struct.unpack_from("<Q", data, 4 + 12 * block)[0] for block in (3, 4))
    return data[strings:languages]


def texts(table):
    units = iter(struct.unpack(f"<{len(table) // 2}H", table[: len(table) // 2 * 2]))
    text = []
    for unit in units:
        if unit == 0:
            yield "".join(text)
            text = []
        elif unit in REFERENCES:
            next(units, None)
            text.append("$(...)")
        elif unit == LITERAL:
            text.append(chr(next(units, 0)))
        else:
            text.append(chr(unit))


for line in texts(string_table(header(sys.argv[1]))):
    print(" ".join(line.split()))
