#!/usr/bin/env python3
"""Fills unfinished entries of a Qt Linguist file from other .ts files (same context and
source). Used after merging branches that each translated their own new texts:
    lupdate -no-obsolete -locations none src -ts translations/language_ru.ts
    python3 scripts/merge-translations.py translations/language_ru.ts other1.ts other2.ts
"""
import sys
import xml.etree.ElementTree as ET


def known(paths):
    table = {}
    for path in paths:
        for context in ET.parse(path).getroot().iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                tr = message.find("translation")
                if tr is None or tr.get("type") == "unfinished" or not (tr.text or "").strip():
                    continue
                table[(name, message.findtext("source"))] = tr.text
                table.setdefault((None, message.findtext("source")), tr.text)
    return table


def main():
    target, sources = sys.argv[1], sys.argv[2:]
    table = known(sources)
    tree = ET.parse(target)
    filled = missing = 0
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            tr = message.find("translation")
            if tr is None or tr.get("type") != "unfinished":
                continue
            source = message.findtext("source")
            text = table.get((name, source)) or table.get((None, source))
            if text:
                tr.text = text
                del tr.attrib["type"]
                filled += 1
            else:
                missing += 1
                print(f"untranslated: [{name}] {source}")
    with open(target, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
    print(f"filled {filled}, still unfinished {missing}")


if __name__ == "__main__":
    main()
