# Turns the X screen that Xvfb keeps in an XWD file (its -fbdir option) into a PNG, with
# nothing but the standard library: the test machines have no xwd and no ImageMagick.
# Only the 24-bit screen the test asks for (32 bits a pixel) is handled.
# Usage: python3 bildschirmfoto.py <Xvfb_screen0> <out.png>
import struct, sys, zlib

daten = open(sys.argv[1], "rb").read()
kopf = struct.unpack(">25I", daten[:100])
(kopfgroesse, _, _, _, breite, hoehe, _, byte_order, _, _, _, bpp, zeilenlaenge,
 _, rot, gruen, blau, _, _, farben) = kopf[:20]
if bpp != 32:
    sys.exit("unsupported XWD: %d bits a pixel" % bpp)

def stelle(maske):
    # The byte of a 32-bit pixel that holds the 8-bit channel with this mask.
    schiebung = {0xff: 0, 0xff00: 1, 0xff0000: 2, 0xff000000: 3}[maske]
    return schiebung if byte_order == 0 else 3 - schiebung

r, g, b = stelle(rot), stelle(gruen), stelle(blau)
anfang = kopfgroesse + farben * 12
roh = bytearray()
for y in range(hoehe):
    zeile = daten[anfang + y * zeilenlaenge: anfang + y * zeilenlaenge + breite * 4]
    rgb = bytearray(breite * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = zeile[r::4], zeile[g::4], zeile[b::4]
    roh += b"\0" + rgb

def block(art, inhalt):
    return (struct.pack(">I", len(inhalt)) + art + inhalt
            + struct.pack(">I", zlib.crc32(art + inhalt) & 0xffffffff))

with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n"
            + block(b"IHDR", struct.pack(">IIBBBBB", breite, hoehe, 8, 2, 0, 0, 0))
            + block(b"IDAT", zlib.compress(bytes(roh), 6))
            + block(b"IEND", b""))
