#!/usr/bin/env python3
"""Generates the schema catalogue's record structs, descriptors and per-table routines.

Reads tables.txt and writes, into the output folder:
  schema/SchemaRecords.h   one record struct per table and the typed routine declarations
  SchemaRoutines.cpp       the ten routines of every table as straight-line code, the field and
                           index lists, the descriptors and the catalogue array

Any inconsistency in tables.txt (a layout that the fields do not spell, a wrong field or group
count, an unknown type or width, a level naming an unknown field) stops the build with a message
naming the table and the line.
"""

import argparse
import os
import sys

KEY_FIELDS = [("id", "u", 4, 0), ("rev", "u", 4, 0)]
HISTORY_FIELDS = [("history_id", "u", 4, 0), ("history_event", "u", 4, 0),
                  ("history_moment", "t", 0, 0), ("history_action", "a", 0, 0)]

ALLOWED_WIDTHS = {"u": {1, 2, 4}, "i": {1}}


class SchemaError(Exception):
    pass


class Field:
    def __init__(self, name, kind, p1, p2):
        self.name = name
        self.kind = kind
        self.p1 = p1
        self.p2 = p2

    @property
    def layout(self):
        return {"u": {1: "1", 2: "2", 4: "4"}.get(self.p1), "i": "1", "a": "1", "c": "c", "w": "c",
                "o": "o", "t": "t", "d": "%", "s": "%"}[self.kind]

    @property
    def width(self):
        """Width of the field in the record, in bytes."""
        k = self.kind
        if k in "ui":
            return self.p1
        if k == "a":
            return 1
        if k in "cw":
            return self.p1 + 1
        if k == "o":
            return 2 * (self.p1 + 1)
        if k == "t":
            return 8
        return (self.p1 + 1) // 2

    @property
    def units(self):
        """Size passed to the fixed-text helpers: bytes for c and w, code units for o."""
        return self.p1 + 1

    @property
    def bcd_format(self):
        return (self.p1 << 16) | (0x8000 if self.kind == "s" else 0) | self.p2

    def cpp_decl(self):
        k = self.kind
        if k == "u":
            return "std::uint%d_t %s" % (8 * self.p1, self.name)
        if k == "i":
            return "std::int8_t %s" % self.name
        if k == "a":
            return "char %s" % self.name
        if k in "cw":
            return "char %s[%d]" % (self.name, self.p1 + 1)
        if k == "o":
            return "char16_t %s[%d]" % (self.name, self.p1 + 1)
        if k == "t":
            return "Moment %s" % self.name
        return "std::uint8_t %s[%d]" % (self.name, self.width)


class Table:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.fields = []
        self.levels = {}
        self.expected_layout = None
        self.field_count = None
        self.group_count = None
        self.base = None

    @property
    def layout(self):
        return "".join(f.layout for f in self.fields)

    @property
    def groups(self):
        non_key = self.fields[2:]
        return [non_key[i:i + 8] for i in range(0, len(non_key), 8)]

    @property
    def record(self):
        return self.name + "Record"


def parse_length(kind, text, where):
    if kind in "at":
        if text != "-":
            raise SchemaError("%s: type %s takes no length, found %r" % (where, kind, text))
        return 0, 0
    if kind in "ds":
        parts = text.split(".")
        if len(parts) != 2 or not all(p.isdigit() for p in parts):
            raise SchemaError("%s: type %s needs digits.decimals, found %r" % (where, kind, text))
        digits, decimals = int(parts[0]), int(parts[1])
        if digits < 1 or decimals > digits:
            raise SchemaError("%s: bad packed-decimal format %r" % (where, text))
        return digits, decimals
    if not text.isdigit():
        raise SchemaError("%s: type %s needs a number, found %r" % (where, kind, text))
    value = int(text)
    if kind in ALLOWED_WIDTHS and value not in ALLOWED_WIDTHS[kind]:
        raise SchemaError("%s: width %d is not allowed for type %s" % (where, value, kind))
    if kind in "cwo" and value < 1:
        raise SchemaError("%s: a text needs at least one character" % where)
    return value, 0


