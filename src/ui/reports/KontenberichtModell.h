#pragma once

#include "model/AccountGroup.h"
#include "model/Kontenbericht.h"
#include "ui/reports/Berichtsmodell.h"

#include <QSet>
#include <functional>

namespace pq {

// The settings of the accounts report ("Kontostandsbericht") for one showing of its sheet:
// the ticked accounts, current or key-day balances, the comparison day, the kept details, the
// title and the output. `ausloesen` builds the report and hands it to `sichern`; the sheet never
// closes itself.
class KontenberichtModell : public Berichtsmodell
{
    Q_OBJECT

public:
    using Sichern = std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)>;

    KontenberichtModell(AccountGroup wurzel, Sichern sichern, std::function<void()> close, Uhr uhr = {},
        QObject* parent = nullptr);

    const AccountGroup& wurzel() const { return m_wurzel; }
    // When the sheet comes on screen: every account of the tree ticked, closed ones included.
    void erscheint();

    const QSet<QString>& gewaehlt() const { return m_gewaehlt; }
    bool aktuellerStand() const { return m_aktuellerStand; }
    QDate stichtag() const { return m_stichtag; }
    bool mitVergleich() const { return m_mitVergleich; }
    QDate vergleichstag() const { return m_vergleichstag; }
    bool zeigeBankverbindung() const { return m_zeigeBankverbindung; }
    bool zeigeInhaber() const { return m_zeigeInhaber; }

    void setzeGewaehlt(const QSet<QString>& ids);
    void setzeAktuellerStand(bool wert);
    void setzeStichtag(const QDate& tag);
    void setzeMitVergleich(bool wert);
    void setzeVergleichstag(const QDate& tag);
    void setzeZeigeBankverbindung(bool wert);
    void setzeZeigeInhaber(bool wert);

    // "Kein Konto ausgewählt.", "Ein Konto ausgewählt.", "12 Konten ausgewählt.".
    static QString anzahlText(qsizetype anzahl);
    QString anzahlText() const override { return anzahlText(m_gewaehlt.size()); }
    bool ausgebenAktiv() const override { return !m_gewaehlt.isEmpty(); }
    // The title handed over: "Kontenübersicht" when only blanks and tabs were typed.
    static QString berichtstitel(const QString& titel);

    // The report as the settings stand now.
    Kontenbericht::Bericht bericht() const;
    void ausloesen() override;

private:
    AccountGroup m_wurzel;
    Sichern m_sichern;
    QSet<QString> m_gewaehlt;
    bool m_aktuellerStand = true;
    QDate m_stichtag;
    bool m_mitVergleich = false;
    QDate m_vergleichstag;
    bool m_zeigeBankverbindung = true;
    bool m_zeigeInhaber = true;
};

} // namespace pq
