#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the parts of a signed PDF's time stamp for `openssl ts -verify`.

usage: signature_timestamp_parts.py PDF SIGNATURE TOKEN

The PDF's (first) signature is read from its /Contents string: a CMS
SignedData whose one SignerInfo's signature value goes to SIGNATURE and the
token of its unsigned attribute signature-time-stamp-token to TOKEN. Exit
status 1 when the signature carries no time stamp.
"""
import re
import sys

TIME_STAMP_TOKEN = bytes.fromhex("060b2a864886f70d010910020e")


def element(der, at):
    """(tag, content start, end) of the DER element at offset at."""
    tag = der[at]
    size = der[at + 1]
    start = at + 2
    if size & 0x80:
        count = size & 0x7F
        size = int.from_bytes(der[start:start + count], "big")
        start += count
    return tag, start, start + size


def children(der, start, end):
    while start < end:
        tag, content, after = element(der, start)
        yield tag, start, content, after
        start = after


pdf = open(sys.argv[1], "rb").read()
cms = bytes.fromhex(re.search(rb"/Contents<([0-9A-Fa-f]+)>", pdf).group(1).decode())
_, content, end = element(cms, 0)                        # ContentInfo
parts = list(children(cms, content, end))
_, _, explicit, explicit_end = parts[1]                  # [0]
_, signed, signed_end = element(cms, explicit)           # SignedData
_, _, infos, infos_end = list(children(cms, signed, signed_end))[-1]  # signerInfos
_, info, info_end = element(cms, infos)                  # the SignerInfo
signature = None
token = None
for tag, _, content, after in children(cms, info, info_end):
    if tag == 0x04:
        signature = cms[content:after]
    if tag == 0xA1:
        for _, _, attribute, attribute_end in children(cms, content, after):
            fields = list(children(cms, attribute, attribute_end))
            if cms[fields[0][1]:fields[0][3]] == TIME_STAMP_TOKEN:
                _, values, values_end = fields[1][1:]
                token = cms[values:values_end]
if token is None:
    sys.exit("the signature carries no time stamp")
open(sys.argv[2], "wb").write(signature)
open(sys.argv[3], "wb").write(token)
