#pragma once

#include "model/BankInfo.h"
#include "platform/Programmordner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

// The signed bank list: reading its header, checking a downloaded list and its detached
// Ed25519 signature against the list in use, storing an accepted pair in the program
// folder and reading it back, verified again on every read. Stateless; any thread.
namespace pq::Bankenliste {

// The maker's Ed25519 public key (raw 32 bytes, base64). Lists are signed outside the
// program with the matching private key; an empty text would mean that no key is built in.
inline constexpr char16_t pruefschluesselText[] = u"/6KxNFRRsIOIZKI9Dju8JRd1WjxDoPGzPSygCuvo3KE=";
inline QString pruefschluessel()
{
    return QString::fromUtf16(pruefschluesselText);
}

// The header of a list.
struct Kopf
{
    qint64 fassung = 0; // a higher number is a newer list
    QString stand; // the date of the data as the list states it; may be empty
    qint64 anzahl = 0; // banks in the list

    // The header of no list.
    static Kopf keiner() { return Kopf {}; }

    bool operator==(const Kopf&) const = default;
};

// The verdict on a downloaded list.
struct Befund
{
    enum class Fall {
        brauchbar, // signature valid, header readable, newer than the list in use (kopf: the new header)
        schonAktuell, // signature valid, header readable, not newer (kopf: the header in use)
        keinSchluessel, // no verification key built in
        ohneSignatur, // no signature, or none of the right form
        gefaelscht, // unusable key or a signature that does not match
        unlesbar, // valid signature but no readable header
    };

    Fall fall = Fall::ohneSignatur;
    std::optional<Kopf> kopf; // present exactly for brauchbar and schonAktuell

    static Befund brauchbar(Kopf neu) { return { Fall::brauchbar, std::move(neu) }; }
    static Befund schonAktuell(Kopf inGebrauch) { return { Fall::schonAktuell, std::move(inGebrauch) }; }
    static Befund nur(Fall fall) { return { fall, std::nullopt }; }

    bool operator==(const Befund&) const = default;
};

// The case's name as written in the log ("gefaelscht").
QString name(Befund::Fall fall);

// Largest list and signature file read; anything bigger is not a bank list.
inline constexpr qsizetype maxListengroesse = 32 * 1024 * 1024;
inline constexpr qsizetype maxSignaturgroesse = 64 * 1024;

// A whole list: its header and its banks by bank code.
struct Inhalt
{
    Kopf kopf;
    QHash<QString, BankInfo> banken;
};

// Reads a list in one of its two forms, chosen by shape: an object whose "banken" is an
// object is the wrapper and needs a whole-number "fassung" and a text "stand"; anything
// else is read as the bare bank map (version 0, no date). Every entry needs "n" and "o";
// a faulty entry, a bank code written twice or a list without banks refuses the whole
// document. Throws JsonFehler naming what is wrong. The one reader of lists: what the
// download accepts is exactly what a later start can load.
Inhalt lies(QByteArrayView aus);

// The header of a list that `lies` reads; absent when it refuses the list.
std::optional<Kopf> kopf(QByteArrayView aus);

// The 64 signature bytes of a signature file (one line of standard base64, blanks and
// line breaks around it ignored); absent for anything else.
std::optional<QByteArray> signaturbytes(QByteArrayView aus);

// Ed25519 verification of `signatur` over `nutzdaten` with the raw public key in `schluessel`
// (base64); false for an empty, malformed or unusable key.
bool istEcht(QByteArrayView nutzdaten, QByteArrayView signatur, const QString& schluessel = pruefschluessel());

// True when `kopf`'s version is strictly greater than `als`'s.
bool istNeuer(const Kopf& kopf, const Kopf& als);

// The verdict on a downloaded list; never fails. Only verified bytes are parsed.
Befund befund(QByteArrayView nutzdaten, const std::optional<QByteArray>& signatur, const Kopf& gegenueber,
    const QString& schluessel = pruefschluessel());

QString ablage(const QString& in = Programmordner::basis());
QString signaturablage(const QString& in = Programmordner::basis());

// Stores the pair: creates the folder, writes the signature file, then the list, each
// atomically. Throws DateiFehler at the first step that fails. A list written without its
// signature never verifies, so a half-finished store is ignored by every reader.
void lege(QByteArrayView nutzdaten, QByteArrayView signatur, const QString& in = Programmordner::basis());

// The stored list bytes when both files exist and the signature verifies; else absent.
std::optional<QByteArray> abgelegteNutzdaten(
    const QString& in = Programmordner::basis(), const QString& schluessel = pruefschluessel());

} // namespace pq::Bankenliste
