"""Lists a content file as python3-olefile reads it, one line per fact:

  storage PATH            every sub-storage ("/" between names)
  stream PATH SIZE        every stream and its length
  record STREAM KEY=VALUE every record of the record streams named on the
                          command line after the file (128-byte records)
  body PATH BYTES         the "CONTENT" stream of every item, as a Python
                          bytes literal

Exits 2 when olefile does not take the file for a compound file.
"""
import sys

import olefile


def records(data, size):
    for start in range(0, len(data) - size + 1, size):
        record = data[start:start + size]
        key, _, rest = record.partition(b"\0")
        value = rest.split(b"\0", 1)[0]
        yield key.decode("cp1252"), value.decode("cp1252")


def main():
    path = sys.argv[1]
    record_streams = {name: int(size) for name, size in (arg.split("=") for arg in sys.argv[2:])}
    if not olefile.isOleFile(path):
        sys.exit(2)
    ole = olefile.OleFileIO(path)
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        joined = "/".join(entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            print("storage", joined)
            continue
        data = ole.openstream(entry).read()
        print("stream", joined, len(data))
        if entry[-1] in record_streams:
            for key, value in records(data, record_streams[entry[-1]]):
                print("record", joined, key + "=" + value)
        if entry[-1] == "CONTENT":
            print("body", joined, repr(data))
    ole.close()


main()
