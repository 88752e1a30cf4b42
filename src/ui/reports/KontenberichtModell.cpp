#include "ui/reports/KontenberichtModell.h"

#include "model/Suchtext.h"

#include <algorithm>

namespace pq {

KontenberichtModell::KontenberichtModell(
    AccountGroup wurzel, Sichern sichern, std::function<void()> close, Uhr uhr, QObject* parent)
    : QObject(parent)
    , m_wurzel(std::move(wurzel))
    , m_sichern(std::move(sichern))
    , m_close(std::move(close))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
{
    const QDate heute = m_uhr().date();
    m_stichtag = heute;
    m_vergleichstag = heute.addYears(-1);
    if (!m_vergleichstag.isValid())
        m_vergleichstag = heute;
}

template <class T> void KontenberichtModell::setze(T& feld, const T& wert)
{
    if (feld == wert)
        return;
    feld = wert;
    Q_EMIT geaendert();
}

void KontenberichtModell::erscheint()
{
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
void KontenberichtModell::setzeZeigeInhaber(bool wert) { setze(m_zeigeInhaber, wert); }
void KontenberichtModell::setzeZeigeDatum(bool wert) { setze(m_zeigeDatum, wert); }
void KontenberichtModell::setzeTitel(const QString& titel) { setze(m_titel, titel); }
void KontenberichtModell::setzeAusgabe(Berichtsausgabe ausgabe) { setze(m_ausgabe, ausgabe); }

QString KontenberichtModell::anzahlText(qsizetype anzahl)
{
    if (anzahl == 0)
        return QStringLiteral("Kein Konto ausgewählt.");
    if (anzahl == 1)
        return QStringLiteral("Ein Konto ausgewählt.");
    return QString::number(anzahl) + QStringLiteral(" Konten ausgewählt.");
}

QString KontenberichtModell::berichtstitel(const QString& titel)
{
    // Only blanks and tabs count as empty; a line break is kept as typed.
    return Suchtext::ohneBlanks(titel).isEmpty() ? QStringLiteral("Kontenübersicht") : titel;
}

Kontenbericht::Bericht KontenberichtModell::bericht() const
{
    Kontenbericht::Bericht b;
    b.titel = berichtstitel(m_titel);
    b.erstelltAm = m_uhr();
    if (!m_aktuellerStand)
        b.stichtag = m_stichtag;
    if (m_mitVergleich)
        b.vergleichstag = m_vergleichstag;
    QList<BankAccount> konten;
    for (const BankAccount& k : m_wurzel.allAccounts())
        if (m_gewaehlt.contains(k.id))
            konten.append(k);
    b.zeilen = Kontenbericht::zeilen(konten, b.stichtag, b.vergleichstag);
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
    b.zeigeDatum = m_zeigeDatum;
    return b;
}

void KontenberichtModell::ausloesen()
{
    if (!ausgebenAktiv() || !m_sichern)
        return;
    m_sichern(bericht(), m_ausgabe);
}

void KontenberichtModell::abbrechen()
{
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_KontenberichtModell.cpp"
