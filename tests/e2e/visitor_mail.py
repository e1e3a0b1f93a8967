#!/usr/bin/python3
"""The mail a community's visitors send, made with Python's email package
(CR LF line ends), for the end-to-end test and scripts/demo.sh.

  visitor_mail.py FOLDER ADDRESS visitors|regulars
      Writes FOLDER/NN-name.eml, numbered in the order they are to be
      delivered: two subscriptions, two posts (one with attachments), a link
      submission and a survey vote; with "visitors" also the hostile ones:
      script bodies, "on" handlers and javascript: links in an HTML body, "$"
      tags in a subject, hostile attachment names, a form that sets keys the
      system keeps itself, a link submission with a javascript: address.
  visitor_mail.py FOLDER ADDRESS reply LINK
      Writes FOLDER/reply.eml: an answer sent through LINK, a mailto link as
      a generated page's href holds it (entities already decoded), whose
      address (display name and all) and subject the reply takes; prints
      that subject.
  visitor_mail.py FOLDER - control
      Writes FOLDER/control.htm: the hostile post's HTML body as it came,
      for the browser check's control page.

ADDRESS is the community's mailbox. Every subject and the subscribers
appear in POSTS and SUBSCRIBERS below; the test reads them from
"visitor_mail.py - - expected visitors|regulars" (one "kind<TAB>value" a
line).
"""

import os
import sys
import urllib.parse
from email import policy
from email.message import EmailMessage
from email.utils import formataddr

GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
       b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")

# What the canary scripts would set on the page's body if one of them ran.
CANARY = "document.body.setAttribute('data-canary','ran')"

# The forum posts the visitors' mail makes, by subject: the regular ones,
# then the hostile ones; and the subscribers.
POSTS = [
    "Welcome, neighbours",
    "Minutes of the spring meeting",
]
HOSTILE_POSTS = [
    "Hostile $MESSAGE_FROM$ $Message forum.*.MESSAGE_SUBJECT$ $BACK$ <b>tags</b>",
    "Form post",
]
SUBSCRIBERS = ["sam@example.org", "una@example.org"]
LINK_NAME = "Our garden club"
SURVEY_ANSWER = "Dark blue"

# The HTML body of the hostile post: each piece tries to run the canary.
HOSTILE_HTML = (
    "<html><body onload=\"" + CANARY + "\">"
    "<script>" + CANARY + "</script>"
    "<p onmouseover=\"" + CANARY + "\">Move here</p>"
    "<img src=\"https://pictures.example.org/x.png\" onerror=\"" + CANARY + "\">"
    "<a href=\"javascript:" + CANARY + "\">a link</a>"
    "<a href=\" JaVaScRiPt:" + CANARY + "\">another</a>"
    "<iframe src=\"javascript:" + CANARY + "\"></iframe>"
    "<svg onload=\"" + CANARY + "\"></svg>"
    "<form action=\"javascript:" + CANARY + "\"><button>go</button></form>"
    "</body></html>\n")


def mail(sender, to, subject):
    message = EmailMessage()
    message["From"] = sender
    message["To"] = to
    message["Subject"] = subject
    message["Date"] = "Sat, 26 Dec 2026 09:30:00 +0000"
    return message


def visitors(address, hostile):
    forum = formataddr(("[Quorvane:Message_forum]", address))
    links = formataddr(("[Quorvane:Resource_list]", address))
    survey = formataddr(("[Quorvane:Survey]", address))
    made = []

    for subscriber in SUBSCRIBERS:
        subscription = mail(subscriber, forum, "Subscribe")
        subscription.set_content("\n")
        made.append(("subscribe", subscription))

    welcome = mail("Anna Reader <anna@example.org>", forum, POSTS[0])
    welcome.set_content("Hello to everyone on our street.\nThe first meeting is on Friday.\n")
    made.append(("post", welcome))

    minutes = mail("Carl Keeper <carl@example.org>", forum, POSTS[1])
    minutes.set_content("The minutes and the map are attached.\n")
    minutes.add_attachment(b"1. Opening\r\n2. The garden\r\n", maintype="text", subtype="plain",
                           filename="minutes.txt")
    minutes.add_attachment(GIF, maintype="image", subtype="gif", filename="map.gif")
    made.append(("attachment", minutes))

    link = mail("Lou Linker <lou@example.org>", links, LINK_NAME + " at http://garden.example.org/ is 12K")
    link.set_content("\n")
    made.append(("link", link))

    vote = mail("Vera Voter <vera@example.org>", survey, "Survey form")
    vote.set_content(("Favourite+colour=" + SURVEY_ANSWER.replace(" ", "+")).encode(), maintype="application",
                     subtype="x-www-form-urlencoded", cte="7bit")
    made.append(("vote", vote))
    if not hostile:
        return made

    hostile = mail("Mal Icious <mal@example.org>", forum, HOSTILE_POSTS[0])
    hostile.set_content("Plain words for plain readers.\n")
    hostile.add_alternative(HOSTILE_HTML, subtype="html")
    hostile.add_attachment(b"<script>" + CANARY.encode() + b"</script>", maintype="text", subtype="html",
                           filename="\"><img src=x onerror=alert(1)>.htm")
    hostile.add_attachment(b"escape", maintype="application", subtype="octet-stream",
                           filename="../../../../escape.htm")
    made.append(("hostile", hostile))

    form = mail("Fay Former <fay@example.org>", forum, HOSTILE_POSTS[1])
    form.set_content(b"Content=Posted+through+a+form.&Sent+to+mailing+list=1&Vote+Count=99"
                     b"&From+EMail+Address=boss%40example.org&Link+ID=1&Document+Type=text%2Fhtml",
                     maintype="application", subtype="x-www-form-urlencoded", cte="7bit")
    made.append(("form", form))

    script_link = mail("Mal Icious <mal@example.org>", links, "Click me at javascript:" + CANARY)
    script_link.set_content("\n")
    made.append(("script-link", script_link))
    return made


def reply(link):
    parts = urllib.parse.urlsplit(link)
    recipient = urllib.parse.unquote(parts.path, encoding="cp1252")
    subject = urllib.parse.parse_qs(parts.query, encoding="cp1252")["Subject"][0]
    message = mail("Ben Writer <ben@example.org>", recipient, subject)
    message.set_content("Count me in for Friday.\n")
    return message


def write(folder, name, message):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(message.as_bytes(policy=policy.SMTP))


def main():
    folder, address, what = sys.argv[1:4]
    if what in ("visitors", "regulars"):
        for number, (name, message) in enumerate(visitors(address, what == "visitors"), 1):
            write(folder, f"{number:02d}-{name}.eml", message)
    elif what == "reply":
        message = reply(sys.argv[4])
        write(folder, "reply.eml", message)
        print(message["Subject"])
    elif what == "control":
        with open(os.path.join(folder, "control.htm"), "w") as out:
            out.write(HOSTILE_HTML)
    elif what == "expected":
        for subject in POSTS + (HOSTILE_POSTS if sys.argv[4] == "visitors" else []):
            print(f"post\t{subject}")
        for subscriber in SUBSCRIBERS:
            print(f"subscriber\t{subscriber}")
        print(f"link\t{LINK_NAME}")
        print(f"vote\t{SURVEY_ANSWER}")
    else:
        sys.exit(f"unknown request {what}")


main()
