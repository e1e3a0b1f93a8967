#!/usr/bin/python3
"""A TCP proxy that cuts the connection after the k-th client command
(tests/support/fault_proxy.h).

  fault_proxy.py FOLDER --port N --target PORT [--cut-after K] [--reply-bytes B]
                 [--refuse COMMAND=REPLY]...

Listens on 127.0.0.1:N and relays each connection, one at a time, to
127.0.0.1:PORT. Every line the client sends (up to its LF) is one command;
the commands of all connections are counted together and written to
FOLDER/commands.log, one per line, as they are forwarded. After forwarding
the K-th command the proxy waits (at most two seconds) for the server's
first reply bytes, drops them and closes both sides: the server has carried
out the command and the client never hears of it. With --reply-bytes the
client still receives the first B bytes of that reply before the cut (a
message cut off halfway through). Connections after the cut
are relayed whole. FOLDER/cut holds the number of the command after which
the connection was cut, once it was. Without --cut-after nothing is cut.
A command whose first word is a refused COMMAND (any case) is counted and
logged but not forwarded: the proxy answers it with the REPLY line itself,
as a server that does not know the command would.
"""

import argparse
import os
import select
import socket

REPLY_WAIT = 2.0


def relay(client, target, state, log, folder, reply_bytes):
    try:
        upstream = socket.create_connection(("127.0.0.1", target))
    except OSError:
        client.close()
        return
    pending = b""
    cutting = False
    budget = reply_bytes  # reply bytes the client still gets once cutting
    try:
        while True:
            readable, _, _ = select.select([client, upstream], [], [], REPLY_WAIT if cutting else None)
            if cutting and not readable:
                break  # no reply came: cut all the same
            if upstream in readable:
                data = upstream.recv(65536)
                if not data:
                    break
                if cutting:
                    client.sendall(data[:budget])
                    budget -= min(budget, len(data))
                    if budget == 0:
                        break
                    continue
                client.sendall(data)
            if client in readable and not cutting:
                data = client.recv(65536)
                if not data:
                    break
                pending += data
                while b"\n" in pending and not cutting:
                    line, pending = pending.split(b"\n", 1)
                    words = line.split()
                    refusal = state["refusals"].get(words[0].upper()) if words else None
                    if refusal is None:
                        upstream.sendall(line + b"\n")
                    else:
                        client.sendall(refusal + b"\r\n")
                    state["count"] += 1
                    log.write(line.rstrip(b"\r").decode("latin-1") + "\n")
                    log.flush()
                    if state["count"] == state["cut_after"]:
                        cutting = True
                        with open(os.path.join(folder, "cut"), "w") as cut:
                            cut.write(str(state["count"]))
                if cutting:
                    pending = b""
    except OSError:
        pass
    finally:
        if cutting:
            state["cut_after"] = 0
        for side in (client, upstream):
            try:
                side.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            side.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--target", type=int, required=True)
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--reply-bytes", type=int, default=0)
    parser.add_argument("--refuse", action="append", default=[])
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(8)
    refusals = {}
    for rule in args.refuse:
        command, reply = rule.split("=", 1)
        refusals[command.upper().encode("latin-1")] = reply.encode("latin-1")
    state = {"count": 0, "cut_after": args.cut_after, "refusals": refusals}
    with open(os.path.join(folder, "commands.log"), "a") as log:
        while True:
            client, _ = listener.accept()
            relay(client, args.target, state, log, folder, args.reply_bytes)


if __name__ == "__main__":
    main()