def parse_header(words, where, history):
    # table NAME fields N groups G  /  history NAME of BASE fields N groups G
    expected = ["history", None, "of", None, "fields", None, "groups", None] if history else \
               ["table", None, "fields", None, "groups", None]
    if len(words) != len(expected) or any(e is not None and w != e for w, e in zip(words, expected)):
        raise SchemaError("%s: malformed header %r" % (where, " ".join(words)))
    try:
        return words[1], (words[3] if history else None), int(words[-3]), int(words[-1])
    except ValueError:
        raise SchemaError("%s: field and group counts must be numbers" % where)


def read_tables(path):
    tables = []
    by_name = {}
    current = None
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            where = "%s:%d" % (os.path.basename(path), number)
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if current is None:
                if words[0] not in ("table", "history"):
                    raise SchemaError("%s: expected 'table' or 'history', found %r" % (where, words[0]))
                history = words[0] == "history"
                name, base, count, groups = parse_header(words, where, history)
                if name in by_name:
                    raise SchemaError("%s: table %s is declared twice" % (where, name))
                current = Table(name, where)
                current.field_count, current.group_count = count, groups
                if history:
                    if base not in by_name or by_name[base].base is not None:
                        raise SchemaError("%s: %s must follow its base table %s" % (where, name, base))
                    if tables[-1].name != base:
                        raise SchemaError("%s: %s must come right after %s" % (where, name, base))
                    if name != base + "_hist":
                        raise SchemaError("%s: a history table is named after its base plus _hist" % where)
                    parent = by_name[base]
                    current.base = parent
                    current.fields = list(parent.fields) + [Field(*f) for f in HISTORY_FIELDS]
                    current.levels = dict(parent.levels)
                continue
            if words[0] == "end":
                finish_table(current)
                tables.append(current)
                by_name[current.name] = current
                current = None
                continue
            if words[0] == "layout":
                if len(words) != 2:
                    raise SchemaError("%s: layout takes one word" % where)
                current.expected_layout = words[1]
                continue
            if words[0] == "level":
                if current.base is not None:
                    raise SchemaError("%s: a history table takes its base table's levels" % where)
                if len(words) < 3 or not words[1].isdigit() or not 1 <= int(words[1]) <= 8:
                    raise SchemaError("%s: level needs a number 1..8 and at least one field" % where)
                level = int(words[1])
                if level in current.levels:
                    raise SchemaError("%s: level %d given twice" % (where, level))
                current.levels[level] = (words[2:], where)
                continue
            if current.base is not None:
                raise SchemaError("%s: a history table lists no fields of its own" % where)
            if len(words) != 3 or len(words[1]) != 1 or words[1] not in "uiacwotds":
                raise SchemaError("%s: expected 'FIELD TYPE LENGTH', found %r" % (where, line))
            p1, p2 = parse_length(words[1], words[2], where)
            current.fields.append(Field(words[0], words[1], p1, p2))
    if current is not None:
        raise SchemaError("%s: table %s has no 'end'" % (path, current.name))
    return tables


def finish_table(t):
    where = "%s (table %s)" % (t.line, t.name)
    keys = [(f.name, f.kind, f.p1) for f in t.fields[:2]]
    if keys != [(k[0], k[1], k[2]) for k in KEY_FIELDS]:
        raise SchemaError("%s: the first two fields must be id u 4 and rev u 4" % where)
    names = set()
    for f in t.fields:
        if not f.name.isidentifier():
            raise SchemaError("%s: field name %r is not an identifier" % (where, f.name))
        if f.name.lower() in names:
            raise SchemaError("%s: field %s is listed twice (names are matched without case)" % (where, f.name))
        names.add(f.name.lower())
    if t.expected_layout is None:
        raise SchemaError("%s: no layout given" % where)
    if t.layout != t.expected_layout:
        raise SchemaError("%s: the fields spell the layout %s, but the table is known by %s"
                          % (where, t.layout, t.expected_layout))
    if len(t.fields) != t.field_count:
        raise SchemaError("%s: %d fields, expected %d" % (where, len(t.fields), t.field_count))
    if len(t.groups) != t.group_count:
        raise SchemaError("%s: %d delta groups, expected %d" % (where, len(t.groups), t.group_count))
    by_name = {f.name: f for f in t.fields}
    resolved = {}
    for level, (fields, lwhere) in sorted(t.levels.items()):
        out = []
        for name in fields:
            if isinstance(name, Field):
                out.append(name)
                continue
            if name not in by_name:
                raise SchemaError("%s: level %d names unknown field %s" % (lwhere, level, name))
            if name in ("id", "rev"):
                raise SchemaError("%s: level %d may not clear the key field %s" % (lwhere, level, name))
            if by_name[name] in out:
                raise SchemaError("%s: level %d names %s twice" % (lwhere, level, name))
            out.append(by_name[name])
        resolved[level] = (out, lwhere)
    t.levels = resolved


