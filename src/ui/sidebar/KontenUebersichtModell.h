#pragma once

#include "model/AccountGroup.h"
#include "model/Anteil.h"
#include "ui/charts/AnteilsGrafik.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

class Einstellungen;

// The overview page of an account group, without widgets: the header's texts, one card per
// account of the whole subtree, and the share chart of the accounts in credit. The totals are
// kept per currency; the chart shows the accounts of one currency (euros when any live account
// keeps them) and says how many it leaves out. The chart kind is shared by every group overview
// through the settings ("grafik.konten").
class KontenUebersichtModell : public QObject
{
    Q_OBJECT

public:
    static QString artSchluessel() { return QStringLiteral("grafik.konten"); }

    struct Karte
    {
        QString kontoID;
        QString name;
        QString untertitel; // empty: no second line
        QString betrag;
        bool betragRot = false;
        bool aufgeloest = false;
        QString symbol;
        QString farbname;
        QString hilfe;

        bool operator==(const Karte&) const = default;
    };

    KontenUebersichtModell(
        Einstellungen& einstellungen, std::function<void(const QString& kontoID)> oeffne, QObject* parent = nullptr);

    void setzeGruppe(const AccountGroup& gruppe);
    const AccountGroup& gruppe() const { return m_gruppe; }

    QString symbol() const;
    std::optional<QString> symbolfarbe() const; // none: the secondary colour
    QString anzahlText() const;
    // The totals per currency, or empty when no account of the subtree is live.
    QString summenText() const;
    const QList<Karte>& karten() const { return m_karten; }
    const Anteil::Aufteilung& aufteilung() const { return m_aufteilung; }
    // The currency the chart shows.
    QString waehrung() const { return m_aufteilung.waehrung.value_or(QStringLiteral("EUR")); }
    bool zeigtGrafik() const { return m_aufteilung.istZeigbar(); }
    std::optional<QString> hinweis() const;
    bool istLeer() const { return m_karten.isEmpty(); }
    QString leerText() const;

    AnteilsGrafik::Art art() const;
    void setzeArt(AnteilsGrafik::Art art);
    // Called when a card is clicked.
    void oeffne(const QString& kontoID) const;

    // An account of the group's subtree and the name of the group it was found in (empty
    // directly in the group), pointing into the group: a change of one account among
    // thousands copies none of them.
    struct Stelle
    {
        const BankAccount* konto;
        const QString* herkunft;
    };
    static QList<Stelle> stellen(const AccountGroup& gruppe);

    static QString untertitel(const Stelle& stelle);
    static QString anzahlText(int konten);
    static std::optional<QString> hinweis(const Anteil::Aufteilung& aufteilung);
    static Anteil::Aufteilung aufteilung(const QList<Stelle>& stellen);

Q_SIGNALS:
    // Another list of accounts (added, removed, moved): the page is drawn anew.
    void geaendert();
    // The same accounts in the same order: only the cards at `zeilen` changed (maybe none),
    // the chart only when `grafik` is set; the header is read anew.
    void kartenGeaendert(const QList<int>& zeilen, bool grafik);
    void artGeaendert();

private:
    Einstellungen& m_einstellungen;
    std::function<void(const QString&)> m_oeffne;
    AccountGroup m_gruppe;
    QList<Karte> m_karten;
    QList<Stelle> m_stellen; // the accounts of the cards in `m_gruppe`, in the same order
    Anteil::Aufteilung m_aufteilung;
};

} // namespace pq
