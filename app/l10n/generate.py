#!/usr/bin/env python3
"""Checks the message catalogues and generates AppLocalizations from them.

Usage: generate.py CATALOGUE_FOLDER OUTPUT_FOLDER

The catalogues' format is described in messages/README.md.
"""

import re
import sys
from dataclasses import dataclass
from itertools import accumulate
from pathlib import Path

TEMPLATE_LANGUAGE = "en"
ONE_FORM = ".one"
# Placeholders that the program fills in by itself: each is a function of MessageTable.
CONFIGURED_VALUES = ["agentsMdAddress"]
# The largest offset that the generated quint16 tables hold.
OFFSET_LIMIT = 0xFFFF

ENTRY = re.compile(r"(?P<key>[a-z]\w*(?:\.one)?)(?:\((?P<arguments>.*?)\))?\s*=(?P<text>.*)", re.ASCII)
ARGUMENT = re.compile(r"\s*(?P<name>[a-z]\w*)(?P<integer>: integer)?\s*", re.ASCII)
PLACEHOLDER = re.compile(r"\{(\w+)\}")
# Control characters are kept for the argument marks of the generated texts.
FORBIDDEN = re.compile(r"[{}\x00-\x1f]")


class CatalogueError(Exception):
    """What is wrong with the catalogues, one problem on each line."""


@dataclass
class Argument:
    name: str
    is_integer: bool

    def declaration(self):
        return f"qint64 {self.name}" if self.is_integer else f"const QString& {self.name}"

    def as_text(self):
        return f"QString::number({self.name})" if self.is_integer else self.name


@dataclass
class Entry:
    place: str
    text: str
    arguments: list

    def placeholders(self):
        return set(PLACEHOLDER.findall(self.text))

    def values(self):
        """The expression for each placeholder of a template entry, in the order of their marks."""
        values = {argument.name: argument.as_text() for argument in self.arguments}
        values.update((name, f"{name}()") for name in CONFIGURED_VALUES if name in self.placeholders())
        return values


# Reading


def parse_arguments(text, place):
    matches = [ARGUMENT.fullmatch(piece) for piece in text.split(",")] if text else []
    if not all(matches):
        raise CatalogueError(f"{place}: an argument is written 'name' or 'name: integer'")
    return [Argument(match["name"], bool(match["integer"])) for match in matches]


