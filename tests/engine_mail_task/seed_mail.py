#!/usr/bin/python3
"""Seed mails for the mail retrieval tests, made with Python's email package
(CR LF line ends).

  seed_mail.py FOLDER ADDRESS REPLY_LINK NAME[:TAG]...

Writes FOLDER/NAME.eml for each NAME (with ":TAG" appended to the name, the
file is NAME_TAG.eml and TAG goes into the subject, so one seed can be made
several times). ADDRESS is the community's mailbox; REPLY_LINK a mailto
link as a generated page holds it for a reply (entities unescaped first),
whose display name (the routing tag) and subject the "reply" seed takes,
parsed with urllib.
"""

import html
import os
import sys
import urllib.parse
from email import policy
from email.message import EmailMessage
from email.utils import formataddr

GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
       b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")


def base(sender, to, subject):
    message = EmailMessage()
    message["From"] = sender
    message["To"] = to
    message["Subject"] = subject
    message["Date"] = "Tue, 3 Mar 1998 10:15:00 +0000"
    return message


def seeds(address, reply_link, tag):
    forum = formataddr(("[Quorvane:General_talk]", address))
    suffix = f" {tag}" if tag else ""

    def post():
        message = base("Anna Reader <anna@example.org>", forum, "Hello forum" + suffix)
        message.set_content("A first post.\n")
        return message

    def reply():
        link = urllib.parse.urlsplit(html.unescape(reply_link))
        recipient = urllib.parse.unquote(link.path)
        subject = urllib.parse.parse_qs(link.query)["Subject"][0]
        message = base("Ben Writer <ben@example.org>", recipient, subject + suffix)
        message.set_content("An answer to the first post.\n")
        return message

    def cid_picture():
        message = base("Cid Painter <cid@example.org>", forum, "A picture" + suffix)
        message.set_content("See the picture.\n")
        message.add_alternative('<html><body><p>Look: <img src="cid:pic1@example.org"></p></body></html>\n',
                                subtype="html")
        html = message.get_payload()[1]
        html.add_related(GIF, maintype="image", subtype="gif", cid="<pic1@example.org>")
        return message

    def executable():
        message = base("Eve <eve@example.org>", forum, "A tool for you" + suffix)
        message.set_content("Run the attached program.\n")
        message.add_attachment(b"MZ\x90\x00 not really a program", maintype="application",
                               subtype="octet-stream", filename="virus.exe")
        message.add_attachment(b"notes\r\n", maintype="text", subtype="plain", filename="notes.txt")
        return message

    def untagged():
        message = base("Stranger <stranger@example.org>", f"Someone <{address}>", "No tag here" + suffix)
        message.set_content("This mail names no forum.\n")
        return message

    def list_copy():
        message = base(f"Anna Reader <anna@example.org>", forum, "Hello forum (list copy)" + suffix)
        message["BBS"] = "quorvane"
        message.set_content("A copy of the list mail.\n")
        return message

    def other_list_copy():
        message = base("Olga Other <olga@example.org>", forum, "From another community" + suffix)
        message["BBS"] = "Elsewhere"
        message.set_content("Another system's list mail is ordinary mail here.\n")
        return message

    def subscribe():
        message = base("Sam Subscriber <sam@example.org>", forum, "Subscribe")
        message.set_content("\n")
        return message

    def subscribe_without_address():
        message = base("Nobody Known", forum, "SUBSCRIBE")
        message.set_content("\n")
        return message

    def unsubscribe():
        message = base("Una Leaving <una@example.org>", forum, "unsubscribe")
        message.set_content("\n")
        return message

    def survey():
        message = base("Vera Voter <vera@example.org>", formataddr(("[Quorvane:Survey]", address)),
                       "Survey form" + suffix)
        message.set_content(b"Favourite+colour=Dark+blue&favourite+COLOUR=Red&No+such+question=Yes",
                            maintype="application", subtype="x-www-form-urlencoded", cte="7bit")
        return message

    def link():
        message = base("Lou Linker <lou@example.org>", formataddr(("[Quorvane:Good_links]", address)),
                       "My page at http://some.host/page.htm is 12K")
        message.set_content("\n")
        return message

    def script_link():
        message = base("Mal <mal@example.org>", formataddr(("[Quorvane:Good_links]", address)),
                       "Click me at javascript:alert(1)")
        message.set_content("\n")
        return message

    return {
        "post": post, "reply": reply, "cid-picture": cid_picture, "executable": executable,
        "untagged": untagged, "list-copy": list_copy, "other-list-copy": other_list_copy,
        "subscribe": subscribe,
        "subscribe-without-address": subscribe_without_address, "unsubscribe": unsubscribe,
        "survey": survey, "link": link, "script-link": script_link,
    }


def main():
    folder, address, reply_link = sys.argv[1:4]
    for request in sys.argv[4:]:
        name, _, tag = request.partition(":")
        message = seeds(address, reply_link, tag)[name]()
        file_name = f"{name}_{tag}.eml" if tag else f"{name}.eml"
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(message.as_bytes(policy=policy.SMTP))


main()
