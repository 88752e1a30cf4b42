#pragma once

#include "model/BalanceSeries.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace pq {

// The balance of an account over time: a line with a shaded area below it, day or month
// marks along the bottom, and at the right edge the two letter buttons that choose daily or
// monthly points, above them the button that opens the chart in a window of its own when the
// owner gives it an action.
//
// The account header shows it 48 points high: it hands over the series with `setzeVerlauf`
// (built by `BalanceSeries::daily` or `monthly` for the chosen granularity), keeps the
// granularity in its own state and rebuilds the series when `granularityGeaendert` arrives.
// The chart computes nothing but its value range and its marks, both pure functions below.
class BalanceChart : public QWidget
{
    Q_OBJECT

public:
    enum class Granularity { days, months };
    Q_ENUM(Granularity)

    static QList<Granularity> alleGranularitaeten() { return { Granularity::days, Granularity::months }; }
    static QString rawValue(Granularity g);
    static std::optional<Granularity> granularityAus(const QString& raw);
    // The button text ("T", "M") and its help text ("Tagesweise", "Monatsweise").
    static QString kuerzel(Granularity g);
    static QString beschreibung(Granularity g);

    // Shown in place of the plot when fewer than two points make no line.
    static QString leertext();

    // The vertical range of the plot: 20 % of the spread added on both sides, or for a flat
    // series 10 % of the value but at least 1; 0 … 1 without points.
    struct Wertebereich
    {
        double von = 0;
        double bis = 1;
        bool operator==(const Wertebereich&) const = default;
    };
    static Wertebereich wertebereich(const QList<BalancePoint>& punkte);

    // Above 90 days between the first and the last point (7,776,000 s) one mark per calendar
    // month, else about five marks on whole days.
    static constexpr qint64 monatsschwelle = 7'776'000;
    enum class Markenart { tage, monate };
    static Markenart markenart(const QList<BalancePoint>& punkte);

    // One mark of the time axis: where it stands and its label ("Jan. 26" or "3. Jan." in German).
    struct Marke
    {
        QDateTime zeit;
        QString text;
        bool operator==(const Marke&) const = default;
    };
    // The marks between the first and the last point, ascending, in the local time zone.
    static QList<Marke> marken(const QList<BalancePoint>& punkte);

    // `hoehe` is the height of the plot in points (48 in the account header).
    explicit BalanceChart(int hoehe = 48, QWidget* parent = nullptr);

    void setzeVerlauf(const QList<BalancePoint>& punkte);
    const QList<BalancePoint>& verlauf() const { return m_punkte; }

    // Highlights the button of `g`; emits nothing.
    void setzeGranularity(Granularity g);
    Granularity granularity() const { return m_granularity; }

    // The expand button is shown exactly while an action is set; an empty function hides it.
    void setzeOnExpand(std::function<void()> aktion);

    QAbstractButton* knopf(Granularity g) const;
    QAbstractButton* erweiternKnopf() const { return m_erweitern; }

Q_SIGNALS:
    // A letter button chose another granularity than the current one.
    void granularityGeaendert(BalanceChart::Granularity g);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zeigeKnoepfe();
    QRectF zeichenflaeche() const;

    int m_hoehe;
    QList<BalancePoint> m_punkte;
    Granularity m_granularity = Granularity::days;
    std::function<void()> m_onExpand;
    QWidget* m_spalte = nullptr;
    QAbstractButton* m_erweitern = nullptr;
    QAbstractButton* m_tage = nullptr;
    QAbstractButton* m_monate = nullptr;
};

} // namespace pq
