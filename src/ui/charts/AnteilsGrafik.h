#pragma once

#include "model/Anteil.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

namespace pq {

// How a total divides into slices: a ring with a legend beside it, or horizontal bars, with a
// two-segment switch between the two and an optional note below. It is handed a finished split;
// the kind belongs to the caller, which keeps it in its settings and hears of a switch through
// `artGeaendert`.
class AnteilsGrafik : public QWidget
{
    Q_OBJECT

public:
    enum class Art { torte, balken };
    Q_ENUM(Art)

    static QString rawValue(Art art);
    static std::optional<Art> artAus(const QString& raw);
    static QString symbolName(Art art);
    static QString beschreibung(Art art);

    // The percentage label of one slice: "<1 %" for a share above 0 and below 0.005, else the
    // whole percentage in the current locale.
    static QString prozent(const Anteil::Aufteilung& aufteilung, const Anteil& stueck);
    // The height of the bar chart: 28 points per slice plus 34.
    static int balkenhoehe(int stuecke) { return stuecke * 28 + 34; }
    // The sectors of the ring as start angle and span in degrees (clockwise from 12 o'clock),
    // one per slice, spanning 360 together; empty when the sum is not positive.
    struct Sektor
    {
        double start = 0;
        double spanne = 0;
    };
    static QList<Sektor> sektoren(const Anteil::Aufteilung& aufteilung);

    AnteilsGrafik(Anteil::Aufteilung aufteilung, QString waehrung, Art art, std::optional<QString> hinweis,
        QWidget* parent = nullptr);

    Art art() const { return m_art; }
    void setzeArt(Art art);
    // Another split in the same widget, as when a balance changed: no widget is made anew.
    void setzeAufteilung(Anteil::Aufteilung aufteilung, QString waehrung, std::optional<QString> hinweis);
    const Anteil::Aufteilung& aufteilung() const { return m_aufteilung; }
    const QString& waehrung() const { return m_waehrung; }
    QLabel* hinweisLabel() const { return m_hinweis; }
    QWidget* zeichnung() const { return m_zeichnung; }
    QToolButton* knopf(Art art) const { return art == Art::torte ? m_torte : m_balken; }

Q_SIGNALS:
    void artGeaendert(AnteilsGrafik::Art art);

private:
    Anteil::Aufteilung m_aufteilung;
    QString m_waehrung;
    Art m_art;
    QWidget* m_zeichnung;
    QToolButton* m_torte;
    QToolButton* m_balken;
    QLabel* m_hinweis;
};

} // namespace pq
