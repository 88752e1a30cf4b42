/*
 * Reads an import file and turns it into import previews, choosing the reader by the file's
 * lower-cased extension. The camt.053, MT940 and OFX readers return statements, which
 * `dateiimportJeKonto` groups by account into one preview each. Numbers and XLSX tables have their
 * cells cleaned and go to the MoneyMoney table parser. Any other file is read as text, decoded by
 * `alsText` and parsed as a MoneyMoney export; when that parse fails, it falls back to a guessed
 * CSV layout whose columns the user must map. Whether the read ended normally or by an exception,
 * `pruefeStopp` runs afterwards, so a stopped read always ends as cancelled.
 */
#include "ui/main/Dateiimport.h"

#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"
#include "formats/files/NumbersTabelle.h"
#include "formats/files/OFX.h"
#include "formats/files/XLSX.h"
#include "model/Eingabetext.h"
#include "platform/Abgebrochen.h"
#include "platform/Dateien.h"
#include "platform/Protokoll.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace pq {
namespace Dateiimport {

namespace {

// One account of a statement file: its statements in document order.
template <class Auszug> struct Kontoauszuege
{
    // Pointers into the caller's list; they stay valid only while that list lives, which holds for
    // the whole of `dateiimportJeKonto`.
    QList<const Auszug*> auszuege;
};

// Groups statements by account key in order of first appearance; one preview per account
// with its postings (statement after statement), the first statement's account data and the
// closing balance of its latest statement.
template <class Auszug, class Schluessel, class Saldo, class Am>
QList<Vorschau> dateiimportJeKonto(const QList<Auszug>& auszuege, int uebersprungen, const QString& herkunft,
    Schluessel schluessel, Saldo saldo, Am am, const std::function<std::optional<QString>(const Auszug&)>& iban)
{
    // The hash iterates in no defined order, so this list keeps the order in which each account
    // key first appeared in the file.
    QList<QString> reihenfolge;
    QHash<QString, Kontoauszuege<Auszug>> gruppen;
    for (const Auszug& a : auszuege) {
        const QString k = schluessel(a);
        // The check has to come before `gruppen[k]`, because `operator[]` inserts the key and
        // would hide that it is new.
        if (!gruppen.contains(k))
            reihenfolge.append(k);
        gruppen[k].auszuege.append(&a);
    }
    QList<Vorschau> vorschauen;
    for (const QString& k : std::as_const(reihenfolge)) {
        const QList<const Auszug*>& liste = gruppen[k].auszuege;
        // Each list holds at least one statement, because a key only gets a group when a statement
        // is appended to it.
        const Auszug& erster = *liste.first();
        // The latest by the date of its balance; without dates the last in the file.
        const Auszug* letzter = liste.last();
        // The `>=` lets a later statement win a tie. Example: with dates 31.1., none and 28.2.,
        // the start is the 28.2. statement and it stays, since 31.1. is not >= 28.2. If the last
        // statement has no date, the first dated one replaces it.
        for (const Auszug* a : liste) {
            if (am(*a) && (!am(*letzter) || *am(*a) >= *am(*letzter)))
                letzter = a;
        }
        Vorschau v;
        for (const Auszug* a : liste)
            v.ergebnis.umsaetze.append(a->umsaetze);
        // The readers count skipped entries for the whole file; the first preview shows them.
        v.ergebnis.uebersprungen = vorschauen.isEmpty() ? uebersprungen : 0;
        // The IBAN and display name come from the first statement, and the balance comes from the
        // latest one found above.
        v.vorschlag = Importvorschlag { iban(erster), erster.anzeigename(), saldo(*letzter), herkunft };
        v.waehrung = erster.waehrung;
        vorschauen.append(std::move(v));
    }
    return vorschauen;
}

QList<Vorschau> dateiimportCamt(const QString& pfad)
{
    const Camt053::Ergebnis e = Camt053::liesDatei(pfad);
    for (const Camt053::Auszug& a : e.auszuege) {
        // A balance in a currency other than the account's is not imported; it is only logged with
        // the file name and the account.
        for (const QString& fremd : a.fremdeSaldowaehrungen)
            Protokoll::geteilt().schreibe(u"camt-Datei „"_s + QFileInfo(pfad).fileName() + u"“, Konto "_s
                    + a.anzeigename() + u": Saldo in "_s + fremd + u" übergangen, das Konto führt "_s + a.waehrung,
                u"Import"_s);
    }
    return dateiimportJeKonto<Camt053::Auszug>(
        e.auszuege, e.uebersprungen, QStringLiteral("camt.053"),
        [](const Camt053::Auszug& a) { return a.iban.value_or(a.kontoname.value_or(QString())); },
        [](const Camt053::Auszug& a) { return a.schlusssaldo; },
        [](const Camt053::Auszug& a) { return a.schlusssaldoAm; }, [](const Camt053::Auszug& a) { return a.iban; });
}

QList<Vorschau> dateiimportMT940(const QString& pfad)
{
    const MT940::Ergebnis e = MT940::liesDatei(pfad);
    return dateiimportJeKonto<MT940::Auszug>(
        e.auszuege, e.uebersprungen, QStringLiteral("MT940"),
        [](const MT940::Auszug& a) { return a.iban.value_or(a.kontokennung.value_or(QString())); },
        [](const MT940::Auszug& a) { return a.schlusssaldo; }, [](const MT940::Auszug& a) { return a.schlusssaldoAm; },
        [](const MT940::Auszug& a) { return a.iban; });
}

QList<Vorschau> dateiimportOFX(const QString& pfad)
{
    const OFX::Ergebnis e = OFX::liesDatei(pfad);
    return dateiimportJeKonto<OFX::Auszug>(
        e.auszuege, e.uebersprungen, QStringLiteral("OFX"),
        [](const OFX::Auszug& a) {
            // Without an IBAN, the key joins bank code and account number with a slash, so
            // accounts at different banks with the same number stay apart.
            return a.iban.value_or(a.bankleitzahl.value_or(QString()) + u'/' + a.kontonummer.value_or(QString()));
        },
        [](const OFX::Auszug& a) { return a.saldo; }, [](const OFX::Auszug& a) { return a.saldoAm; },
        [](const OFX::Auszug& a) { return a.iban; });
}

// The rows are taken by value so that their cells can be cleaned in place.
Gelesen dateiimportTabelle(XLSX::Zeilen zeilen, const QList<Category>& kategorien)
{
    for (QStringList& zeile : zeilen) {
        for (QString& zelle : zeile)
            zelle = Eingabetext::ohneSteuerzeichen(std::move(zelle));
    }
    // Tables never go to the column mapping: unknown headings end in the alert.
    Gelesen g;
    // A table gives a single preview with no account suggestion and an empty currency.
    g.vorschauen.append({ MoneyMoneyImport::parseTabelle(zeilen, kategorien), std::nullopt, {} });
    return g;
}

Gelesen dateiimportText(const QString& pfad, const QList<Category>& kategorien)
{
    // The read is capped at `hoechsteTextgroesse` bytes.
    const QByteArray bytes = Dateien::lies(pfad, hoechsteTextgroesse);
    const QString text = alsText(bytes);
    Gelesen g;
    // The check runs on the raw bytes, because the decoded text no longer shows which reading was
    // taken.
    if (gemischtKodiert(bytes))
        g.hinweis = gemischtHinweis;
    try {
        g.vorschauen.append({ MoneyMoneyImport::parse(text, kategorien), std::nullopt, {} });
        // On success the warning moves into the preview. In the mapping case it stays only in
        // `g.hinweis`, for the preview that follows the mapping.
        g.vorschauen.first().ergebnis.hinweis = g.hinweis;
    } catch (const MoneyMoneyImport::ImportError&) {
        // The CSV guess needs at least a header row and one data row; with fewer rows the file
        // counts as an unknown format.
        CSV::Zeilen zeilen = CSV::parseErraten(text);
        if (zeilen.size() < 2)
            throw MoneyMoneyImport::ImportError::unbekanntesFormat(QStringLiteral("(leer)"));
        g.zuordnen = std::move(zeilen);
    }
    return g;
}

} // namespace

QStringList filter()
{
    return {
        QStringLiteral("Umsatzdateien (*.csv *.txt *.xml *.sta *.mt940 *.swi *.ofx *.qfx *.numbers *.xlsx *.xlsm)"),
        QStringLiteral("Alle Dateien (*)"),
    };
}

QString alsText(const QByteArray& bytes)
{
    // The buffer is decoded as a whole, so a single invalid sequence anywhere sends the entire
    // text to the ISO 8859-1 reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return Eingabetext::ohneSteuerzeichen(std::move(text));
}

bool gemischtKodiert(const QByteArray& bytes)
{
    bool mehrbyte = false;
    bool fremd = false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // The scan stops as soon as both kinds of bytes have been seen, since the answer cannot change
    // after that.
    for (qsizetype i = 0; i < n && !(mehrbyte && fremd);) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (no overlong forms, no surrogates,
        // nothing above U+10FFFF).
        int laenge = 0;
        unsigned char von = 0x80;
        unsigned char bis = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            laenge = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            laenge = 3;
            von = c == 0xE0 ? 0xA0 : 0x80;
            bis = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            laenge = 4;
            von = c == 0xF0 ? 0x90 : 0x80;
            bis = c == 0xF4 ? 0x8F : 0xBF;
        }
        // Because of the `&&` order, the second byte is only read when the whole sequence fits
        // within `n`. Example: C3 A4 is a valid two-byte sequence (sets `mehrbyte`); E4 followed
        // by 20 fails, because 20 is below 80 (sets `fremd`), so the result is true.
        bool gut = laenge > 0 && i + laenge <= n && b[i + 1] >= von && b[i + 1] <= bis;
        for (int k = 2; gut && k < laenge; ++k)
            gut = b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (gut) {
            mehrbyte = true;
            i += laenge;
        } else {
            fremd = true;
            ++i;
        }
    }
    return mehrbyte && fremd;
}

