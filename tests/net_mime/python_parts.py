#!/usr/bin/python3
"""Prints the parts of a mail message as Python's email package sees them.

Reads the message's bytes from standard input and writes, for each part a
part-by-part reader opens, in order: "PART <n>\n" followed by the n bytes of
the part's decoded payload, "NESTED\n" for an embedded message, or
"OTHER\n" for a part in a transfer encoding other than 7bit, 8bit, binary,
base64 and quoted-printable, and "MULTIPART\n" for a nested multipart
(which the reader opens as a part of its own before its parts); none of
these is compared. When Python found the multipart structure broken, the
first line is "BROKEN\n" (such messages belong to the broken-MIME tests). The parts of multiparts are listed in place of
the multipart itself.
"""
from email import errors
import email
import email.policy
import sys


STRUCTURE_DEFECTS = (errors.StartBoundaryNotFoundDefect, errors.CloseBoundaryNotFoundDefect,
                     errors.MultipartInvariantViolationDefect, errors.NoBoundaryInMultipartDefect,
                     errors.MisplacedEnvelopeHeaderDefect)


def leaves(message, out, top=True):
    if message.is_multipart():
        if message.get_content_maintype() == "message":
            out.write(b"NESTED\n")
            return
        if not top:
            out.write(b"MULTIPART\n")
        for part in message.get_payload():
            leaves(part, out, False)
        return
    encoding = str(message.get("content-transfer-encoding", "")).strip().lower()
    if encoding not in ("", "7bit", "8bit", "binary", "base64", "quoted-printable"):
        out.write(b"OTHER\n")
        return
    payload = message.get_payload(decode=True)
    if payload is None:
        payload = b""
    out.write(b"PART %d\n" % len(payload))
    out.write(payload)


def main():
    message = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.compat32)
    if any(isinstance(defect, STRUCTURE_DEFECTS) for part in message.walk() for defect in part.defects):
        sys.stdout.buffer.write(b"BROKEN\n")
    leaves(message, sys.stdout.buffer)


main()
