/*
 * Reads and writes encrypted database files with a separate Python implementation, so tests can
 * check the file format apart from the C++ reader. unabhaengigGelesen sends the embedded script a
 * JSON job of path and password pairs on stdin. It returns the parsed result array, one entry per
 * file, each with the kdf name, the iteration count and the decrypted document.
 */
#include "PqdbPruefer.h"

#include "support/TestSupport.h"

namespace pq::test {

// A file starts with a fixed five-byte prefix, a four-byte big-endian header length and a JSON
// header. The password and the header's salt and iteration count give a key via
// PBKDF2-HMAC-SHA256, which unwraps the 32-byte data key with AES-GCM (nonce first). That data key
// then opens the rest of the file. An optional "schreiben" job writes such a file with fresh
// random keys and 600000 iterations.
const char* const pqdbPruefer = R"PY(
import base64, hashlib, json, os, struct, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

auftragPqdbPruefer = json.load(sys.stdin)
def oeffne(key, box):
    return AESGCM(key).decrypt(box[:12], box[12:], None)

ergebnisse = []
for lesen in auftragPqdbPruefer["lesen"]:
    daten = open(lesen["pfad"], "rb").read()
    assert daten[:5] == b"PQSF\x02", daten[:5]
    (n,) = struct.unpack(">I", daten[5:9])
    kopf = json.loads(daten[9:9 + n].decode("utf-8"))
    schluessel = hashlib.pbkdf2_hmac("sha256", lesen["passwort"].encode("utf-8"),
                                     base64.b64decode(kopf["salt"], validate=True), kopf["iterations"], 32)
    datenschluessel = oeffne(schluessel, base64.b64decode(kopf["wrappedKey"], validate=True))
    assert len(datenschluessel) == 32
    ergebnisse.append({"kdf": kopf["kdf"], "iterations": kopf["iterations"],
                       "dokument": json.loads(oeffne(datenschluessel, daten[9 + n:]).decode("utf-8"))})

s = auftragPqdbPruefer.get("schreiben")
if s:
    datenschluessel = os.urandom(32)
    salz = os.urandom(16)
    schluessel = hashlib.pbkdf2_hmac("sha256", s["passwort"].encode("utf-8"), salz, 600000, 32)
    def versiegele(key, klar):
        nonce = os.urandom(12)
        return nonce + AESGCM(key).encrypt(nonce, klar, None)
    kopf = json.dumps({"kdf": "PBKDF2-HMAC-SHA256", "iterations": 600000,
                       "salt": base64.b64encode(salz).decode(),
                       "wrappedKey": base64.b64encode(versiegele(schluessel, datenschluessel)).decode()},
                      separators=(",", ":")).encode()
    with open(s["pfad"], "wb") as f:
        f.write(b"PQSF\x02" + struct.pack(">I", len(kopf)) + kopf
                + versiegele(datenschluessel, s["dokument"].encode("utf-8")))
json.dump(ergebnisse, sys.stdout, ensure_ascii=False)
)PY";

std::optional<json::Dokument> unabhaengigGelesen(const QList<std::pair<QString, QString>>& dateien)
{
    json::Writer w;
    w.startObject();
    w.key(u"lesen");
    w.startArray();
    for (const auto& [pfad, passwort] : dateien) {
        w.startObject();
        w.field(u"pfad", pfad);
        w.field(u"passwort", passwort);
        w.endObject();
    }
    w.endArray();
    w.endObject();
    // The script runs from its -c argument and reads the job from stdin; only reading jobs are
    // sent from here.
    const auto lauf = ausfuehren(python, { QStringLiteral("-c"), QString::fromUtf8(pqdbPruefer) }, w.result());
    if (lauf.exitCode != 0) {
        ADD_FAILURE() << "independent reader failed: " << lauf.stdErr.constData();
        return std::nullopt;
    }
    json::Dokument ergebnisse = json::parse(lauf.stdOut);
    // A result count that differs from the number of files is treated as a failure as well.
    if (ergebnisse.asArray().size() != dateien.size()) {
        ADD_FAILURE() << "independent reader returned " << ergebnisse.asArray().size() << " results";
        return std::nullopt;
    }
    return ergebnisse;
}

} // namespace pq::test
