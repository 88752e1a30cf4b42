/*
 * Implements the settings model of the accounts report. The constructor seeds the key day with
 * today and the comparison day with the same day a year earlier. `erscheint` ticks every account
 * of the tree, and each setter forwards to the base's `setze`. `bericht` turns the current
 * settings into a Kontenbericht::Bericht, and `ausloesen` passes that report with the chosen
 * output to the `sichern` callback.
 */
#include "ui/reports/KontenberichtModell.h"

#include <algorithm>

namespace pq {

KontenberichtModell::KontenberichtModell(
    AccountGroup wurzel, Sichern sichern, std::function<void()> close, Uhr uhr, QObject* parent)
    : Berichtsmodell(std::move(close), std::move(uhr), QStringLiteral("Kontenübersicht"), parent)
    , m_wurzel(std::move(wurzel))
    , m_sichern(std::move(sichern))
{
    // `jetzt()` comes from the Berichtsmodell base, which received the `uhr` clock handed to this
    // constructor.
    const QDate heute = jetzt().date();
    m_stichtag = heute;
    m_vergleichstag = heute.addYears(-1);
    // `addYears` gives an invalid QDate when the result falls outside QDate's range or today is
    // itself invalid; falling back to today keeps the comparison day a usable date.
    if (!m_vergleichstag.isValid())
        m_vergleichstag = heute;
}

void KontenberichtModell::erscheint()
{
    // Every call rebuilds the whole set from `allAccounts`, so any earlier choice is replaced, not
    // merged.
    QSet<QString> alle;
    for (const BankAccount& k : m_wurzel.allAccounts())
        alle.insert(k.id);
    setze(m_gewaehlt, alle);
}

void KontenberichtModell::setzeGewaehlt(const QSet<QString>& ids) { setze(m_gewaehlt, ids); }
void KontenberichtModell::setzeAktuellerStand(bool wert) { setze(m_aktuellerStand, wert); }
void KontenberichtModell::setzeStichtag(const QDate& tag) { setze(m_stichtag, tag); }
void KontenberichtModell::setzeMitVergleich(bool wert) { setze(m_mitVergleich, wert); }
void KontenberichtModell::setzeVergleichstag(const QDate& tag) { setze(m_vergleichstag, tag); }
void KontenberichtModell::setzeZeigeBankverbindung(bool wert) { setze(m_zeigeBankverbindung, wert); }
void KontenberichtModell::setzeZeigeInhaber(bool wert)
{
    setze(m_zeigeInhaber, wert);
}

QString KontenberichtModell::anzahlText(qsizetype anzahl)
{
    if (anzahl == 0)
        return QStringLiteral("Kein Konto ausgewählt.");
    if (anzahl == 1)
        return QStringLiteral("Ein Konto ausgewählt.");
    // For example, 12 gives "12 Konten ausgewählt."; any count other than 0 and 1, negative ones
    // included, takes this plural form.
    return QString::number(anzahl) + QStringLiteral(" Konten ausgewählt.");
}

QString KontenberichtModell::berichtstitel(const QString& titel)
{
    return Berichtsmodell::berichtstitel(titel, QStringLiteral("Kontenübersicht"));
}

Kontenbericht::Bericht KontenberichtModell::bericht() const
{
    Kontenbericht::Bericht b;
    b.titel = berichtstitel(titel());
    b.erstelltAm = jetzt();
    // With the current balance chosen, `b.stichtag` keeps its default, and `Kontenbericht::zeilen`
    // receives that default. The same holds for the comparison day.
    if (!m_aktuellerStand)
        b.stichtag = m_stichtag;
    if (m_mitVergleich)
        b.vergleichstag = m_vergleichstag;
    QList<BankAccount> konten;
    // Walks the tree, not the set, so rows keep the tree's order, and chosen ids missing from the
    // tree produce no row.
    for (const BankAccount& k : m_wurzel.allAccounts())
        if (m_gewaehlt.contains(k.id))
            konten.append(k);
    b.zeilen = Kontenbericht::zeilen(konten, b.stichtag, b.vergleichstag);
    // Details are cleared after the rows are built, so hidden bank data and holders never reach
    // the saved report; the flags below also tell the output which columns exist.
    for (Kontenbericht::Zeile& z : b.zeilen) {
        if (!m_zeigeBankverbindung) {
            z.bank.reset();
            z.iban.reset();
            z.bic.reset();
        }
        if (!m_zeigeInhaber)
            z.inhaber.reset();
    }
    b.zeigeBankverbindung = m_zeigeBankverbindung;
    b.zeigeInhaber = m_zeigeInhaber;
    b.zeigeDatum = zeigeDatum();
    return b;
}

void KontenberichtModell::ausloesen()
{
    // Does nothing while no account is ticked or no callback was given.
    if (!ausgebenAktiv() || !m_sichern)
        return;
    m_sichern(bericht(), ausgabe());
}

} // namespace pq

#include "moc_KontenberichtModell.cpp"
