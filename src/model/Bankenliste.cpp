/*
 * Implements the signed bank list. It parses list JSON under tight limits into a header and bank
 * entries, checks detached Ed25519 signatures through OpenSSL, and stores a list-and-signature
 * pair in a folder and reads it back. `befund` runs its checks in an order where only bytes whose
 * signature verified are ever parsed, and `abgelegteNutzdaten` verifies again on every read.
 * OpenSSL handles are held in unique_ptr with the deleters defined here, so each early return
 * frees them.
 */
#include "model/Bankenliste.h"

#include "model/Json.h"
#include "platform/Dateien.h"

#include <memory>
#include <openssl/evp.h>

namespace pq::Bankenliste {

namespace {

// A bank list is flat: root, bank map, entry. The limits leave room for ten times the
// banks that exist, and keep a hostile document from costing more than a few megabytes.
json::Limits grenzen()
{
    json::Limits l;
    l.maxBytes = maxListengroesse;
    l.maxDepth = 8;
    l.maxStringBytes = 64 * 1024;
    l.maxValues = 4 * 1024 * 1024;
    return l;
}

struct PkeyFrei
{
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFrei
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The key in OpenSSL's form; null when the text is not base64 of a 32-byte Ed25519 key.
std::unique_ptr<EVP_PKEY, PkeyFrei> oeffentlicherSchluessel(const QString& schluessel)
{
    // Anything that is not exactly 32 decoded bytes, the raw Ed25519 public key length, returns
    // null before OpenSSL is called.
    const std::optional<QByteArray> roh = json::strengesBase64(schluessel.toUtf8());
    if (!roh || roh->size() != 32)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, PkeyFrei>(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(roh->constData()), size_t(roh->size())));
}

bool pruefe(EVP_PKEY* schluessel, QByteArrayView nutzdaten, QByteArrayView signatur)
{
    // An Ed25519 signature is always 64 bytes, so any other length is refused before a context is
    // created.
    if (signatur.size() != 64)
        return false;
    const std::unique_ptr<EVP_MD_CTX, MdCtxFrei> ctx(EVP_MD_CTX_new());
    // Digest and engine are null because Ed25519 hashes internally; any return other than 1 counts
    // as a failed check.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, schluessel) != 1)
        return false;
    // Ed25519 is one-shot: the whole message goes in with the signature.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signatur.data()), size_t(signatur.size()),
               reinterpret_cast<const unsigned char*>(nutzdaten.data()), size_t(nutzdaten.size()))
        == 1;
}

QHash<QString, BankInfo> banken(const json::Value& karte)
{
    const json::Value::Object& mitglieder = karte.asObject(u"banken");
    // An empty map throws instead of yielding an empty directory.
    if (mitglieder.isEmpty())
        throw JsonFehler(QStringLiteral("In der Bankenliste steht keine Bank."));
    QHash<QString, BankInfo> ergebnis;
    ergebnis.reserve(mitglieder.size());
    for (const auto& [bankCode, eintrag] : mitglieder) {
        const QString wo = QStringLiteral("Bank ") + json::zitiert(bankCode);
        const json::ObjectReader r(eintrag, wo);
        // "n" (name) and "o" (city) are required; "b" and "u" default to empty text, matching
        // BankInfo's empty BIC and address.
        BankInfo info { bankCode, r.required<QString>(u"n"), r.required<QString>(u"o"),
            r.optional<QString>(u"b").value_or(QString()), r.optional<QString>(u"u").value_or(QString()) };
        // Two entries for one bank code would leave it to chance which address is used.
        if (ergebnis.contains(bankCode))
            throw JsonFehler(QStringLiteral("Die Bankleitzahl ") + json::zitiert(bankCode)
                + QStringLiteral(" steht mehrfach in der Liste."));
        ergebnis.insert(bankCode, std::move(info));
    }
    return ergebnis;
}

} // namespace

QString name(Befund::Fall fall)
{
    switch (fall) {
    case Befund::Fall::brauchbar:
        return QStringLiteral("brauchbar");
    case Befund::Fall::schonAktuell:
        return QStringLiteral("schonAktuell");
    case Befund::Fall::keinSchluessel:
        return QStringLiteral("keinSchluessel");
    case Befund::Fall::ohneSignatur:
        return QStringLiteral("ohneSignatur");
    case Befund::Fall::gefaelscht:
        return QStringLiteral("gefaelscht");
    case Befund::Fall::unlesbar:
        return QStringLiteral("unlesbar");
    }
    // Reached only for a value outside the named cases, which gets an empty name.
    return {};
}

