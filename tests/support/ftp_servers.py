#!/usr/bin/python3
"""Starts a real FTP server on 127.0.0.1 for the tests: pyftpdlib with a
scriptable handler, or vsftpd with a configuration of its own.

    ftp_servers.py pyftpdlib --root DIR --ready FILE [options]
    ftp_servers.py vsftpd --root DIR --work DIR --ready FILE [--port N]

Once the server accepts connections, the port it listens on is written to
the ready file (written whole, then renamed into place). The server runs
until this process gets SIGTERM or SIGINT; vsftpd runs as a child that dies
with it. Every command a client sends is appended, one line each, to the
command log (--log), with the argument as sent (PASS included: the tests
look for what went over the wire).

pyftpdlib options:
  --user NAME --password PW   the one account (home: --root); without
                              --user only anonymous log-on, as user "ftp"
  --port N                    0 (default) for a port the system chooses
  --refuse CMD=CODE[:TIMES]   answer CMD with CODE (and a text) instead of
                              carrying it out, the first TIMES times or
                              always; may be repeated ("STOR=550:1")
  --after-data CMD=CODE       the final reply after CMD's data is CODE
                              instead of 226 ("STOR=452")
  --multiline                 every reply in RFC 959 multi-line form, whose
                              inner lines carry no code, the code and "-",
                              or a padded number
  --pasv-address A.B.C.D      the address PASV replies name
Must be run with /usr/bin/python3 (Debian's pyftpdlib).

vsftpd: anonymous log-on (USER "anonymous", any password), the readable
root is --root, writable only in its sub-folder "upload" (made here, owned
by the "ftp" account); uploads, folders, deletes and renames are allowed
there. Listings show numeric owners. Its log and configuration go to --work.
"""

import argparse
import ctypes
import os
import pwd
import signal
import socket
import subprocess
import sys
import time

READY_WAIT_SECONDS = 30


def write_ready(path, port):
    with open(path + ".part", "w") as out:
        out.write("%d\n" % port)
    os.rename(path + ".part", path)


def parse_code_map(entries, with_times):
    result = {}
    for entry in entries or []:
        command, _, rest = entry.partition("=")
        code, _, times = rest.partition(":")
        result[command.upper()] = [int(code), int(times) if with_times and times else -1]
    return result


def run_pyftpdlib(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    refusals = parse_code_map(args.refuse, True)
    after_data = parse_code_map(args.after_data, False)
    log = open(args.log, "a", buffering=1) if args.log else None

    class ScriptedHandler(FTPHandler):
        current_command = ""

        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write(line + "\n")
            self.current_command = cmd
            refusal = refusals.get(cmd)
            if refusal and refusal[1] != 0:
                refusal[1] -= 1
                self.respond("%d %s refused by the test server." % (refusal[0], cmd))
                return
            FTPHandler.pre_process_command(self, line, cmd, arg)

        def respond(self, resp, logfun=None):
            replaced = after_data.get(self.current_command)
            if replaced and resp.startswith("226"):
                resp = "%d Failed after the data (test server)." % replaced[0]
            if args.multiline:
                code, text = resp[:3], resp[4:]
                self._last_response = resp
                self.push("%s-%s\r\n inner line without a code\r\n%s-not the end either\r\n"
                          "  299 padded, as inner lines with a number are\r\n%s %s\r\n" % (code, text, code, code, text))
                return
            FTPHandler.respond(self, resp)

    authorizer = DummyAuthorizer()
    if args.user:
        authorizer.add_user(args.user, args.password or "", args.root, perm="elradfmwMT")
    else:
        authorizer.add_anonymous(args.root, perm="elradfmwMT")
    ScriptedHandler.authorizer = authorizer
    ScriptedHandler.banner = "Test server ready."
    ScriptedHandler.timeout = 60
    ScriptedHandler.auth_failed_timeout = 0.1
    if args.pasv_address:
        ScriptedHandler.masquerade_address = args.pasv_address
    server = FTPServer(("127.0.0.1", args.port), ScriptedHandler)
    server.max_cons = 32
    signal.signal(signal.SIGTERM, lambda *_: server.close_all())
    write_ready(args.ready, server.socket.getsockname()[1])
    server.serve_forever(handle_exit=True)


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def vsftpd_config(args, port, empty):
    return "\n".join([
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", "listen_port=%d" % port,
        "background=NO", "seccomp_sandbox=NO", "secure_chroot_dir=" + empty,
        "anonymous_enable=YES", "local_enable=NO", "anon_root=" + args.root,
        "ftp_username=ftp", "write_enable=YES", "anon_upload_enable=YES", "anon_mkdir_write_enable=YES",
        "anon_other_write_enable=YES", "anon_umask=022", "dirlist_enable=YES",
        "pasv_enable=YES", "port_enable=YES", "connect_from_port_20=NO", "pasv_address=127.0.0.1",
        "xferlog_enable=YES", "log_ftp_protocol=YES", "xferlog_std_format=NO",
        "vsftpd_log_file=" + os.path.join(args.work, "vsftpd.log"),
        "idle_session_timeout=60", "data_connection_timeout=60", "max_clients=32", "",
    ])


def die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def accepts_connections(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as probe:
            return probe.recv(3) == b"220"
    except OSError:
        return False


def run_vsftpd(args):
    ftp_account = pwd.getpwnam("ftp")
    os.chmod(args.root, 0o755)
    upload = os.path.join(args.root, "upload")
    os.makedirs(upload, exist_ok=True)
    os.chown(upload, ftp_account.pw_uid, ftp_account.pw_gid)
    empty = os.path.join(args.work, "empty")
    os.makedirs(empty, exist_ok=True)
    os.chmod(empty, 0o755)
    # The folders above the root must be open to the ftp account.
    folder = os.path.dirname(os.path.abspath(args.root))
    while folder != "/":
        os.chmod(folder, os.stat(folder).st_mode | 0o005)
        folder = os.path.dirname(folder)
    port = args.port or free_port()
    config = os.path.join(args.work, "vsftpd.conf")
    with open(config, "w") as out:
        out.write(vsftpd_config(args, port, empty))
    child = subprocess.Popen(["/usr/sbin/vsftpd", config], preexec_fn=die_with_parent)
    signal.signal(signal.SIGTERM, lambda *_: child.terminate())
    deadline = time.monotonic() + READY_WAIT_SECONDS
    while not accepts_connections(port):
        if child.poll() is not None or time.monotonic() > deadline:
            child.kill()
            sys.exit("vsftpd did not start on port %d" % port)
        time.sleep(0.05)
    write_ready(args.ready, port)
    sys.exit(child.wait())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server", choices=["pyftpdlib", "vsftpd"])
    parser.add_argument("--root", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--work", default="")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--log", default="")
    parser.add_argument("--refuse", action="append")
    parser.add_argument("--after-data", action="append")
    parser.add_argument("--multiline", action="store_true")
    parser.add_argument("--pasv-address", default="")
    args = parser.parse_args()
    args.root = os.path.abspath(args.root)
    args.work = os.path.abspath(args.work or os.path.dirname(args.root))
    if args.server == "pyftpdlib":
        run_pyftpdlib(args)
    else:
        run_vsftpd(args)


if __name__ == "__main__":
    main()
