#!/usr/bin/python3
"""Python's email package as the judge of the files a message import saved.

  python_attachments.py check MANIFEST
      MANIFEST holds, for each imported message, a line "MESSAGE <path>" (the
      message's bytes as the server gave them) followed by one line
      "SAVED <path>" per file the import saved from it. For each message one
      line is printed:
        <path> broken=<0|1> saved=<n> expected=<n> unmatched=<names>
      expected counts the parts an import saves: a file name given by
      Content-Disposition (attachment or inline) other than POSTDATA.ATT and
      not a blocked executable, or a picture; unmatched lists the saved files
      whose SHA-256 is that of no part Python decodes.
  python_attachments.py compose OUT FILE...
      Writes a message with each FILE attached (base64, its type guessed
      from its name) and a text part, made with the email package.
"""
import email
import email.policy
import hashlib
import mimetypes
import os
import sys
from email import errors
from email.message import EmailMessage

BLOCKED = (".exe", ".com", ".bat", ".dll", ".lnk", ".pif")
STRUCTURE_DEFECTS = (errors.StartBoundaryNotFoundDefect, errors.CloseBoundaryNotFoundDefect,
                     errors.MultipartInvariantViolationDefect, errors.NoBoundaryInMultipartDefect,
                     errors.MisplacedEnvelopeHeaderDefect)


def saved_by_import(part):
    disposition = str(part.get("content-disposition", "")).lower()
    name = part.get_param("filename", header="content-disposition") if (
        "attachment" in disposition or "inline" in disposition) else None
    if isinstance(name, tuple):
        name = email.utils.collapse_rfc2231_value(name)
    if name is not None and name.upper() != "POSTDATA.ATT":
        base = name.replace("\\", "/").rsplit("/", 1)[-1]
        return not base.lower().endswith(BLOCKED)
    return "image" in str(part.get("content-type", "")).lower()


def leaves(message):
    """The parts a part-by-part reader reads: embedded messages are one part."""
    if message.is_multipart() and message.get_content_maintype() != "message":
        for part in message.get_payload():
            yield from leaves(part)
    else:
        yield message


def check(manifest):
    entries = []
    for line in open(manifest, encoding="utf-8"):
        kind, _, path = line.rstrip("\n").partition(" ")
        if kind == "MESSAGE":
            entries.append((path, []))
        else:
            entries[-1][1].append(path)
    for path, saved in entries:
        with open(path, "rb") as file:
            message = email.message_from_bytes(file.read(), policy=email.policy.compat32)
        broken = any(isinstance(d, STRUCTURE_DEFECTS) for part in message.walk() for d in part.defects)
        hashes = set()
        expected = 0
        for part in leaves(message):
            payload = part.get_payload(decode=True) if not part.is_multipart() else None
            if payload is not None:
                hashes.add(hashlib.sha256(payload).hexdigest())
            expected += 1 if saved_by_import(part) else 0
        unmatched = [os.path.basename(s) for s in saved
                     if hashlib.sha256(open(s, "rb").read()).hexdigest() not in hashes]
        print("%s broken=%d saved=%d expected=%d unmatched=%s" % (
            path, broken, len(saved), expected, ",".join(unmatched)))


def compose(out, files):
    message = EmailMessage()
    message["From"] = "Ann <ann@example.org>"
    message["To"] = "Talk <talk@example.org>"
    message["Subject"] = "Pictures and sounds"
    message.set_content("The files of the email package's tests.\n")
    for path in files:
        kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
        main, sub = kind.split("/")
        with open(path, "rb") as file:
            message.add_attachment(file.read(), maintype=main, subtype=sub, filename=os.path.basename(path))
    with open(out, "wb") as file:
        file.write(message.as_bytes(policy=email.policy.SMTP))


if sys.argv[1] == "check":
    check(sys.argv[2])
else:
    compose(sys.argv[2], sys.argv[3:])
