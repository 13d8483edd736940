#!/usr/bin/env python3
"""Builds the seed corpus of every fuzz harness from data/ and small fixtures.

usage: make-seeds.py SOURCE_DIR OUT_DIR   (writes OUT_DIR/<harness>/<name>)
"""
import csv
import datetime
import gzip
import pathlib
import shutil
import struct
import sys
import zlib

src = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])
EPOCH = datetime.date(1899, 12, 30)


def seed(harness, name, data):
    folder = out / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


def draws():
    with open(src / "data" / "saturday-lotto-1986-2025.csv", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def record(row, super66=(0, 0, 0, 0, 0, 0)):
    day = (datetime.date.fromisoformat(row[0]) - EPOCH).days
    return struct.pack("<d8B6B2x", float(day), *[int(n) for n in row[1:9]], *super66)


if out.exists():
    shutil.rmtree(out)
header, rows = draws()

# Draw files: slices of the bundled history (a few KiB each keeps the inputs small), one with
# Super 66 digits, one with a trailing fragment, and a few damaged records.
for name, part in (("first", rows[:40]), ("middle", rows[1000:1120]), ("last", rows[-150:])):
    seed("drawfile", name + ".dat", b"".join(record(r) for r in part))
seed("drawfile", "super66.dat", b"".join(record(r, (1, 2, 3, 4, 5, 6)) for r in rows[:8]) + b"frag")
damaged = [record(r) for r in rows[200:212]]
damaged[3] = damaged[3][:8] + bytes([0, 46, 255, 7, 8, 9, 10, 10]) + damaged[3][16:]
damaged[5] = struct.pack("<d", float("nan")) + damaged[5][8:]
damaged[7] = struct.pack("<d", 1e300) + damaged[7][8:]
damaged[9] = struct.pack("<d", 38000.5) + damaged[9][8:]
seed("drawfile", "damaged.dat", b"".join(damaged))

# Generation: a history at the front, the steering bytes (parameters, seed, dates, locks) are
# taken from the end.
steering = bytes((i * 37 + 11) % 256 for i in range(160))
seed("generation", "history.bin", b"".join(record(r) for r in rows[-120:]) + steering)
seed("generation", "short.bin", b"".join(record(r) for r in rows[-12:]) + steering[::-1])

# CSV import.
text = "\n".join(",".join(r) for r in [header] + rows[:60]) + "\n"
seed("csvimport", "good.csv", text)
seed("csvimport", "crlf-bom.csv", "\ufeff" + text.replace("\n", "\r\n"))
seed("csvimport", "bad-line.csv", text.replace(",".join(rows[10]), "2001-02-30,1,2,3,4,5,46,7"))
seed("csvimport", "header-only.csv", ",".join(header) + "\n")

# Results files as players download them, merged into a stored history.
seed("resultsfile", "own-export.csv", text)
seed("resultsfile", "named.csv", "Draw number,Draw date,Winning Number 1,Winning Number 2,Winning Number 3,"
     "Winning Number 4,Winning Number 5,Winning Number 6,Supplementary Number 1,Supplementary Number 2\r\n"
     "4624,20/12/2025,5,12,19,22,30,45,41,2\r\n4626,27/12/2025,3,11,19,27,35,43,8,40\r\n")
seed("resultsfile", "positional.txt", "20251220;5;12;19;22;30;45;41;2\n\"27.12.2025\";3;11;19;27;35;43;8;40\n")
seed("resultsfile", "seven.csv", "2025-12-23,1,2,3,4,5,6,7,8,9\n")

# Tip files: the first byte chooses the locks.
seed("tipfile", "sheet.tlt", b"\x05" + b"5,12,19,30,41,44\r\n3,9,17,25,33,41\r\n,,,,,\r\n1,2,3,4,5,6:comment\r\n")
seed("tipfile", "odd.tlt", b"\x00" + b"7,x,9,10,11,12\n46,0,-1,+5,07,45\r1,2,3\r\n\r\n")

# Draw-update answers: the first byte chooses the status (0 is 200, 4 is 500).
seed("drawupdate", "two.txt", b"\x00" + b"x,5,12,19,30,41,44,7,9;123456\r\n20250111,1,2,3,4,5,6,7,8;000000\n")
seed("drawupdate", "bad.txt", b"\x00" + b"x,5,12,19,30,41,44,7,9;12\n,1,2,3,4,5,46,7,8;\nrest\n")
seed("drawupdate", "message.txt", b"\x00" + "Keine Ziehung an diesem Tag\n".encode())
seed("drawupdate", "notyet.txt", b"\x04")

# The site: the bytes of one connection; the first byte cuts them (bits 0-1: pieces of 1, 7, 64
# or 4096 bytes; bit 2: the peer never reads).
get = b"GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313 HTTP/1.1\r\nHost: 127.0.0.1:8045\r\n\r\n"
seed("site", "pipelined.txt", b"\x02" + get * 3 + b"HEAD /lotto/lotto.asp?Tipps=5 HTTP/1.1\r\nHost: s\r\n\r\n")
seed("site", "basket.txt", b"\x01" + b"GET /lotto/warenkorb2.asp?%26kasten1%3D1%2C2%2C3%2C4%2C5%2C6%26kasten2%3D%3Cb%3E"
     b"&x=1 HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /scripts/..%2Fx.txt HTTP/1.0\r\n\r\n")
seed("site", "body.txt", b"\x03" + b"POST /x HTTP/1.1\r\nHost: s\r\nContent-Length: 5\r\n\r\nhello" + get
     + b"GET / HTTP/1.1\r\nHost: s\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
seed("site", "stuffed.txt", b"\x06" + get * 40)
seed("site", "odd.txt", b"\x00" + b"\r\n\r\nGET http://s/lotto/lotto.asp?Tipps=13 HTTP/1.1\r\nHost: s\r\nUpgrade: h2c\r\n\r\n"
     + b"GET / HTTP/2.0\r\n\r\n")

# The client's reader of answers: the first byte cuts them (bits 0-1: pieces of 1, 3, 64 or
# all bytes; bit 2: the connection closes after them).
line = b"20100313,9,10,11,12,13,14,1,2;123456\n"
seed("httpanswer", "length.txt", b"\x02HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(line) + line)
seed("httpanswer", "chunked.txt", b"\x01HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + line[:16]
     + b"\r\n%x;ext=1\r\n" % (len(line) - 16) + line[16:] + b"\r\n0\r\nX-T: 1\r\n\r\n")
seed("httpanswer", "close.txt", b"\x04HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 500 Keine Ziehung\r\n\r\nnoch nicht da\n")
seed("httpanswer", "gzip.txt", b"\x03HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n"
     % len(gzip.compress(line)) + gzip.compress(line))
seed("httpanswer", "deflate.txt", b"\x06HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Encoding: deflate\r\n\r\n"
     + zlib.compress(line))

# Number lists.
seed("numberlist", "weights.tlw", "".join((str(n * 13 % 200) if n % 3 else "") + "\r\n" for n in range(1, 46)))
seed("numberlist", "short.tlw", "1\n\n9999\n0\n")

# Settings store.
store = [
    "ZahloraSettings 1",
    "[SOFTWARE\\Tessmar\\Zahlora]",
    "Losnummer=string:4711",
    "NeuerSchein=int:0",
    "Chekcbox1=int:1",
    "Chekcbox16=int:0",
    "Chekcbox17=int:0",
    "height=int:700",
    "Sprache=int:2",
    "UpDown7=int:40000",
    "UpDown12=int:31",
    "Edit1=string:7",
    "Edit2=string:x\\ty",
    "Edit1F8=string:14",
    "ZWEIPREIS=string:0,50",
    "Browser=string:nein",
    "URLEdit=string:http://www.tessmar.example/",
    "ProxyHostEdit=string:",
    "DateTimePicker2=binary:0000000080e9de40",
    "; a comment",
    "[SOFTWARE\\Tessmar\\Klickwerk\\Settings]",
    "Pfad\\x3d=string:C:\\\\Programme\\n",
    "Blob=binary:00ff",
]
seed("settings", "store.conf", "\n".join(store) + "\n")
seed("settings", "wrong-types.conf", "ZahloraSettings 2\n[SOFTWARE\\Tessmar\\Zahlora]\nLosnummer=string:1\nChekcbox3=string:1\n"
     "Sprache=binary:01\nDateTimePicker2=int:5\nURLEdit=int:1\n[\\]\nx=int:1\n")

# Language files: a translation (escaped as FuzzedDataProvider reads a string, ended by "\" and
# one more character), then the base file.
land = src / "data" / "land"
base = (land / "Zahlora.txt").read_bytes()
base = b"\n".join(base.split(b"\n")[:200]) + b"\n"
for code in ("en", "ru"):
    translation = (land / ("Zahlora.txt." + code)).read_bytes()
    translation = b"\n".join(translation.split(b"\n")[:80]) + b"\n"
    seed("language", "base-" + code + ".txt", translation.replace(b"\\", b"\\\\") + b"\\;" + base)
for code in ("de", "fr"):
    seed("language", "meldungen-" + code + ".txt", b"\\;" + (land / ("meldungen.txt." + code)).read_bytes())
seed("language", "latin1.txt", b"\\;" + "Form1\r\nLabel1\r\nGr\u00f6\u00dfe\r\nHinweis\r\n0\r\n".encode("latin-1"))
seed("language", "utf16.txt", b"\\;" + b"\xff\xfe" + "Form1\nEdit1\nZahl\n\n1\n".encode("utf-16-le"))

# Command-line arguments, one a line.
seed("cliargs", "full.txt", "\n".join(["--seed", "4711", "--to", "2025-12-27", "--from", "2005-04-02", "--days", "sat,wed",
                                     "--set", "CheckBox9=0", "--set", "UpDown8=12", "--lock", "3=4,17,23,31,38,44",
                                     "--stored", "--store", "s.conf", "--out", "t.tlt"]))
seed("cliargs", "days.txt", "sat, MON ,wed")
seed("cliargs", "bad.txt", "--seed\n-1\n--lock\n13=1,2,3,4,5,6")

# The request a later start of the window sends the running one.
seed("startrequest", "open.txt", "open\t/home/user/Tipps/20251227.tlt\nopen\t/tmp/\u00fcber uns.tlt\n\n")
seed("startrequest", "show.txt", "show\n\n")
seed("startrequest", "mixed.txt", b"open\trelative.tlt\nopen\t/a\r\nopen\t/\xff.tlt\n\nopen\t/after.tlt\n\n")