# ---------------------------------------------------------------------------------------------
# Code emission

def hex32(v):
    return "0x%08Xu" % v


def emit_header(tables):
    o = []
    o.append("// Generated by schema/generate_schema.py from schema/tables.txt. Do not edit.")
    o.append("#pragma once")
    o.append("")
    o.append('#include "link/Moment.h"')
    o.append('#include "link/MsgRecord.h"')
    o.append('#include "link/ResultCodes.h"')
    o.append('#include "schema/SchemaCatalogue.h"')
    o.append("")
    o.append("#include <cstdint>")
    o.append("")
    o.append("namespace schema {")
    o.append("")
    o.append("inline constexpr int kSchemaTableCount = %d;" % len(tables))
    o.append("")
    for t in tables:
        o.append("// Table %s: %d fields, %d delta groups, layout \"%s\"." % (
            t.name, len(t.fields), len(t.groups), t.layout))
        o.append("struct %s {" % t.record)
        for f in t.fields:
            o.append("  %s;" % f.cpp_decl())
        o.append("};")
        o.append("")
    o.append("// Each table's descriptor, as the catalogue references it.")
    for t in tables:
        o.append("extern const TableDescriptor k%sDescriptor;" % t.name)
    o.append("")
    o.append("// From a record struct to its table.")
    o.append("template <typename Record> struct RecordTraits;")
    for i, t in enumerate(tables):
        o.append("template <> struct RecordTraits<%s> {" % t.record)
        o.append("  static constexpr const char* kName = \"%s\";" % t.name)
        o.append("  static constexpr int kIndex = %d;" % i)
        o.append("  static constexpr int kFieldCount = %d;" % len(t.fields))
        o.append("  static constexpr int kGroupCount = %d;" % len(t.groups))
        o.append("  static const TableDescriptor& Descriptor() { return k%sDescriptor; }" % t.name)
        o.append("};")
    o.append("")
    o.append("// The ten routines of each table, typed; the descriptors reach the same code.")
    for t in tables:
        r = t.record
        o.append("ResultCode ParseRecord(%s& record, MsgRecord& message);" % r)
        o.append("ResultCode ComposeRecord(MsgRecord& message, const %s& record);" % r)
        o.append("std::uint32_t HashRecord(const %s& record);" % r)
        o.append("int EqualRecords(const %s& a, const %s& b);" % (r, r))
        o.append("void ZeroRecord(%s& record);" % r)
        o.append("ResultCode ValidateRecord(%s& record);" % r)
        o.append("int IsRecordEmpty(const %s& record);" % r)
        o.append("ResultCode ParseRecordDelta(%s& record, const %s& second, MsgRecord& message);" % (r, r))
        o.append("ResultCode ComposeRecordDelta(MsgRecord& message, const %s& record, const %s& previous);"
                 % (r, r))
        o.append("void InitRecord(%s& record, int level);" % r)
        o.append("")
    o.append("} // namespace schema")
    o.append("")
    return "\n".join(o)


def field_ref(rec, f):
    return "%s.%s" % (rec, f.name)


