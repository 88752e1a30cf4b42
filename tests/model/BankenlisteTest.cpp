/*
 * Exercises the checks on a downloaded bank list: verifying a signature against a raw Ed25519
 * public key given as base64, the single verdict befund returns for a list with its signature
 * file, a key and the head of the list in use, and storing the pair on disk. Lists are built by a
 * helper holding two banks. Signatures come from a test key pair or from the openssl command line.
 * A missing key is reported ahead of any signature problem, and a readable list is judged by its
 * version. Reading a stored list back returns its bytes only while its signature file still
 * verifies.
 */
#include "model/Bankenliste.h"
#include "platform/Dateien.h"

#include "support/TestSchluesselpaar.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

using namespace pq;
using Fall = Bankenliste::Befund::Fall;
using Bankenliste::Befund;
using Bankenliste::Kopf;

namespace {

using test::Schluesselpaar;

// Writes the version and date as raw JSON so cases can put in text, fractions or plain numbers; an
// empty date leaves the field out. The list always holds the same two banks, hence the count of 2
// in expected heads.
QByteArray listeBankenliste(const QByteArray& fassung, const QByteArray& stand = "\"2026-11-17\"")
{
    QByteArray kopf = "{\"fassung\":" + fassung;
    if (!stand.isEmpty())
        kopf += ",\"stand\":" + stand;
    return kopf
        + ",\"banken\":{\"10070000\":{\"n\":\"Deutsche Bank\",\"o\":\"Berlin\"},"
          "\"50010517\":{\"n\":\"ING-DiBa\",\"o\":\"Frankfurt am Main\"}}}";
}

// Turns hex into bytes; an empty string gives an empty message.
QByteArray vonHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

} // namespace

TEST(Bankenliste, VerifiesTheRfc8032TestVectorsAndRejectsAnyChange)
{
    struct Vektor
    {
        const char* schluessel;
        const char* nachricht;
        const char* signatur;
    };
    // Fixed triples of public key, message and signature in hex, the first with an empty message.
    const Vektor vektoren[] = {
        { "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f059"
            "5b"
            "be24655141438e7a100b" },
        { "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4"
            "30"
            "2aeeb00d291612bb0c00" },
        { "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
            "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e971"
            "6e"
            "d28dc027beceea1ec40a" },
    };
    for (const Vektor& v : vektoren) {
        // istEcht takes the key as base64 text of its raw bytes, so the hex key is re-encoded.
        const QString schluessel = QString::fromLatin1(vonHex(v.schluessel).toBase64());
        const QByteArray nachricht = vonHex(v.nachricht);
        const QByteArray signatur = vonHex(v.signatur);
        SCOPED_TRACE(v.nachricht);
        // Each valid triple must pass, while one appended byte, one flipped bit in the signature
        // or an empty key must each fail.
        EXPECT_TRUE(Bankenliste::istEcht(nachricht, signatur, schluessel));
        EXPECT_FALSE(Bankenliste::istEcht(QByteArray(nachricht + 'x'), signatur, schluessel));
        QByteArray verfaelscht = signatur;
        verfaelscht[10] = char(verfaelscht[10] ^ 0x01);
        EXPECT_FALSE(Bankenliste::istEcht(nachricht, verfaelscht, schluessel));
        EXPECT_FALSE(Bankenliste::istEcht(nachricht, signatur, QString()));
    }
}

TEST(Bankenliste, AcceptsAListSignedWithTheOpensslCommandLine)
{
    // Needs the openssl program, which generates a key, exports its public half and signs the raw
    // file bytes.
    PQ_REQUIRE_PROGRAM(QStringLiteral("openssl"));
    QTemporaryDir ordner;
    const QString d = ordner.path() + u'/';
    const QByteArray daten = listeBankenliste("7");
    Dateien::schreibeAtomar(d + QStringLiteral("banken.json"), daten);
    const auto openssl = [](const QStringList& argumente) {
        const test::Prozessergebnis r = test::ausfuehren(QStringLiteral("openssl"), argumente);
        EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
        return r.stdOut;
    };
    openssl({ QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
        QStringLiteral("-out"), d + QStringLiteral("key.pem") });
    // The DER form of an Ed25519 public key ends with its 32 raw bytes.
    const QByteArray der = openssl({ QStringLiteral("pkey"), QStringLiteral("-in"), d + QStringLiteral("key.pem"),
        QStringLiteral("-pubout"), QStringLiteral("-outform"), QStringLiteral("DER") });
    const QString schluessel = QString::fromLatin1(der.right(32).toBase64());
    openssl({ QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
        d + QStringLiteral("key.pem"), QStringLiteral("-in"), d + QStringLiteral("banken.json"), QStringLiteral("-out"),
        d + QStringLiteral("banken.sig") });
    // The signature file holds the base64 of the raw signature bytes followed by a line break.
    const QByteArray signaturdatei = test::dateiLesen(d + QStringLiteral("banken.sig")).toBase64() + '\n';

    // With version 6 in use, the signed version 7 is usable, and the verdict carries the new
    // list's head with its own bank count of 2, not the 3 passed in.
    EXPECT_EQ(Bankenliste::befund(daten, signaturdatei, Kopf { 6, QStringLiteral("2026-01-01"), 3 }, schluessel),
        Befund::brauchbar(Kopf { 7, QStringLiteral("2026-11-17"), 2 }));
}

