"""Lists a compound file as python3-olefile reads it, one line per element:

    storage <path> <created> <modified>
    stream <path> <size> <crc32 of the bytes, 8 hex digits>

Paths join names with "/"; names are printed as Windows-1252 bytes escaped
as \\xNN when outside printable ASCII; times are the raw 64-bit values of the
directory entry and also olefile's datetime in ISO form ("-" when none).
Exit status 2 when olefile refuses the file.
"""
import sys
import zlib

import olefile


def show(name):
    out = []
    for ch in name:
        try:
            b = ch.encode("cp1252")
        except UnicodeEncodeError:
            b = b"?"
        for byte in b:
            out.append(chr(byte) if 0x21 <= byte < 0x7F and byte != 0x5C else "\\x%02x" % byte)
    return "".join(out)


def main(path):
    try:
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as error:  # noqa: BLE001 - any refusal counts
        print("refused: %s" % error)
        return 2
    for entry in ole.listdir(streams=True, storages=True):
        path_text = "/".join(show(part) for part in entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            sid = ole._find(entry)
            d = ole.direntries[sid]
            m = ole.getmtime(entry)
            print("storage %s %d %d %s" % (path_text, d.createTime, d.modifyTime,
                                          m.isoformat() if m else "-"))
        else:
            data = ole.openstream(entry).read()
            print("stream %s %d %08x" % (path_text, len(data), zlib.crc32(data)))
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