def read_catalogue(path):
    entries = {}
    for number, line in enumerate(path.read_text(encoding="utf-8-sig").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        place = f"{path}:{number}"
        match = ENTRY.fullmatch(line)
        if not match:
            raise CatalogueError(f"{place}: expected 'name = text'")
        if match["key"] in entries:
            raise CatalogueError(f"{place}: {match['key']} is given twice")
        entries[match["key"]] = Entry(place, match["text"].strip(), parse_arguments(match["arguments"], place))
    return entries


# Checking


def braced(names):
    return " ".join(f"{{{name}}}" for name in sorted(names)) or "no placeholder"


def entry_problem(key, entry, template):
    name = key.removesuffix(ONE_FORM)
    if key not in template or name not in template:
        return "is not a message of the template"
    declared = template[name]
    if entry.arguments and entry is not declared:
        return "declares arguments, which only the template's message does"
    if key != name and sum(argument.is_integer for argument in declared.arguments) != 1:
        return "needs a message with exactly one integer argument"
    if FORBIDDEN.search(PLACEHOLDER.sub("", entry.text)):
        return "holds a stray brace or a control character"
    expected = set(declared.values())
    if key != name:
        expected -= {argument.name for argument in declared.arguments if argument.is_integer}
    if entry.placeholders() != expected:
        return f"must use {braced(expected)} but uses {braced(entry.placeholders())}"
    return None


def catalogue_problems(path, entries, template):
    for key in template:
        if key not in entries and not key.endswith(ONE_FORM):
            yield f"{path}: {key} is missing"
    for key, entry in entries.items():
        if problem := entry_problem(key, entry, template):
            yield f"{entry.place}: {key} {problem}"


def read_catalogues(folder):
    paths = sorted(folder.glob("*.txt"))
    catalogues = {path.stem: read_catalogue(path) for path in paths}
    template = catalogues[TEMPLATE_LANGUAGE]
    problems = [problem for path in paths for problem in catalogue_problems(path, catalogues[path.stem], template)]
    if problems:
        raise CatalogueError("\n".join(problems))
    return catalogues


# Writing

HEADER = """\
// Generated from app/l10n/messages/. Do not edit.
#pragma once

#include "app/l10n/message_table.h"

namespace tovrin {{

class AppLocalizations : public MessageTable {{
public:
{members}

protected:
    using MessageTable::MessageTable;
}};

{classes}
const AppLocalizations& lookupAppLocalizations(AppLanguage language);

}} // namespace tovrin
"""

LANGUAGE_CLASS = """\
class {name} final : public AppLocalizations {{
public:
    {name}();
}};
"""

SOURCE = """\
// Generated from app/l10n/messages/. Do not edit.
#include "app/l10n/app_localizations.h"

namespace tovrin {{

{members}

{tables}
const AppLocalizations& lookupAppLocalizations(AppLanguage language) {{
    switch (language) {{
{cases}    }}
    Q_UNREACHABLE();
}}

}} // namespace tovrin
"""

LANGUAGE_TABLE = """\
static constexpr char16_t {code}Texts[] =
{texts};
static constexpr quint16 {code}Offsets[] = {{{offsets}}};
{name}::{name}() : AppLocalizations(AppLanguage::{code}, {code}Texts, {code}Offsets) {{}}
"""

LANGUAGE_CASE = """\
    case AppLanguage::{code}: {{
        static const {name} texts;
        return texts;
    }}
"""


def class_name(code):
    return f"AppLocalizations{code.capitalize()}"


def messages(template):
    return [(key, entry) for key, entry in template.items() if not key.endswith(ONE_FORM)]


def signature(name, entry):
    return f"{name}({', '.join(argument.declaration() for argument in entry.arguments)}) const"


def member_definition(name, entry, slots):
    slot = slots[name]
    if name + ONE_FORM in slots:
        count = next(argument.name for argument in entry.arguments if argument.is_integer)
        slot = f"{count} == 1 ? {slots[name + ONE_FORM]} : {slot}"
    values = ", ".join(entry.values().values())
    body = f"textAt({slot}, {{{values}}})" if values else f"textAt({slot})"
    return f"QString AppLocalizations::{signature(name, entry)} {{ return {body}; }}"


def marked_text(key, entries, template):
    """The text with the n-th argument as the character U+000n. A missing one-form is the other-form."""
    name = key.removesuffix(ONE_FORM)
    order = list(template[name].values())
    return PLACEHOLDER.sub(lambda match: chr(order.index(match[1]) + 1), entries.get(key, entries[name]).text)


def literal(text):
    return 'u"' + re.sub(r'[\x00-\x1f"\\?]', lambda match: f"\\{ord(match[0]):03o}", text) + '"'


def language_table(code, entries, template):
    texts = [marked_text(key, entries, template) for key in template]
    offsets = list(accumulate((len(text.encode("utf-16-le")) // 2 for text in texts), initial=0))
    if offsets[-1] > OFFSET_LIMIT:
        raise CatalogueError(f"{code}.txt: its texts outgrow the {OFFSET_LIMIT} UTF-16 units that quint16 offsets reach")
    return LANGUAGE_TABLE.format(
        code=code,
        name=class_name(code),
        texts="\n".join(f"    {literal(text)}" for text in texts),
        offsets=", ".join(map(str, offsets)),
    )


def header(catalogues):
    template = catalogues[TEMPLATE_LANGUAGE]
    return HEADER.format(
        members="\n".join(f"    QString {signature(name, entry)};" for name, entry in messages(template)),
        classes="\n".join(LANGUAGE_CLASS.format(name=class_name(code)) for code in catalogues),
    )


def source(catalogues):
    template = catalogues[TEMPLATE_LANGUAGE]
    slots = {key: slot for slot, key in enumerate(template)}
    return SOURCE.format(
        members="\n".join(member_definition(name, entry, slots) for name, entry in messages(template)),
        tables="\n".join(language_table(code, entries, template) for code, entries in catalogues.items()),
        cases="".join(LANGUAGE_CASE.format(code=code, name=class_name(code)) for code in catalogues),
    )


def write_if_changed(path, text):
    """A reworded message leaves the header untouched, so that its users are not compiled again."""
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    folder, output = map(Path, arguments)
    try:
        catalogues = read_catalogues(folder)
        generated = {"app_localizations.h": header(catalogues), "app_localizations.cpp": source(catalogues)}
    except CatalogueError as error:
        sys.exit(str(error))
    output.mkdir(parents=True, exist_ok=True)
    for name, text in generated.items():
        write_if_changed(output / name, text)


if __name__ == "__main__":
    main(sys.argv[1:])