def emit_clear(o, indent, rec, f):
    x = field_ref(rec, f)
    k = f.kind
    if k in "ui":
        o.append("%s%s = 0;" % (indent, x))
    elif k == "a":
        o.append("%s%s = ' ';" % (indent, x))
    elif k in "cwod":
        o.append("%sstd::memset(%s, 0, sizeof %s);" % (indent, x, x))
    elif k == "t":
        o.append("%sClearMoment(%s);" % (indent, x))
    elif k == "s":
        o.append("%sSetBcdZero(%s, %s);" % (indent, x, hex32(f.bcd_format)))


def check_expr(rec, f):
    """An expression that is true when the field fails its check, or None for unchecked fields."""
    x = field_ref(rec, f)
    k = f.kind
    if k in "ui":
        return None
    if k == "a":
        return "!IsPrintableChar(static_cast<unsigned char>(%s))" % x
    if k == "c":
        return "ValidateFixedAscii(%s, %d) != kResultOk" % (x, f.units)
    if k == "w":
        return "ValidateFixedText(%s, %d) != kResultOk" % (x, f.units)
    if k == "o":
        return "ValidateFixedTextW(%s, %d) != kResultOk" % (x, f.units)
    if k == "t":
        return "ValidateMoment(%s) != kResultOk" % x
    return "ValidateBcd(%s, %s) != kResultOk" % (x, hex32(f.bcd_format))


def differs_expr(a, b, f):
    k = f.kind
    x, y = field_ref(a, f), field_ref(b, f)
    if k in "uia":
        return "%s != %s" % (x, y)
    if k in "cw":
        return "!EqualFixedText(%s, %s, %d)" % (x, y, f.units)
    if k == "o":
        return "CompareFixedTextW(%s, %s, %d) != 0" % (x, y, f.units)
    if k == "t":
        return "CompareMoments(%s, %s) != 0" % (x, y)
    return "std::memcmp(%s, %s, %d) != 0" % (x, y, f.width)


def empty_expr(rec, f):
    x = field_ref(rec, f)
    k = f.kind
    if k in "ui":
        return "%s == 0" % x
    if k == "a":
        return "%s == ' '" % x
    if k in "cwo":
        return "%s[0] == 0" % x
    if k == "t":
        return "IsMomentNull(%s)" % x
    return "IsBcdZero(%s, %s)" % (x, hex32(f.bcd_format))


def emit_hash_step(o, f):
    x = field_ref("r", f)
    k = f.kind
    if k == "u":
        o.append("  h = RotateHash(h) ^ static_cast<std::uint32_t>(%s);" % x)
    elif k == "i":
        o.append("  h = RotateHash(h) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(%s));" % x)
    elif k == "a":
        o.append("  h = RotateHash(h) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>("
                 "static_cast<signed char>(%s)));" % x)
    elif k == "t":
        o.append("  HashMoment(h, %s);" % x)
    else:
        o.append("  HashBytes(h, %s, %d);" % (x, f.width))


def parse_target(f, var):
    """The parse argument(s) of one field: where ParseMsgRecord stores it."""
    k = f.kind
    x = field_ref("r", f)
    if k == "u":
        return "&%s" % x
    if k == "i":
        return "reinterpret_cast<std::uint8_t*>(&%s)" % x
    if k == "a":
        return "reinterpret_cast<std::uint8_t*>(&%s)" % x
    if k == "t":
        return "&%s" % x
    if k in "cwo":
        return "&%s" % var
    return "&%s, %du" % (var, f.width)


def compose_args(f, rec):
    k = f.kind
    x = field_ref(rec, f)
    if k == "u":
        return "static_cast<std::uint32_t>(%s)" % x if f.p1 == 4 else "static_cast<int>(%s)" % x
    if k in "ia":
        return "static_cast<int>(static_cast<unsigned char>(%s))" % x
    if k in "cwo":
        return x
    if k == "t":
        return "&%s" % x
    return "%s, %du" % (x, f.width)


def temp_decl(f, var):
    if f.kind in "cw":
        return "const char* %s = nullptr;" % var
    if f.kind == "o":
        return "const char16_t* %s = nullptr;" % var
    if f.kind in "ds":
        return "const std::uint8_t* %s = nullptr;" % var
    return None