TEST(Bankenliste, GivesOneVerdictForEveryDefectOfKeySignatureAndList)
{
    const Schluesselpaar paar;
    const QString k = paar.oeffentlich();
    // Head of the list in use; the equal, older and bare-map cases report it back unchanged rather
    // than the candidate's head.
    const Kopf inGebrauch { 6, QStringLiteral("2026-01-01"), 3800 };
    const QByteArray v7 = listeBankenliste("7");
    // The bare signature in base64 with no line break, the base for the malformed signature cases.
    const QByteArray sig = paar.signatur(v7).toBase64();
    const QByteArray bareMap = R"({"10070000":{"n":"Deutsche Bank","o":"Berlin"},"12030000":{"n":"DKB","o":"Berlin"}})";

    struct Fall_
    {
        const char* name;
        QByteArray liste;
        std::optional<QByteArray> signatur;
        QString schluessel;
        Befund erwartet;
    };
    const auto signiert = [&](const QByteArray& daten) { return std::optional(paar.signaturdatei(daten)); };
    QByteArray einByteAnders = v7;
    // Changing one letter, or only adding a blank after a key, both break the signature, because
    // it covers the raw bytes and not the parsed content.
    einByteAnders.replace("Berlin", "Berlim");
    QByteArray andererAbstand = v7;
    andererAbstand.replace("\"banken\":", "\"banken\": ");
    QByteArray ohneOrt = v7;
    ohneOrt.replace(",\"o\":\"Berlin\"", "");
    const QByteArray bareMapOhneOrt = R"({"10070000":{"n":"Deutsche Bank","o":"Berlin"},"12030000":{"n":"DKB"}})";
    const QByteArray liste0 = R"({"fassung":7,"stand":"2026-11-17","banken":{}})";
    // Base64 whose unused bits are not zero: the same bytes in a form no writer produces.
    QByteArray ueberzaehligeBits = sig;
    const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // A 64-byte signature encodes as 88 characters ending in two pad signs. Character 85 carries
    // the last two bits of the final byte plus four unused bits, so setting its lowest bit changes
    // only an unused one.
    ueberzaehligeBits[85] = alphabet[alphabet.indexOf(sig[85]) | 1];
    // A valid key cut to 31 bytes, which verification rejects as forged rather than as missing.
    const QString kurzerSchluessel = QString::fromLatin1(QByteArray::fromBase64(k.toLatin1()).left(31).toBase64());

    // A signature file that is not exactly 64 bytes of single-line, canonical base64 counts as no
    // signature, though surrounding blanks and a trailing line break are allowed. A short,
    // unreadable or wrong key counts as a forgery. A verified list must parse in full with at
    // least one bank, or it is unreadable. Only a version higher than the one in use is usable.
    const QList<Fall_> faelle {
        { "empty key", v7, std::nullopt, QString(), Befund::nur(Fall::keinSchluessel) },
        { "empty key, valid signature", v7, signiert(v7), QString(), Befund::nur(Fall::keinSchluessel) },
        { "no signature file", v7, std::nullopt, k, Befund::nur(Fall::ohneSignatur) },
        { "63 bytes", v7, paar.signatur(v7).left(63).toBase64(), k, Befund::nur(Fall::ohneSignatur) },
        { "65 bytes", v7, QByteArray(paar.signatur(v7) + 'x').toBase64(), k, Befund::nur(Fall::ohneSignatur) },
        { "not base64", v7, QByteArray("das ist keine Signatur"), k, Befund::nur(Fall::ohneSignatur) },
        { "over two lines", v7, QByteArray(sig.left(44) + '\n' + sig.mid(44)), k, Befund::nur(Fall::ohneSignatur) },
        { "missing padding", v7, QByteArray(sig).replace('=', ""), k, Befund::nur(Fall::ohneSignatur) },
        { "spare bits set", v7, ueberzaehligeBits, k, Befund::nur(Fall::ohneSignatur) },
        { "trailing line break", v7, QByteArray(sig + "\r\n"), k,
            Befund::brauchbar(Kopf { 7, QStringLiteral("2026-11-17"), 2 }) },
        { "surrounding blanks", v7, QByteArray("  \t" + sig + "  "), k,
            Befund::brauchbar(Kopf { 7, QStringLiteral("2026-11-17"), 2 }) },
        { "31-byte key", v7, signiert(v7), kurzerSchluessel, Befund::nur(Fall::gefaelscht) },
        { "key not base64", v7, signiert(v7), QStringLiteral("kein Schlüssel"), Befund::nur(Fall::gefaelscht) },
        { "other key", v7, signiert(v7), Schluesselpaar().oeffentlich(), Befund::nur(Fall::gefaelscht) },
        { "one changed byte", einByteAnders, signiert(v7), k, Befund::nur(Fall::gefaelscht) },
        { "changed white space", andererAbstand, signiert(v7), k, Befund::nur(Fall::gefaelscht) },
        { "fassung as a text", listeBankenliste("\"7\""), signiert(listeBankenliste("\"7\"")), k,
            Befund::nur(Fall::unlesbar) },
        { "fassung a fraction", listeBankenliste("7.5"), signiert(listeBankenliste("7.5")), k,
            Befund::nur(Fall::unlesbar) },
        { "not JSON", "banken", signiert("banken"), k, Befund::nur(Fall::unlesbar) },
        { "empty object", "{}", signiert("{}"), k, Befund::nur(Fall::unlesbar) },
        // What a later start could not load is no usable list at download time either.
        { "without stand", listeBankenliste("7", {}), signiert(listeBankenliste("7", {})), k,
            Befund::nur(Fall::unlesbar) },
        { "stand a number", listeBankenliste("7", "20261117"), signiert(listeBankenliste("7", "20261117")), k,
            Befund::nur(Fall::unlesbar) },
        { "entry without o", ohneOrt, signiert(ohneOrt), k, Befund::nur(Fall::unlesbar) },
        { "bare map, entry without o", bareMapOhneOrt, signiert(bareMapOhneOrt), k, Befund::nur(Fall::unlesbar) },
        { "no banks", liste0, signiert(liste0), k, Befund::nur(Fall::unlesbar) },
        { "newer", v7, signiert(v7), k, Befund::brauchbar(Kopf { 7, QStringLiteral("2026-11-17"), 2 }) },
        { "equal", listeBankenliste("6"), signiert(listeBankenliste("6")), k, Befund::schonAktuell(inGebrauch) },
        { "older", listeBankenliste("5"), signiert(listeBankenliste("5")), k, Befund::schonAktuell(inGebrauch) },
        { "bare map", bareMap, signiert(bareMap), k, Befund::schonAktuell(inGebrauch) },
    };
    for (const Fall_& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Bankenliste::befund(f.liste, f.signatur, inGebrauch, f.schluessel), f.erwartet);
    }

    // The bare map reads as version 0, so it is not newer even than "no list".
    EXPECT_EQ(Bankenliste::kopf(bareMap), (Kopf { 0, QString(), 2 }));
    // The verdict hands back the head it was given, here Kopf::keiner().
    EXPECT_EQ(Bankenliste::befund(bareMap, signiert(bareMap), Kopf::keiner(), k), Befund::schonAktuell(Kopf::keiner()));
}

