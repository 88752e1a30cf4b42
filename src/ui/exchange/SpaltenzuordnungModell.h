#pragma once

#include "model/CSV.h"
#include "model/Spaltenzuordnung.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace pq {

// The state of the column-mapping sheet: which column of a table holds which posting field,
// guessed from the header when the sheet shows and changed field by field, with a preview of
// the first three rows. A column is never mapped to two fields. The sheet changes no data.
class SpaltenzuordnungModell : public QObject
{
    Q_OBJECT

public:
    using Zuordnung = Spaltenzuordnung::Zuordnung;
    using Feld = Spaltenzuordnung::Feld;

    struct Spalte
    {
        int id = 0; // the column's index
        QString titel;
        bool operator==(const Spalte&) const = default;
    };
    struct Probe
    {
        int id = 0; // 0, 1 or 2
        QStringList zeile;
        bool operator==(const Probe&) const = default;
    };
    // The first line of a preview row and the purpose below it; `...Fehlt` marks the orange ones.
    struct Vorschau
    {
        QString datum;
        bool datumFehlt = false;
        QString betrag;
        bool betragFehlt = false;
        QString name;
        QString zweck; // empty: no second line
        bool operator==(const Vorschau&) const = default;
    };

    // The columns a picker offers at most: a file with more (a hostile one has a million)
    // offers its first ones, and the sheet says so.
    static constexpr int hoechsteSpalten = 200;
    // Longer headings are cut, with "…" at the end.
    static constexpr int hoechsteTitellaenge = 80;

    SpaltenzuordnungModell(QStringList kopf, CSV::Zeilen proben, std::function<void(const Zuordnung&)> uebernehmen,
        std::function<void()> close, QObject* parent = nullptr);

    // One per header cell of the first `hoechsteSpalten`: the cell trimmed, or "Spalte n"
    // (counted from 1) when that is empty.
    static QList<Spalte> spalten(const QStringList& kopf);
    // The picker's label: the field's title, " *" after a mandatory one.
    static QString feldTitel(Feld feld);

    const QList<Spalte>& spalten() const { return m_spalten; }
    // For a header of more than `hoechsteSpalten` cells: "Die Datei hat n Spalten – zur Wahl
    // stehen die ersten 200."; empty otherwise.
    QString spaltenHinweis() const;
    // The first three rows.
    QList<Probe> proben() const;
    const Zuordnung& zuordnung() const { return m_zuordnung; }
    // The field's column, or -1 ("– nicht vorhanden –").
    int spalteVon(Feld feld) const;

    // A negative column unmaps the field; a column takes the field from any other field first.
    void waehle(Feld feld, int spalte);
    // The guess from the offered part of the header; run each time the sheet shows.
    void erscheint();

    // The field's cell of a row, trimmed of blanks and tabs; empty when unmapped or too short.
    QString zelle(const QStringList& zeile, Feld feld) const;
    Vorschau vorschau(const QStringList& zeile) const;

    // No mandatory field is missing: "Weiter" may be pressed.
    bool bereit() const;
    // "Bereit", or "Es fehlt noch: " and the missing fields.
    QString status() const;

    // "Weiter": the mapping without negative columns.
    void weiter();
    void abbrechen();

Q_SIGNALS:
    void geaendert();

private:
    QStringList m_kopf;
    CSV::Zeilen m_proben;
    std::function<void(const Zuordnung&)> m_uebernehmen;
    std::function<void()> m_close;
    QList<Spalte> m_spalten;
    Zuordnung m_zuordnung;
};

} // namespace pq
