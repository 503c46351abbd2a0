#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Checks the marks of a tagged PDF against its structure tree.

   check_tagged_pdf.py FILE.pdf [PASSWORD]

Reads the file through qpdf (its JSON, every stream decoded) and checks:
- the catalog: /MarkInfo /Marked true, /Lang, /ViewerPreferences
  /DisplayDocTitle true, a /StructTreeRoot with a parent tree;
- each page's content: every text-showing operator (Tj TJ ' ") and every
  painting operator (S s f F f* B B* b b* sh Do) inside exactly one
  marked-content sequence, which is either an /Artifact or carries an MCID;
  no MCID used twice on a page; every MCID mapped by the page's entry of the
  parent tree (its /StructParents) to a structure element whose /K names
  that MCID on that page;
- the structure tree: every element reached from the root that names
  content (an MCID, or a marked-content reference) names an MCID that the
  page's content uses and that the parent tree maps back to that element.
Prints one line of counts and exits 0, or prints each fault and exits 1.
"""
import base64
import json
import re
import subprocess
import sys

TEXT_OPERATORS = {"Tj", "TJ", "'", '"'}
PAINT_OPERATORS = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "sh", "Do"}
DELIMITERS = b"()<>[]{}/%"
WHITE = b" \t\r\n\f\0"


class Name(str):
    pass


class Operator(str):
    pass


def tokens(data):
    """The content stream's tokens: numbers, names, strings, arrays and
    dictionaries as Python values, operators as Operator."""
    i = 0
    n = len(data)
    while i < n:
        c = data[i]
        if c in WHITE:
            i += 1
        elif c == ord("%"):
            while i < n and data[i] not in b"\r\n":
                i += 1
        elif c == ord("("):
            depth, i = 1, i + 1
            start = i
            while i < n and depth:
                if data[i] == ord("\\"):
                    i += 2
                    continue
                if data[i] == ord("("):
                    depth += 1
                elif data[i] == ord(")"):
                    depth -= 1
                i += 1
            yield bytes(data[start:i - 1])
        elif data[i:i + 2] == b"<<":
            yield Operator("<<")
            i += 2
        elif data[i:i + 2] == b">>":
            yield Operator(">>")
            i += 2
        elif c == ord("<"):
            end = data.index(b">", i)
            yield bytes.fromhex(data[i + 1:end].decode("ascii"))
            i = end + 1
        elif c in b"[]":
            yield Operator(chr(c))
            i += 1
        elif c == ord("/"):
            j = i + 1
            while j < n and data[j] not in WHITE and data[j] not in DELIMITERS:
                j += 1
            yield Name(data[i + 1:j].decode("latin-1"))
            i = j
        else:
            j = i
            while j < n and data[j] not in WHITE and data[j] not in DELIMITERS:
                j += 1
            if j == i:  # a stray delimiter
                j += 1
            word = data[i:j].decode("latin-1")
            i = j
            try:
                yield float(word) if "." in word else int(word)
            except ValueError:
                yield Operator(word)


def operations(data):
    """(operator, operands) in the order of the content stream."""
    stack = [[]]
    for token in tokens(data):
        if isinstance(token, Operator) and token in ("[", "<<"):
            stack.append([])
        elif isinstance(token, Operator) and token == "]":
            items = stack.pop()
            stack[-1].append(items)
        elif isinstance(token, Operator) and token == ">>":
            items = stack.pop()
            stack[-1].append(dict(zip(items[0::2], items[1::2])))
        elif isinstance(token, Operator):
            yield str(token), stack[0]
            stack = [[]]
        else:
            stack[-1].append(token)


def main():
    path = sys.argv[1]
    command = ["qpdf", "--json=2", "--json-stream-data=inline", "--decode-level=generalized"]
    if len(sys.argv) > 2:
        command.append("--password=" + sys.argv[2])
    document = json.loads(subprocess.run(command + [path], check=True,
                                         capture_output=True).stdout)
    objects = document["qpdf"][1]
    faults = []

    def value(reference):
        entry = objects["obj:" + reference]
        return entry["value"] if "value" in entry else entry["stream"]["dict"]

    def stream_data(reference):
        return base64.b64decode(objects["obj:" + reference]["stream"]["data"])

    def deref(item):
        if isinstance(item, str) and re.fullmatch(r"\d+ \d+ R", item):
            return value(item)
        return item

    catalog = value(objects["trailer"]["value"]["/Root"])
    if deref(catalog.get("/MarkInfo", {})).get("/Marked") is not True:
        faults.append("the catalog has no /MarkInfo /Marked true")
    if not str(catalog.get("/Lang", "")).startswith("u:"):
        faults.append("the catalog has no /Lang")
    if deref(catalog.get("/ViewerPreferences", {})).get("/DisplayDocTitle") is not True:
        faults.append("the catalog has no /ViewerPreferences /DisplayDocTitle true")
    if "/StructTreeRoot" not in catalog:
        print("\n".join(faults + ["the catalog has no /StructTreeRoot"]))
        return 1
    root = value(catalog["/StructTreeRoot"])
    nums = deref(deref(root["/ParentTree"])["/Nums"])
    parent_tree = {nums[i]: deref(nums[i + 1]) for i in range(0, len(nums), 2)}

    # The content: which MCIDs each page uses, and the operators' places.
    used = {}  # (page reference, mcid) -> element reference
    sequences = painted = 0
    for page in document["pages"]:
        reference = page["object"]
        dictionary = value(reference)
        key = dictionary.get("/StructParents")
        owners = parent_tree.get(key, []) if key is not None else []
        if key is None:
            faults.append(f"page {reference} has no /StructParents")
        data = b"".join(stream_data(part) for part in page["contents"])
        open_marks = []
        for operator, operands in operations(data):
            if operator in ("BDC", "BMC"):
                tag = operands[0] if operands else None
                properties = operands[1] if operator == "BDC" and len(operands) > 1 else {}
                if isinstance(properties, Name):
                    faults.append(f"page {reference}: properties by name ({properties})")
                    properties = {}
                mcid = properties.get("MCID") if isinstance(properties, dict) else None
                open_marks.append((tag, mcid))
                sequences += 1
                if mcid is None:
                    continue
                if (reference, mcid) in used:
                    faults.append(f"page {reference}: MCID {mcid} used twice")
                    continue
                if mcid >= len(owners):
                    faults.append(f"page {reference}: MCID {mcid} not in the parent tree")
                    continue
                used[(reference, mcid)] = owners[mcid]
            elif operator == "EMC":
                if not open_marks:
                    faults.append(f"page {reference}: EMC without a sequence open")
                else:
                    open_marks.pop()
            elif operator in TEXT_OPERATORS or operator in PAINT_OPERATORS:
                painted += 1
                if len(open_marks) != 1:
                    faults.append(f"page {reference}: {operator} inside {len(open_marks)} "
                                  "marked-content sequences")
                elif open_marks[0][0] != "Artifact" and open_marks[0][1] is None:
                    faults.append(f"page {reference}: {operator} in /{open_marks[0][0]} "
                                  "without an MCID")
        if open_marks:
            faults.append(f"page {reference}: a sequence still open at the end")

    # The structure: each element's content and the parent tree's way back.
    named = set()
    elements = 0
    pending = [(root["/K"], None)]
    while pending:
        kid, page = pending.pop()
        if isinstance(kid, list):
            pending.extend((item, page) for item in kid)
            continue
        element = value(kid)
        elements += 1
        element_page = element.get("/Pg", page)
        children = element.get("/K")
        if children is None:
            continue
        for item in children if isinstance(children, list) else [children]:
            if isinstance(item, int):
                if element_page is None:
                    faults.append(f"element {kid}: an MCID without a page")
                    continue
                named.add((element_page, item))
                if used.get((element_page, item)) != kid:
                    faults.append(f"element {kid}: MCID {item} on page {element_page} does "
                                  "not map back to it")
            elif isinstance(item, dict):
                mcr_page = item.get("/Pg", element_page)
                named.add((mcr_page, item["/MCID"]))
                if used.get((mcr_page, item["/MCID"])) != kid:
                    faults.append(f"element {kid}: MCID {item['/MCID']} on page {mcr_page} "
                                  "does not map back to it")
            elif isinstance(item, str) and value(item).get("/Type") == "/MCR":
                mcr = value(item)
                mcr_page = mcr.get("/Pg", element_page)
                named.add((mcr_page, mcr["/MCID"]))
                if used.get((mcr_page, mcr["/MCID"])) != kid:
                    faults.append(f"element {kid}: MCID {mcr['/MCID']} on page {mcr_page} "
                                  "does not map back to it")
            else:
                pending.append((item, element_page))
    for place, owner in used.items():
        if place not in named:
            faults.append(f"page {place[0]}: MCID {place[1]} (of {owner}) named by no element")

    if faults:
        print("\n".join(faults))
        return 1
    print(f"{len(document['pages'])} pages, {sequences} marked-content sequences, "
          f"{painted} painting operators, {len(used)} MCIDs, {elements} structure elements")
    return 0


if __name__ == "__main__":
    sys.exit(main())
