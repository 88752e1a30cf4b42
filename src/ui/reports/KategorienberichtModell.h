#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Kategorienbericht.h"
#include "ui/reports/Berichtsmodell.h"

#include <QSet>
#include <functional>
#include <optional>

namespace pq {

// The settings of the category report for one showing of its sheet: the categories and the
// uncategorised row, the period with its presets, the comparison period, all accounts or one,
// the switches, the title and the output. `ausloesen` builds the report and hands it to
// `sichern`; the sheet never closes itself.
class KategorienberichtModell : public Berichtsmodell
{
    Q_OBJECT

public:
    using Sichern = std::function<void(const Kategorienbericht::Bericht&, Berichtsausgabe)>;

    KategorienberichtModell(QList<Category> kategorien, QList<BankAccount> konten, Sichern sichern,
        std::function<void()> close, Uhr uhr = {}, QObject* parent = nullptr);

    const QList<Category>& kategorien() const { return m_kategorien; }
    const QList<BankAccount>& konten() const { return m_konten; }
    // When the sheet comes on screen: every category chosen.
    void erscheint();

    const QSet<QString>& gewaehlt() const { return m_gewaehlt; }
    bool mitUnkategorisiert() const { return m_mitUnkategorisiert; }
    QDate von() const { return m_von; }
    QDate bis() const { return m_bis; }
    bool mitVergleich() const { return m_mitVergleich; }
    QDate vergleichVon() const { return m_vergleichVon; }
    QDate vergleichBis() const { return m_vergleichBis; }
    const std::optional<QString>& kontoFilter() const { return m_kontoFilter; }
    bool ohneNull() const { return m_ohneNull; }
    bool zeigeGesamtsumme() const { return m_zeigeGesamtsumme; }

    void setzeKategorie(const QString& id, bool an);
    void setzeGewaehlt(const QSet<QString>& ids);
    void setzeMitUnkategorisiert(bool wert);
    void setzeVon(const QDate& tag);
    void setzeBis(const QDate& tag);
    void setzeMitVergleich(bool wert);
    void setzeVergleichVon(const QDate& tag);
    void setzeVergleichBis(const QDate& tag);
    void setzeKontoFilter(const std::optional<QString>& id);
    void setzeOhneNull(bool wert);
    void setzeZeigeGesamtsumme(bool wert);
    void alleAuswaehlen();
    void keineAuswaehlen();
    // The presets: this year (0) or the last one (-1); only the period changes.
    void jahr(int versatz);

    QList<BankAccount> gewaehlteKonten() const;
    qsizetype anzahl() const { return m_gewaehlt.size() + (m_mitUnkategorisiert ? 1 : 0); }
    // "Eine Kategorie ausgewählt." or "0 Kategorien ausgewählt.".
    static QString anzahlText(qsizetype anzahl);
    QString anzahlText() const override { return anzahlText(anzahl()); }
    bool endeVorAnfang() const { return m_bis < m_von; }
    // "Das Ende liegt vor dem Anfang." or empty.
    QString warnung() const;
    bool ausgebenAktiv() const override { return anzahl() > 0 && !endeVorAnfang(); }
    static QString berichtstitel(const QString& titel);

    Kategorienbericht::Bericht bericht() const;
    void ausloesen() override;

private:
    QList<Category> m_kategorien;
    QList<BankAccount> m_konten;
    Sichern m_sichern;
    QSet<QString> m_gewaehlt;
    bool m_mitUnkategorisiert = Kategorienbericht::unkategorisiertStandard;
    QDate m_von;
    QDate m_bis;
    bool m_mitVergleich = false;
    QDate m_vergleichVon;
    QDate m_vergleichBis;
    std::optional<QString> m_kontoFilter;
    bool m_ohneNull = false;
    bool m_zeigeGesamtsumme = true;
};

} // namespace pq
