#pragma once

#include "model/Anteil.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Kategorienbericht.h"
#include "ui/charts/AnteilsGrafik.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

class Einstellungen;

// Where the money went over one period: one row per category and currency with its sum, count
// and bar, the uncategorised row, the totals per currency and the slices of the share chart.
// Everything is computed once per change of inputs, choices or day, never per paint.
class KategorienUebersichtModell : public QObject
{
    Q_OBJECT

public:
    enum class Zeitraum { diesesJahr, letztesJahr, zwoelfMonate, alles };
    enum class Seite { ausgaben, einnahmen };
    using Uhr = std::function<QDateTime()>;
    using Oeffne = std::function<void(const std::optional<QString>& kategorieID)>;

    static QList<Zeitraum> zeitraeume() { return { Zeitraum::diesesJahr, Zeitraum::letztesJahr, Zeitraum::zwoelfMonate, Zeitraum::alles }; }
    static QString titel(Zeitraum z);
    static QString id(Zeitraum z);
    static std::optional<Zeitraum> zeitraumAus(const QString& id);
    static QString titel(Seite s);
    static QString id(Seite s);
    static std::optional<Seite> seiteAus(const QString& id);

    struct Zeile
    {
        Kategorienbericht::Zeile bericht;
        QString waehrung;
        // Bar width as a share of the widest bar of its currency, 0 … 1.
        double balken = 0;
        QString betragText;
        QString hilfe;
        // Category id (or empty) and currency: a row's identity.
        QString schluessel() const;
    };

    struct Stand
    {
        QDate von;
        QDate bis;
        QList<Zeile> zeilen;
        // One total per currency: "EUR" first, then by code.
        QList<std::pair<QString, Decimal>> gesamt;
        bool hatAusgaben = false;
        bool hatEinnahmen = false;
        Seite gezeigt = Seite::ausgaben;
        QString grafikWaehrung = QStringLiteral("EUR");
        Anteil::Aufteilung aufteilung;
        // "Beträge in anderen Währungen sind nicht abgebildet." when rows of other currencies exist.
        std::optional<QString> hinweis;

        QString gesamtText() const;
        bool gesamtNegativ() const;
    };

    KategorienUebersichtModell(QList<Category> kategorien, QList<BankAccount> konten, Einstellungen& einstellungen,
        Oeffne oeffne, Uhr uhr = {}, QObject* parent = nullptr);

    void setzeDaten(const QList<Category>& kategorien, const QList<BankAccount>& konten);
    const QList<BankAccount>& konten() const { return m_konten; }

    Zeitraum zeitraum() const { return m_zeitraum; }
    bool ohneNull() const { return m_ohneNull; }
    Seite seite() const { return m_seite; }
    bool mitUnkategorisiert() const { return m_mitUnkategorisiert; }
    const std::optional<QString>& kontoFilter() const { return m_kontoFilter; }
    AnteilsGrafik::Art art() const;
    bool grafikOffen() const;

    void setzeZeitraum(Zeitraum z);
    void setzeOhneNull(bool wert);
    void setzeSeite(Seite s);
    void setzeMitUnkategorisiert(bool wert);
    void setzeKontoFilter(const std::optional<QString>& id);
    void setzeArt(AnteilsGrafik::Art art);
    void schalteGrafik();
    // Recomputes when the day has changed since the last computation.
    void pruefeTag();

    const Stand& stand() const { return m_stand; }
    QString zeitraumText() const;
    QString grafikTitel() const;
    bool zeigtSeitenwahl() const { return grafikOffen() && m_stand.hatAusgaben && m_stand.hatEinnahmen; }
    void oeffne(int zeile) const;

    // The pure computation, for tests and the bench.
    static Stand berechne(const QList<Category>& kategorien, const QList<BankAccount>& konten,
        const std::optional<QString>& kontoFilter, Zeitraum zeitraum, bool ohneNull, bool mitUnkategorisiert,
        Seite seite, const QDateTime& jetzt);
    static std::pair<QDate, QDate> grenzen(Zeitraum zeitraum, const QList<BankAccount>& konten, const QDateTime& jetzt);

Q_SIGNALS:
    void geaendert();
    void grafikGeaendert();

private:
    void rechne();

    QList<Category> m_kategorien;
    QList<BankAccount> m_konten;
    Einstellungen& m_einstellungen;
    Oeffne m_oeffne;
    Uhr m_uhr;
    Zeitraum m_zeitraum = Zeitraum::diesesJahr;
    bool m_ohneNull = true;
    Seite m_seite = Seite::ausgaben;
    bool m_mitUnkategorisiert = Kategorienbericht::unkategorisiertStandard;
    std::optional<QString> m_kontoFilter;
    QDate m_tag;
    Stand m_stand;
};

} // namespace pq