Inhalt lies(QByteArrayView aus)
{
    const json::Dokument wurzel = json::parse(aus, grenzen());
    // The shape chooses the form. {"fassung":3,"stand":"…","banken":{…}} takes the wrapper branch,
    // while a root without an object under "banken" is read as the bare map and keeps fassung 0.
    const json::Value* karte = wurzel.typ() == json::Value::Typ::object ? wurzel.find(u"banken") : nullptr;
    // Each part is read on its own: g++ 12 gets the clean-up wrong when an exception leaves
    // a braced aggregate initialisation halfway.
    Inhalt inhalt;
    if (!karte || karte->typ() != json::Value::Typ::object) {
        inhalt.banken = banken(wurzel);
    } else {
        const json::ObjectReader r(wurzel, u"Bankenliste");
        inhalt.kopf.fassung = r.required<qint64>(u"fassung");
        inhalt.kopf.stand = r.required<QString>(u"stand");
        inhalt.banken = banken(*karte);
    }
    // The count comes from the parsed entries and is never read from the document.
    inhalt.kopf.anzahl = inhalt.banken.size();
    return inhalt;
}

std::optional<Kopf> kopf(QByteArrayView aus)
{
    try {
        // `lies` parses every entry, so a header is returned only when the whole list is valid.
        return lies(aus).kopf;
    } catch (const JsonFehler&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> signaturbytes(QByteArrayView aus)
{
    // The size cap applies before decoding, so an oversized file costs no UTF-8 conversion.
    if (aus.size() > maxSignaturgroesse)
        return std::nullopt;
    const QString text = QString::fromUtf8(aus).trimmed();
    const std::optional<QByteArray> bytes = json::strengesBase64(text.toUtf8());
    if (!bytes || bytes->size() != 64)
        return std::nullopt;
    return bytes;
}

bool istEcht(QByteArrayView nutzdaten, QByteArrayView signatur, const QString& schluessel)
{
    if (schluessel.isEmpty())
        return false;
    const auto pkey = oeffentlicherSchluessel(schluessel);
    return pkey && pruefe(pkey.get(), nutzdaten, signatur);
}

// Equal versions are not newer: fassung 5 against 5 gives false, so `befund` reports schonAktuell.
bool istNeuer(const Kopf& kopf, const Kopf& als)
{
    return kopf.fassung > als.fassung;
}

Befund befund(QByteArrayView nutzdaten, const std::optional<QByteArray>& signatur, const Kopf& gegenueber,
    const QString& schluessel)
{
    // A missing key is reported first, so no signature work happens without one.
    if (schluessel.isEmpty())
        return Befund::nur(Befund::Fall::keinSchluessel);
    if (!signatur)
        return Befund::nur(Befund::Fall::ohneSignatur);
    // A signature that is present but not one line of base64 decoding to 64 bytes is reported the
    // same as a missing one.
    const std::optional<QByteArray> bytes = signaturbytes(*signatur);
    if (!bytes)
        return Befund::nur(Befund::Fall::ohneSignatur);
    const auto pkey = oeffentlicherSchluessel(schluessel);
    if (!pkey || !pruefe(pkey.get(), nutzdaten, *bytes))
        return Befund::nur(Befund::Fall::gefaelscht);
    // Parsing happens only here, after verification, so unsigned bytes never reach the JSON
    // reader.
    const std::optional<Kopf> neu = kopf(nutzdaten);
    if (!neu)
        return Befund::nur(Befund::Fall::unlesbar);
    if (istNeuer(*neu, gegenueber))
        return Befund::brauchbar(*neu);
    // This case carries the header in use, not the downloaded one.
    return Befund::schonAktuell(gegenueber);
}

QString ablage(const QString& in)
{
    return in + QStringLiteral("/banken.json");
}

QString signaturablage(const QString& in)
{
    return ablage(in) + QStringLiteral(".sig");
}

void lege(QByteArrayView nutzdaten, QByteArrayView signatur, const QString& in)
{
    if (!Dateien::legeOrdnerAn(in))
        throw DateiFehler::ordnerFehlt(in);
    // The signature is written first. An interrupted store then leaves either the old list with a
    // new signature or no list, and neither verifies.
    Dateien::schreibeAtomar(signaturablage(in), signatur);
    Dateien::schreibeAtomar(ablage(in), nutzdaten);
}

std::optional<QByteArray> abgelegteNutzdaten(const QString& in, const QString& schluessel)
{
    if (schluessel.isEmpty())
        return std::nullopt;
    QByteArray nutzdaten;
    QByteArray signatur;
    try {
        // Both reads are capped at the same limits as a download, and a missing or unreadable file
        // returns absent instead of throwing.
        nutzdaten = Dateien::lies(ablage(in), maxListengroesse);
        signatur = Dateien::lies(signaturablage(in), maxSignaturgroesse);
    } catch (const DateiFehler&) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = signaturbytes(signatur);
    if (!bytes || !istEcht(nutzdaten, *bytes, schluessel))
        return std::nullopt;
    return nutzdaten;
}

} // namespace pq::Bankenliste
