#pragma once

#include "ui/common/Design.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <functional>

class QLabel;
class QGridLayout;
class QToolButton;

namespace pq {

class MonatsAnsicht;

// The compact date field of the order windows and the posting editor: the bound day as
// "15.05.2026" and, behind a calendar button, a month grid of ISO calendar weeks in a popup.
// A click on a day sets the date to the start of that day (local time) and closes the popup.
// The field has its natural size and does not stretch.
class KalenderFeld : public Karte
{
    Q_OBJECT

public:
    explicit KalenderFeld(
        const QDateTime& datum, const QString& hilfe = QStringLiteral("Datum wählen"), QWidget* parent = nullptr);
    ~KalenderFeld() override;

    // Day, month and year in local time as "%02d.%02d.%04d".
    static QString datumText(const QDateTime& datum);

    QDateTime datum() const { return m_datum; }
    // A date set from outside: shown at once, also as the selection of an open grid, without
    // moving its month; no signal.
    void setzeDatum(const QDateTime& datum);
    // Today for the grid's marking; the system's date by default.
    void setzeHeute(std::function<QDate()> heute) { m_heute = std::move(heute); }

    QToolButton* knopf() const { return m_knopf; }
    QLabel* textfeld() const { return m_text; }
    // The open month grid, or null.
    MonatsAnsicht* ansicht() const { return m_ansicht; }
    bool offen() const { return m_ansicht != nullptr; }
    // What the calendar button does: opens the grid, or closes the open one.
    void umschalten();

Q_SIGNALS:
    // The user picked a day.
    void datumGeaendert(const QDateTime& datum);

private:
    void oeffne();
    void gewaehlt(const QDate& tag);

    QDateTime m_datum;
    std::function<QDate()> m_heute;
    QLabel* m_text;
    QToolButton* m_knopf;
    QPointer<MonatsAnsicht> m_ansicht;
};

// The popup of the date field: a header with the month and buttons to leaf through the months,
// then "KW" and the weekdays, and one row per calendar week with its number in front.
class MonatsAnsicht : public QFrame
{
    Q_OBJECT

public:
    MonatsAnsicht(const QDate& datum, std::function<QDate()> heute, QWidget* parent = nullptr);

    QDate angezeigterMonat() const { return m_angezeigt; }
    QDate datum() const { return m_datum; }
    void setzeDatum(const QDate& datum);
    // Moves the month on display by whole months (day clamped to the month's length).
    void blaettern(int monate);
    // "April 2026" in the user's locale.
    QString titel() const;
    // The cell of a day of the grid on display, or null.
    QAbstractButton* tagFeld(const QDate& tag) const { return m_tage.value(tag); }
    QToolButton* zurueck() const { return m_zurueck; }
    QToolButton* vor() const { return m_vor; }
    QLabel* titelfeld() const { return m_titel; }
    QList<int> wochennummern() const;

Q_SIGNALS:
    void gewaehlt(const QDate& tag);

private:
    void baueRaster();

    QDate m_datum;
    QDate m_angezeigt;
    std::function<QDate()> m_heute;
    QToolButton* m_zurueck;
    QToolButton* m_vor;
    QLabel* m_titel;
    QWidget* m_raster;
    QGridLayout* m_gitter;
    QHash<QDate, QAbstractButton*> m_tage;
    QList<int> m_nummern;
};

} // namespace pq