def emit_copy(o, indent, f, var):
    x = field_ref("r", f)
    if f.kind in "cw":
        o.append("%sCopyFixedText(%s, %s, %d);" % (indent, x, var, f.units))
    elif f.kind == "o":
        o.append("%sCopyBodyTextW(%s, %s, %d);" % (indent, x, var, f.units))
    elif f.kind in "ds":
        o.append("%sstd::memcpy(%s, %s, %d);" % (indent, x, var, f.width))


def emit_unterminated_guard(o, indent, rec, f, number):
    """Texts are composed by their terminator; one without a terminator in its field is refused
    rather than read past the field."""
    x = field_ref(rec, f)
    if f.kind in "cw":
        o.append("%sif (!HasTerminator(%s, %d)) return FieldResult(%d);" % (indent, x, f.units, number))
    elif f.kind == "o":
        o.append("%sif (!HasTerminatorW(%s, %d)) return FieldResult(%d);" % (indent, x, f.units, number))


def emit_routines(o, t):
    R = t.record
    n = t.name
    fields = t.fields
    o.append("// ---- %s" % n)
    o.append("")

    # ValidateRecord first: ParseRecord ends with it.
    o.append("ResultCode ValidateRecord(%s& r) {" % R)
    for i, f in enumerate(fields):
        e = check_expr("r", f)
        if e:
            o.append("  if (%s) return FieldResult(%d);" % (e, i))
    o.append("  return kResultOk;")
    o.append("}")
    o.append("")

    # ParseRecord
    o.append("ResultCode ParseRecord(%s& r, MsgRecord& m) {" % R)
    temps = {}
    for i, f in enumerate(fields):
        d = temp_decl(f, "p%d" % i)
        if d:
            temps[i] = "p%d" % i
            o.append("  " + d)
    args = ", ".join(parse_target(f, temps.get(i)) for i, f in enumerate(fields))
    o.append("  const ResultCode rc = ParseMsgRecord(m, \"%s\", %s);" % (t.layout, args))
    o.append("  if (rc != kResultOk) return rc;")
    for i, f in enumerate(fields):
        if i in temps:
            emit_copy(o, "  ", f, temps[i])
    o.append("  return ValidateRecord(r);")
    o.append("}")
    o.append("")

    # ComposeRecord
    o.append("ResultCode ComposeRecord(MsgRecord& m, const %s& r) {" % R)
    for i, f in enumerate(fields):
        emit_unterminated_guard(o, "  ", "r", f, i)
    args = ", ".join(compose_args(f, "r") for f in fields)
    o.append("  return ComposeMsgRecord(m, \"%s\", %s);" % (t.layout, args))
    o.append("}")
    o.append("")

    # HashRecord
    o.append("std::uint32_t HashRecord(const %s& r) {" % R)
    o.append("  std::uint32_t h = 0;")
    for f in fields:
        emit_hash_step(o, f)
    o.append("  return h;")
    o.append("}")
    o.append("")

    # EqualRecords
    o.append("int EqualRecords(const %s& a, const %s& b) {" % (R, R))
    for f in fields:
        o.append("  if (%s) return 0;" % differs_expr("a", "b", f))
    o.append("  return 1;")
    o.append("}")
    o.append("")

    # ZeroRecord
    o.append("void ZeroRecord(%s& r) {" % R)
    o.append("  std::memset(static_cast<void*>(&r), 0, sizeof r);")
    for f in fields:
        if f.kind in "as":
            emit_clear(o, "  ", "r", f)
    o.append("}")
    o.append("")

    # IsRecordEmpty
    o.append("int IsRecordEmpty(const %s& r) {" % R)
    for f in fields[2:]:
        o.append("  if (!(%s)) return 0;" % empty_expr("r", f))
    o.append("  return 1;")
    o.append("}")
    o.append("")

    # ParseRecordDelta
    o.append("ResultCode ParseRecordDelta(%s& r, const %s& /*second*/, MsgRecord& m) {" % (R, R))
    o.append("  ResultCode rc = kResultOk;")
    o.append("  std::uint8_t mask = 0;")
    for g, group in enumerate(t.groups):
        o.append("  rc = ParseMsgRecord(m, \"1\", &mask);")
        o.append("  if (rc != kResultOk) return rc;")
        for bit, f in enumerate(group):
            number = 2 + 8 * g + bit
            o.append("  if (mask & 0x%02X) {" % (1 << bit))
            var = None
            d = temp_decl(f, "p")
            if d:
                var = "p"
                o.append("    " + d)
            o.append("    rc = ParseMsgRecord(m, \"%s\", %s);" % (f.layout, parse_target(f, var)))
            o.append("    if (rc != kResultOk) return rc;")
            if var:
                emit_copy(o, "    ", f, var)
            e = check_expr("r", f)
            if e:
                o.append("    if (%s) return FieldResult(%d);" % (e, number))
            o.append("  }")
    o.append("  return kResultOk;")
    o.append("}")
    o.append("")

    # ComposeRecordDelta
    o.append("ResultCode ComposeRecordDelta(MsgRecord& m, const %s& r, const %s& prev) {" % (R, R))
    for i, f in enumerate(fields[2:], 2):
        emit_unterminated_guard(o, "  ", "r", f, i)
    o.append("  ResultCode rc = kResultOk;")
    o.append("  std::int32_t at = -1;")
    o.append("  unsigned mask = 0;")
    for g, group in enumerate(t.groups):
        o.append("  at = ReserveMsgRecordField(m, '1');")
        o.append("  if (at < 0) return kResultOutOfMemory;")
        o.append("  mask = 0;")
        for bit, f in enumerate(group):
            o.append("  if (%s) {" % differs_expr("r", "prev", f))
            o.append("    rc = ComposeMsgRecord(m, \"%s\", %s);" % (f.layout, compose_args(f, "r")))
            o.append("    if (rc != kResultOk) return rc;")
            o.append("    mask |= 0x%02Xu;" % (1 << bit))
            o.append("  }")
        o.append("  PatchMsgRecordField(m, at, '1', mask);")
    o.append("  return kResultOk;")
    o.append("}")
    o.append("")

    # InitRecord
    o.append("void InitRecord(%s& r, int level) {" % R)
    o.append("  switch (level) {")
    o.append("  case 0:")
    for f in fields[2:]:
        emit_clear(o, "    ", "r", f)
    o.append("    break;")
    for level, (lfields, _) in sorted(t.levels.items()):
        o.append("  case %d:" % level)
        for f in lfields:
            emit_clear(o, "    ", "r", f)
        o.append("    break;")
    o.append("  default:")
    o.append("    break;")
    o.append("  }")
    o.append("}")
    o.append("")

    # Untyped entry points for the descriptor.
    o.append("namespace {")
    o.append("ResultCode %s_Parse(void* r, MsgRecord& m) { return ParseRecord(*static_cast<%s*>(r), m); }"
             % (n, R))
    o.append("ResultCode %s_Compose(MsgRecord& m, const void* r) { "
             "return ComposeRecord(m, *static_cast<const %s*>(r)); }" % (n, R))
    o.append("std::uint32_t %s_Hash(const void* r) { return HashRecord(*static_cast<const %s*>(r)); }"
             % (n, R))
    o.append("int %s_Equal(const void* a, const void* b) { "
             "return EqualRecords(*static_cast<const %s*>(a), *static_cast<const %s*>(b)); }" % (n, R, R))
    o.append("void %s_Zero(void* r) { ZeroRecord(*static_cast<%s*>(r)); }" % (n, R))
    o.append("ResultCode %s_Validate(void* r) { return ValidateRecord(*static_cast<%s*>(r)); }" % (n, R))
    o.append("int %s_IsEmpty(const void* r) { return IsRecordEmpty(*static_cast<const %s*>(r)); }"
             % (n, R))
    o.append("ResultCode %s_ParseDelta(void* r, const void* s, MsgRecord& m) {" % n)
    o.append("  return ParseRecordDelta(*static_cast<%s*>(r), *static_cast<const %s*>(s), m);" % (R, R))
    o.append("}")
    o.append("ResultCode %s_ComposeDelta(MsgRecord& m, const void* r, const void* p) {" % n)
    o.append("  return ComposeRecordDelta(m, *static_cast<const %s*>(r), *static_cast<const %s*>(p));"
             % (R, R))
    o.append("}")
    o.append("void %s_Init(void* r, int level) { InitRecord(*static_cast<%s*>(r), level); }" % (n, R))
    o.append("")

    # Field list
    o.append("const FieldEntry k%sFields[] = {" % n)
    for f in fields:
        o.append("    {\"%s\", '%s', %d, %d, offsetof(%s, %s), sizeof(%s::%s)}," % (
            f.name, f.kind, f.p1 if f.kind not in "at" else 0, f.p2, R, f.name, R, f.name))
    o.append("    {nullptr, 0, 0, 0, 0, 0},")
    o.append("};")
    o.append("")
    o.append("std::uint32_t g_%sCell = 0;" % n)
    o.append("} // namespace")
    o.append("")
    o.append("static_assert(std::is_standard_layout_v<%s> && std::is_trivially_copyable_v<%s>);" % (R, R))
    o.append("static_assert(offsetof(%s, id) == 0 && offsetof(%s, rev) == 4);" % (R, R))
    o.append("")
    o.append("const TableDescriptor k%sDescriptor = {" % n)
    o.append("    \"%s\", 0, sizeof(%s), k%sFields, kStandardIndexes, 0," % (n, R, n))
    o.append("    %s_Parse, %s_Compose, %s_Hash, %s_Equal, %s_Zero," % (n, n, n, n, n))
    o.append("    %s_Validate, %s_IsEmpty, %s_ParseDelta, %s_ComposeDelta, %s_Init," % (n, n, n, n, n))
    o.append("};")
    o.append("")


