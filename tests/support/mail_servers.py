#!/usr/bin/python3
"""Real mail servers and messages for the tests (tests/support/mail_servers.h).

Run with /usr/bin/python3, which sees Debian's Python packages.

  mail_servers.py dovecot FOLDER --port N --user U --password P [--last]
      Writes a Dovecot configuration for POP3 only into FOLDER (passwd-file
      log-on, a Maildir in FOLDER/home/Maildir, no TLS, plain-text log-on
      allowed, no delay after a failed log-on) and becomes Dovecot in the
      foreground: the process id stays the launcher's, so the caller stops
      the server by it.

  mail_servers.py smtp-recorder FOLDER --port N [--fail RULE]... [--hangup CMD]...
      An aiosmtpd server that records what it receives into FOLDER:
      commands.log (every command line, "COMMAND argument", in order), and
      for every message accepted after its data, N.envelope ("MAIL <from>",
      then one "RCPT <to>" per recipient) and N.data (the data as received,
      dot-stuffing removed). RULE is COMMAND[:TEXT][*TIMES]=REPLY: the
      command is answered with REPLY instead of being carried out, only when
      its argument holds TEXT (when given), and only the first TIMES times
      (when given). COMMAND "." is the end of the
      data: the message is refused with REPLY and not recorded. --hangup CMD
      closes the connection, without a reply, when CMD arrives.

  mail_servers.py smtp-sink FOLDER --port N [smtp-sink option]...
      Becomes postfix's smtp-sink on 127.0.0.1:N with the given options,
      dumping each transaction into FOLDER (as the user nobody when run as
      root).

  mail_servers.py messages FOLDER NAME...
      Writes each named message, made with Python's email package and CR LF
      line ends, to FOLDER/NAME.eml. Names: plain, dotted, headers-only,
      nested-multipart, big (a 10 MB body).
"""

import argparse
import asyncio
import os
import pwd
import sys
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email import policy


# --- Dovecot -------------------------------------------------------------------

DOVECOT_CONFIG = """\
protocols = pop3
listen = 127.0.0.1
base_dir = {folder}/run
state_dir = {folder}/state
instance_name = qvtest-{port}
log_path = {folder}/dovecot.log
info_log_path = {folder}/dovecot.log
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
auth_failure_delay = 0
login_trusted_networks = 127.0.0.0/8
default_internal_user = {internal_user}
default_login_user = {login_user}
first_valid_uid = 1
first_valid_gid = 1
mail_location = maildir:~/Maildir
pop3_enable_last = {last}
pop3_uidl_format = %f
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {folder}/users
}}
userdb {{
  driver = passwd-file
  args = username_format=%u {folder}/users
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener pop3s {{
    port = 0
  }}
}}
service anvil {{
  chroot =
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
"""


def mail_owner():
    """The uid and gid that own the Maildir: nobody when run as root (Dovecot
    serves no mail as root), else the caller."""
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        return nobody.pw_uid, nobody.pw_gid
    return os.getuid(), os.getgid()


