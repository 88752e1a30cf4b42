/*
 * Holds the import preview's state and turns it into summary texts, a target decision and one call
 * to the store. Each setter stores a value only when it differs and then emits geaendert, so a
 * view can redraw everything from the getters. vorbelegen fills the fields from the file's
 * suggestion. starten hands the target, the new account, the new categories and the balance to the
 * Uebernehmen function and waits on the future it returns. Both the end of that future and
 * abbrechen lead to schliesse, which calls the owner's close function at most once.
 */
#include "ui/exchange/ImportModell.h"

#include "model/CSV.h"
#include "model/Geldformat.h"
#include "model/IBAN.h"
#include "model/Kassenbuch.h"

#include <QFutureWatcher>

namespace pq {

namespace {

// Blanks and tabs at both ends; line breaks stay.
QString importOhneRand(const QString& text)
{
    // Only ' ' and '\t' count as edge; for " \t12,50 \n" the start moves past two characters, but
    // the end stops at '\n', giving "12,50 \n".
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    auto rand = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (anfang < ende && rand(text.at(anfang)))
        ++anfang;
    while (ende > anfang && rand(text.at(ende - 1)))
        --ende;
    return text.mid(anfang, ende - anfang);
}

} // namespace

ImportModell::ImportModell(MoneyMoneyImport::Ergebnis ergebnis, QList<BankAccount> konten, QString waehrung,
    std::optional<Vorschlag> vorschlag, Uebernehmen uebernehmen, std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_ergebnis(std::move(ergebnis))
    , m_konten(std::move(konten))
    , m_waehrung(std::move(waehrung))
    , m_vorschlag(std::move(vorschlag))
    , m_uebernehmen(std::move(uebernehmen))
    , m_close(std::move(close))
{
}

std::optional<Decimal> ImportModell::stand(const QString& text)
{
    // Trimming first makes a field of only blanks count as empty, so it yields no balance without
    // reaching the parser.
    const QString t = importOhneRand(text);
    if (t.isEmpty())
        return std::nullopt;
    // Typed by hand: "1.234,56" and "1234,56" as well as "1234.56" (a lone point before one or
    // two final digits is the decimal point), zero included.
    return Kassenbuch::betrag(t, Kassenbuch::BetragOptionen::saldo());
}

QString ImportModell::gefundenText() const
{
    return QString::number(m_ergebnis.umsaetze.size()) + QStringLiteral(" Umsätze");
}

std::optional<QString> ImportModell::zeitraumText() const
{
    // Without a period the line is left out of the summary rather than shown empty.
    const auto z = m_ergebnis.zeitraum();
    if (!z)
        return std::nullopt;
    return CSV::dateString(z->von) + QStringLiteral(" bis ") + CSV::dateString(z->bis);
}

QString ImportModell::summeText() const
{
    return formattedMoney(m_ergebnis.summe(), m_waehrung);
}

std::optional<QString> ImportModell::neueKategorienText() const
{
    if (m_ergebnis.neueKategorien.isEmpty())
        return std::nullopt;
    return QString::number(m_ergebnis.neueKategorien.size());
}

std::optional<QString> ImportModell::uebersprungenText() const
{
    // Zero skipped rows, or fewer, leave the line out; 3 gives "3 Zeilen ohne Datum oder Betrag".
    if (m_ergebnis.uebersprungen < 1)
        return std::nullopt;
    return QString::number(m_ergebnis.uebersprungen) + QStringLiteral(" Zeilen ohne Datum oder Betrag");
}

void ImportModell::setzeZiel(const Ziel& ziel)
{
    // The early return on an equal value keeps a setter from signalling when nothing changed.
    if (m_ziel == ziel)
        return;
    m_ziel = ziel;
    Q_EMIT geaendert();
}

void ImportModell::setzeNeuerName(const QString& text)
{
    if (m_neuerName == text)
        return;
    m_neuerName = text;
    Q_EMIT geaendert();
}

void ImportModell::setzeNeueIBAN(const QString& text)
{
    if (m_neueIBAN == text)
        return;
    m_neueIBAN = text;
    Q_EMIT geaendert();
}

void ImportModell::setzeKontostand(const QString& text)
{
    if (m_kontostand == text)
        return;
    m_kontostand = text;
    Q_EMIT geaendert();
}

void ImportModell::setzeOffline(bool an)
{
    // The view's setChecked emits toggled, which comes back here with the value just stored; the
    // equality check ends that round trip.
    if (m_offline == an)
        return;
    m_offline = an;
    Q_EMIT geaendert();
}

void ImportModell::setzeStandSetzen(bool an)
{
    if (m_standSetzen == an)
        return;
    m_standSetzen = an;
    Q_EMIT geaendert();
}

bool ImportModell::bereit() const
{
    // A new account needs a name that is not blank after trimming: "  " is not ready, "Giro" is.
    switch (m_ziel.art) {
    case Ziel::Art::keines:
        return false;
    case Ziel::Art::vorhandenes:
        return true;
    case Ziel::Art::neues:
        return !importOhneRand(m_neuerName).isEmpty();
    }
    return false;
}

std::optional<Decimal> ImportModell::zuSetzenderStand() const
{
    // For an existing account a balance is set only with the switch on; for a new account any
    // readable typed balance is used whatever the switch says, and unreadable text gives none.
    switch (m_ziel.art) {
    case Ziel::Art::keines:
        return std::nullopt;
    case Ziel::Art::vorhandenes:
        return m_standSetzen ? stand(m_kontostand) : std::nullopt;
    case Ziel::Art::neues:
        return stand(m_kontostand);
    }
    return std::nullopt;
}

QString ImportModell::hinweisNeu() const
{
    QStringList saetze { QStringLiteral(
        "Mit IBAN trifft der erste Bankabruf später dasselbe Konto und ergänzt es, statt ein zweites anzulegen.") };
    // The offline sentence replaces the missing-balance one; an online account with a readable
    // balance keeps only the first sentence.
    if (m_offline)
        saetze.append(QStringLiteral(
            "Ein Offline-Konto wird nie abgerufen – es lebt von Importen und dem Kontostand, den Du hier angibst."));
    else if (!stand(m_kontostand))
        saetze.append(QStringLiteral("Ohne Kontostand bleibt er leer, bis die Bank ihn beim ersten Abruf liefert. Die "
                                     "Summe der Umsätze wäre nur dann richtig, wenn die Datei das Konto von seinem "
                                     "ersten Tag an enthält."));
    return saetze.join(u' ');
}

BankAccount ImportModell::neuesKonto() const
{
    // The name goes in trimmed, the IBAN as typed.
    return MoneyMoneyImport::neuesKonto(
        importOhneRand(m_neuerName), m_neueIBAN, m_ergebnis.umsaetze, stand(m_kontostand), m_offline);
}

void ImportModell::vorbelegen()
{
    if (!m_vorschlag)
        return;
    const Vorschlag& v = *m_vorschlag;
    // Accounts are matched by normalized IBAN, so formatting spaces do not matter; the first
    // account with the same IBAN becomes the target, otherwise a new one. Without an IBAN the
    // target is left as it is.
    if (v.iban && !v.iban->isEmpty()) {
        m_neueIBAN = IBAN::formatted(*v.iban);
        const QString gesucht = IBAN::normalized(*v.iban);
        m_ziel = Ziel::neues();
        for (const BankAccount& k : m_konten) {
            if (k.iban && IBAN::normalized(*k.iban) == gesucht) {
                m_ziel = Ziel::vorhandenes(k.id);
                break;
            }
        }
    }
    // The name is filled only while empty, so a name typed before a later show survives; the IBAN
    // and balance are written on every call.
    if (v.name && m_neuerName.isEmpty())
        m_neuerName = *v.name;
    if (v.kontostand) {
        m_kontostand = CSV::decimalString(*v.kontostand);
        // For a new target zuSetzenderStand ignores the switch; it matters only if the user then
        // picks an existing account.
        if (m_ziel.art == Ziel::Art::neues)
            m_standSetzen = true;
    }
    Q_EMIT geaendert();
}

void ImportModell::starten()
{
    // importierenAktiv is false while an import runs, so a second press does nothing.
    if (!importierenAktiv())
        return;
    // Signalled before the store is called, so the view already disables "Importieren" and shows
    // the spinner.
    m_laeuft = true;
    Q_EMIT geaendert();
    // Exactly one of konto and ziel is present, matching the target's kind; with no target starten
    // has already returned.
    const std::optional<BankAccount> konto
        = m_ziel.art == Ziel::Art::neues ? std::optional(neuesKonto()) : std::nullopt;
    const std::optional<QString> ziel
        = m_ziel.art == Ziel::Art::vorhandenes ? std::optional(m_ziel.konto) : std::nullopt;
    QFuture<int> lauf = m_uebernehmen(ziel, konto, m_ergebnis.neueKategorien, zuSetzenderStand());
    // The store finishes the import on its own; the watcher goes with the sheet, so a sheet
    // closed meanwhile is not called back and its late end cannot close a preview opened after it.
    auto* waechter = new QFutureWatcher<int>(this);
    connect(waechter, &QFutureWatcher<int>::finished, this, [this, waechter] {
        // deleteLater because the watcher is still inside its own signal.
        waechter->deleteLater();
        const QFuture<int> f = waechter->future();
        try {
            // result() rethrows an exception stored in the future, hence the try; a cancelled
            // future or one without a result leaves no message.
            if (f.isValid() && !f.isCanceled() && f.resultCount() > 0)
                m_meldung = QString::number(f.result()) + QStringLiteral(" Umsätze übernommen.");
        } catch (...) {
            // A failed store call reports itself; the sheet only ends.
        }
        m_laeuft = false;
        Q_EMIT geaendert();
        // The sheet closes after success and failure alike.
        schliesse();
    });
    waechter->setFuture(lauf);
}

void ImportModell::abbrechen()
{
    schliesse();
}

void ImportModell::schliesse()
{
    // Once: the owner's close ends the sheet, whose end comes back here.
    if (m_geschlossen)
        return;
    // The flag is set before m_close runs, so the reject that close triggers comes back here and
    // returns at once.
    m_geschlossen = true;
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_ImportModell.cpp"