def emit_source(tables):
    o = []
    o.append("// Generated by schema/generate_schema.py from schema/tables.txt. Do not edit.")
    o.append('#include "schema/SchemaRecords.h"')
    o.append("")
    o.append('#include "link/Bcd.h"')
    o.append('#include "schema/FixedFields.h"')
    o.append("")
    o.append("#include <cstddef>")
    o.append("#include <cstring>")
    o.append("#include <type_traits>")
    o.append("")
    o.append("namespace schema {")
    o.append("")
    o.append("namespace {")
    o.append("// Both indexes of every table: IDX_ID on field 0 and IDX_REV on field 1.")
    o.append("const IndexEntry kStandardIndexes[] = {")
    o.append("    {\"IDX_ID\", 1, {0, -1, 0, 0, 0, 0, 0, 0, 0, 0}, 4, CompareById, HashById},")
    o.append("    {\"IDX_REV\", 1, {1, -1, 0, 0, 0, 0, 0, 0, 0, 0}, 4, CompareByRev, HashByRev},")
    o.append("    {nullptr, 0, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, nullptr, nullptr},")
    o.append("};")
    o.append("} // namespace")
    o.append("")
    for t in tables:
        emit_routines(o, t)
    o.append("const SchemaCatalogueEntry SchemaCatalogue[%d] = {" % (len(tables) + 1))
    for t in tables:
        o.append("    {&k%sDescriptor, &g_%sCell}," % (t.name, t.name))
    o.append("    {nullptr, nullptr},")
    o.append("};")
    o.append("")
    o.append("} // namespace schema")
    o.append("")
    return "\n".join(o)


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tables")
    ap.add_argument("outdir")
    args = ap.parse_args()
    try:
        tables = read_tables(args.tables)
    except SchemaError as e:
        print("schema: error: %s" % e, file=sys.stderr)
        return 1
    write_file(os.path.join(args.outdir, "schema", "SchemaRecords.h"), emit_header(tables))
    write_file(os.path.join(args.outdir, "SchemaRoutines.cpp"), emit_source(tables))
    return 0


if __name__ == "__main__":
    sys.exit(main())