def run_dovecot(args):
    folder = os.path.abspath(args.folder)
    uid, gid = mail_owner()
    home = os.path.join(folder, "home")
    for sub in ("new", "cur", "tmp"):
        os.makedirs(os.path.join(home, "Maildir", sub), exist_ok=True)
    for root, dirs, files in os.walk(home):
        os.chown(root, uid, gid)
    os.chmod(folder, 0o755)
    for name in ("run", "state"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    with open(os.path.join(folder, "users"), "w") as users:
        users.write(f"{args.user}:{{PLAIN}}{args.password}:{uid}:{gid}::{home}::\n")
    if os.getuid() == 0:
        internal_user, login_user = "dovecot", "dovenull"
    else:
        internal_user = login_user = pwd.getpwuid(os.getuid()).pw_name
    config = os.path.join(folder, "dovecot.conf")
    with open(config, "w") as out:
        out.write(DOVECOT_CONFIG.format(folder=folder, port=args.port, last="yes" if args.last else "no",
                                        internal_user=internal_user, login_user=login_user))
    os.execvp("dovecot", ["dovecot", "-F", "-c", config])


# --- aiosmtpd recorder -----------------------------------------------------------

def run_smtp_recorder(args):
    from aiosmtpd.smtp import SMTP

    folder = os.path.abspath(args.folder)
    rules = []  # [command, text or None, times left or None, reply]
    for rule in args.fail:
        head, reply = rule.split("=", 1)
        head, _, times = head.partition("*")
        command, _, text = head.partition(":")
        rules.append([command.upper(), text or None, int(times) if times else None, reply])
    hangups = {command.upper() for command in args.hangup}
    log = open(os.path.join(folder, "commands.log"), "a", buffering=1)
    count = [0]

    def rule_for(command, arg):
        for rule in rules:
            rule_command, text, times, reply = rule
            if rule_command == command and (text is None or text in (arg or "")) and times != 0:
                if times is not None:
                    rule[2] = times - 1
                return reply
        return None

    class Recorder:
        async def handle_DATA(self, server, session, envelope):
            reply = rule_for(".", "")
            if reply is not None:
                return reply
            count[0] += 1
            base = os.path.join(folder, str(count[0]))
            with open(base + ".data", "wb") as data:
                data.write(envelope.original_content)
            with open(base + ".envelope", "w") as out:
                out.write(f"MAIL {envelope.mail_from}\n")
                for to in envelope.rcpt_tos:
                    out.write(f"RCPT {to}\n")
            return "250 OK recorded"

    class RecordingSMTP(SMTP):
        def __init__(self, *a, **k):
            super().__init__(*a, **k)
            for name, method in list(self._smtp_methods.items()):
                self._smtp_methods[name] = self._wrap(name, method)

        def _wrap(self, name, method):
            async def recorded(arg):
                log.write(f"{name} {arg or ''}".rstrip() + "\n")
                if name in hangups:
                    self.transport.close()
                    return
                reply = rule_for(name, arg)
                if reply is not None:
                    await self.push(reply)
                    return
                await method(arg)
            return recorded

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(
            lambda: RecordingSMTP(Recorder(), hostname="qvtest.invalid", ident="recorder"),
            host="127.0.0.1", port=args.port, reuse_address=True)
        async with server:
            await server.serve_forever()

    asyncio.run(serve())


# --- smtp-sink -------------------------------------------------------------------

def run_smtp_sink(args, options):
    folder = os.path.abspath(args.folder)
    os.chmod(folder, 0o777)
    command = ["smtp-sink", "-d", os.path.join(folder, "%M.")]
    if os.getuid() == 0:
        command += ["-u", "nobody"]
    command += options + [f"127.0.0.1:{args.port}", "16"]
    os.execvp("smtp-sink", command)


# --- Messages --------------------------------------------------------------------

def plain():
    message = EmailMessage()
    message["From"] = "Anna Reader <anna@example.org>"
    message["To"] = "Forum <forum@example.org>"
    message["Subject"] = "A plain message"
    message["Date"] = "Tue, 3 Mar 1998 10:15:00 +0100"
    message["Message-Id"] = "<plain@example.org>"
    message.set_content("Hello,\n\nthis is a plain message.\nIt has three lines.\n")
    return message


def dotted():
    message = EmailMessage()
    message["From"] = "anna@example.org"
    message["To"] = "forum@example.org"
    message["Subject"] = "Dots at line starts"
    message.set_content(".\n..\n.x\n. \nmiddle . dot\n...\nlast\n")
    return message


def headers_only():
    # No empty line and no body: the header block is all there is.
    return (b"From: anna@example.org\r\nTo: forum@example.org\r\nSubject: Only headers\r\n"
            b"Date: 1 Jan 97 08:00\r\n")


def nested_multipart():
    outer = MIMEMultipart("mixed")
    outer["From"] = "anna@example.org"
    outer["To"] = "forum@example.org"
    outer["Subject"] = "Nested parts"
    inner = MIMEMultipart("alternative")
    inner.attach(MIMEText("Plain text part.\n.\nWith a dot line.\n", "plain"))
    inner.attach(MIMEText("<p>HTML part.</p>\n", "html"))
    outer.attach(inner)
    outer.attach(MIMEApplication(bytes(range(256)) * 8, Name="data.bin"))
    return outer


def big():
    message = EmailMessage()
    message["From"] = "anna@example.org"
    message["To"] = "forum@example.org"
    message["Subject"] = "Ten megabytes"
    lines = []
    size = 0
    index = 0
    while size < 10 * 1000 * 1000:
        line = (".%d " % index if index % 50 == 0 else "%d " % index) + "x" * (20 + index * 37 % 60)
        lines.append(line)
        size += len(line) + 2
        index += 1
    message.set_content("\n".join(lines) + "\n", cte="7bit")
    return message


MESSAGES = {
    "plain": plain,
    "dotted": dotted,
    "headers-only": headers_only,
    "nested-multipart": nested_multipart,
    "big": big,
}


def write_messages(args):
    for name in args.names:
        made = MESSAGES[name]()
        data = made if isinstance(made, bytes) else made.as_bytes(policy=policy.SMTP)
        with open(os.path.join(args.folder, name + ".eml"), "wb") as out:
            out.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    dovecot = commands.add_parser("dovecot")
    dovecot.add_argument("folder")
    dovecot.add_argument("--port", type=int, required=True)
    dovecot.add_argument("--user", required=True)
    dovecot.add_argument("--password", required=True)
    dovecot.add_argument("--last", action="store_true")
    recorder = commands.add_parser("smtp-recorder")
    recorder.add_argument("folder")
    recorder.add_argument("--port", type=int, required=True)
    recorder.add_argument("--fail", action="append", default=[])
    recorder.add_argument("--hangup", action="append", default=[])
    sink = commands.add_parser("smtp-sink")
    sink.add_argument("folder")
    sink.add_argument("--port", type=int, required=True)
    messages = commands.add_parser("messages")
    messages.add_argument("folder")
    messages.add_argument("names", nargs="+", choices=sorted(MESSAGES))
    args, rest = parser.parse_known_args()
    if args.command == "smtp-sink":
        run_smtp_sink(args, rest)
    elif rest:
        parser.error("unrecognized arguments: " + " ".join(rest))
    elif args.command == "dovecot":
        run_dovecot(args)
    elif args.command == "smtp-recorder":
        run_smtp_recorder(args)
    else:
        write_messages(args)


if __name__ == "__main__":
    main()
