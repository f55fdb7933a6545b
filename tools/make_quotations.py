#!/usr/bin/env python3
"""Writes the shipped quotation files and their keyword index from content/revelações.txt.

    python3 tools/make_quotations.py

Reads the blocks of content/revelações.txt (UTF-8; see content/README.md) and writes, in order:
  assets/Ajuda/cit_0001.txt, cit_0002.txt, ...  Windows-1252 text with CR LF line ends
  content/tblRevelação.tsv                     the keyword index, one row per quotation

Run it after editing the quotations and commit what it wrote. Quotation files beyond the last
block are removed, so the folder always holds exactly the quotations of the source.
"""
import pathlib
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "content" / "revelações.txt"
FOLDER = ROOT / "assets" / "Ajuda"
INDEX = ROOT / "content" / "tblRevelação.tsv"
WIDTH = 72  # the pane rewraps paragraphs at 110 characters; the file stays easy to read


def blocks(text):
    block = []
    for line in text.splitlines():
        if line.strip() == "----":
            yield block
            block = []
        else:
            block.append(line.rstrip())
    if any(block):
        yield block


def parse(block, number):
    fields, paragraphs = {}, []
    for line in block:
        if not line:
            continue
        key, sep, value = line.partition(": ")
        if sep and key in ("Palavras-chave", "Referência") and key not in fields:
            fields[key] = value.strip()
        else:
            paragraphs.append(line.strip())
    missing = [k for k in ("Palavras-chave", "Referência") if not fields.get(k)]
    if missing or not paragraphs:
        sys.exit(f"quotation {number}: missing {', '.join(missing) or 'text'}")
    keywords = [k.strip() for k in fields["Palavras-chave"].split(",")]
    if any(not k or k != k.lower() for k in keywords):
        sys.exit(f"quotation {number}: keywords must be non-empty and in lower case")
    return ", ".join(keywords), fields["Referência"], paragraphs


def quotation_lines(paragraphs, reference):
    lines = []
    for paragraph in paragraphs:
        lines += textwrap.wrap(paragraph, WIDTH, break_long_words=False, break_on_hyphens=False)
        lines.append("")
    lines.append(f"Reflexão inspirada em {reference}")
    return lines


def main():
    rows = []
    written = set()
    for number, block in enumerate(blocks(SOURCE.read_text(encoding="utf-8")), start=1):
        keywords, reference, paragraphs = parse(block, number)
        lines = quotation_lines(paragraphs, reference)
        name = f"cit_{number:04d}.txt"
        data = "".join(line + "\r\n" for line in lines).encode("cp1252")
        target = FOLDER / name
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
        written.add(name)
        rows.append(f"{keywords}\t{number}\t{len(lines)}")
    for stale in FOLDER.glob("cit_*.txt"):
        if stale.name not in written:
            stale.unlink()
    INDEX.write_text(
        "Palavra_Chave\tCódigo_Revelação_de_Deus\tQuantidade_Linhas\n" + "\n".join(rows) + "\n",
        encoding="utf-8",
        newline="\n",
    )
    print(f"{len(rows)} quotations written")


if __name__ == "__main__":
    main()