Gelesen lies(const QString& pfad, const QList<Category>& kategorien)
{
    // A file without an extension, or with an unknown one, falls through to the text reader.
    const QString endung = QFileInfo(pfad).suffix().toLower();
    Gelesen g;
    // A read stopped on its way (Stoppbereich) may end in a reader's error (an XML reader
    // sees its input cut) or in what was read by then: either way it ends as cancelled.
    try {
        if (endung == u"xml")
            g.vorschauen = dateiimportCamt(pfad);
        else if (endung == u"sta" || endung == u"mt940" || endung == u"swi")
            g.vorschauen = dateiimportMT940(pfad);
        else if (endung == u"ofx" || endung == u"qfx")
            g.vorschauen = dateiimportOFX(pfad);
        else if (endung == u"numbers")
            g = dateiimportTabelle(NumbersTabelle::lies(pfad), kategorien);
        else if (endung == u"xlsx" || endung == u"xlsm")
            g = dateiimportTabelle(XLSX::lies(pfad), kategorien);
        else
            g = dateiimportText(pfad, kategorien);
    } catch (...) {
        // If the read was stopped, `pruefeStopp` throws `Abgebrochen` in place of the reader's
        // error; otherwise the reader's own error is rethrown.
        pruefeStopp();
        throw;
    }
    // A reader that stopped early can return normally with part of the data; this check turns that
    // into a cancellation too.
    pruefeStopp();
    return g;
}

} // namespace Dateiimport
} // namespace pq