TEST(Bankenliste, StoresThePairAndReadsItBackOnlyWhileItVerifies)
{
    const Schluesselpaar paar;
    const QByteArray daten = listeBankenliste("7");
    QTemporaryDir temp;
    const QString ordner = temp.path() + QStringLiteral("/neu/Pennyquill");

    // The target folder and its parent do not exist yet, so lege has to create both.
    Bankenliste::lege(daten, paar.signaturdatei(daten), ordner);
    EXPECT_EQ(test::dateiLesen(ordner + QStringLiteral("/banken.json")), daten);
    // The stored bytes come back unchanged only with the key that signed them; another key or an
    // empty one gives nothing.
    EXPECT_EQ(Bankenliste::abgelegteNutzdaten(ordner, paar.oeffentlich()), daten);
    EXPECT_EQ(Bankenliste::abgelegteNutzdaten(ordner, Schluesselpaar().oeffentlich()), std::nullopt);
    EXPECT_EQ(Bankenliste::abgelegteNutzdaten(ordner, QString()), std::nullopt);

    // A list changed on disk no longer counts.
    Dateien::schreibeAtomar(Bankenliste::ablage(ordner), listeBankenliste("8"));
    // The old signature file stays in place, so the rewritten list no longer verifies.
    EXPECT_EQ(Bankenliste::abgelegteNutzdaten(ordner, paar.oeffentlich()), std::nullopt);

    // A list without its signature file is nothing.
    Bankenliste::lege(daten, paar.signaturdatei(daten), ordner);
    QFile::remove(Bankenliste::signaturablage(ordner));
    EXPECT_EQ(Bankenliste::abgelegteNutzdaten(ordner, paar.oeffentlich()), std::nullopt);

    // A folder that cannot be made (a file is in the way) fails with the file error.
    Dateien::schreibeAtomar(temp.path() + QStringLiteral("/datei"), "x");
    EXPECT_THROW(
        Bankenliste::lege(daten, paar.signaturdatei(daten), temp.path() + QStringLiteral("/datei/unter")), DateiFehler);
}
