/*
 * A date field and its month popup. KalenderFeld shows the local date as text next to a calendar
 * button; umschalten creates a MonatsAnsicht that deletes itself on close and is tracked by a
 * QPointer. A click on a day cell emits MonatsAnsicht::gewaehlt, and KalenderFeld::gewaehlt then
 * sets midnight of that day, updates the text, closes the popup and emits datumGeaendert. The
 * popup keeps the chosen day (m_datum) apart from the month on display (m_angezeigt). baueRaster
 * rebuilds the whole grid and indexes its cells by date in m_tage; setzeDatum only re-marks the
 * existing cells.
 */
#include "ui/common/KalenderFeld.h"

#include "model/Lokalisierung.h"
#include "ui/common/Monatsraster.h"
#include "ui/common/Symbolbild.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {
namespace {

// A day of the grid: its number on a small rounded cell, drawn after the cell's marking.
class Tagesfeld final : public QAbstractButton
{
public:
    Tagesfeld(const QDate& tag, Monatsraster::Markierung markierung, QWidget* parent)
        : QAbstractButton(parent)
        , m_markierung(markierung)
    {
        // The cell's object name carries the ISO date, so a cell can be found by name; the
        // accessible name spells the date out in German.
        setText(QString::number(tag.day()));
        setFixedSize(28, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("tag-") + tag.toString(Qt::ISODate));
        setAccessibleName(QLocale(QStringLiteral("de_DE")).toString(tag, QStringLiteral("d. MMMM yyyy")));
    }

    // Repaints at once, so a changed selection shows without rebuilding the grid.
    void setzeMarkierung(Monatsraster::Markierung m)
    {
        m_markierung = m;
        update();
    }
    const Monatsraster::Markierung& markierung() const { return m_markierung; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        const QColor akzent = palette().color(QPalette::Highlight);
        // The half-pixel inset puts the 1-pixel outline on pixel centres, so it is drawn sharp and
        // not clipped at the edge.
        const QRectF feld = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A filled cell never also gets the outline; filling takes precedence.
        if (m_markierung.gefuellt) {
            maler.setPen(Qt::NoPen);
            maler.setBrush(akzent);
            maler.drawRoundedRect(feld, 4, 4);
        } else if (m_markierung.umrandet) {
            QColor rand = akzent;
            rand.setAlphaF(0.6);
            maler.setPen(QPen(rand, 1));
            maler.setBrush(Qt::NoBrush);
            maler.drawRoundedRect(feld, 4, 4);
        }
        QColor farbe = palette().color(QPalette::WindowText);
        // Primaer keeps the palette's WindowText colour set above; weiss is meant for text on the
        // filled accent.
        switch (m_markierung.text) {
        case Monatsraster::Textfarbe::weiss:
            farbe = Qt::white;
            break;
        case Monatsraster::Textfarbe::rot:
            farbe = Design::warnText(*this);
            break;
        case Monatsraster::Textfarbe::gedimmt:
            farbe = Design::sekundaerText(*this);
            // Dimmed text is the secondary colour at 60 % opacity.
            farbe.setAlphaF(0.6);
            break;
        case Monatsraster::Textfarbe::primaer:
            break;
        }
        maler.setPen(farbe);
        maler.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    Monatsraster::Markierung m_markierung;
};

// The week number in front of a row, on a faint accent cell.
class Wochenfeld final : public QLabel
{
public:
    Wochenfeld(int nummer, QWidget* parent)
        : QLabel(QString::number(nummer), parent)
    {
        setFixedSize(26, 24);
        setAlignment(Qt::AlignCenter);
        setFont(Design::skaliert(font(), 0.8));
        Design::alsSekundaertext(*this);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter maler(this);
            maler.setRenderHint(QPainter::Antialiasing);
            QColor fill = palette().color(QPalette::Highlight);
            fill.setAlphaF(0.07);
            maler.setPen(Qt::NoPen);
            maler.setBrush(fill);
            maler.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        QLabel::paintEvent(event);
    }
};

// Every flat button shows a 14-pixel symbol coloured from the parent's WindowText. The help text
// serves as both tooltip and accessible name. The button takes no focus; the calendar button
// overrides this with StrongFocus.
QToolButton* flacherKnopf(const QString& symbol, const QString& hilfe, QWidget* eltern)
{
    auto* k = new QToolButton(eltern);
    k->setAutoRaise(true);
    k->setIcon(QIcon(Symbolbild::pixmap(symbol, 14, eltern->palette().color(QPalette::WindowText))));
    k->setToolTip(hilfe);
    k->setAccessibleName(hilfe);
    k->setFocusPolicy(Qt::NoFocus);
    return k;
}

} // namespace

KalenderFeld::KalenderFeld(const QDateTime& datum, const QString& hilfe, QWidget* parent)
    : Karte(Design::Radius::chip, std::nullopt, parent)
    , m_datum(datum)
    , m_heute([] { return QDate::currentDate(); })
{
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(0);
    m_text = new QLabel(datumText(datum), this);
    m_text->setObjectName(QStringLiteral("datumText"));
    m_text->setContentsMargins(8, 4, 8, 4);
    reihe->addWidget(m_text);
    auto* trenner = new QFrame(this);
    trenner->setFrameShape(QFrame::VLine);
    trenner->setFixedHeight(18);
    reihe->addWidget(trenner, 0, Qt::AlignVCenter);
    m_knopf = flacherKnopf(QStringLiteral("calendar"), hilfe, this);
    m_knopf->setObjectName(QStringLiteral("kalenderKnopf"));
    m_knopf->setFixedSize(26, 22);
    m_knopf->setFocusPolicy(Qt::StrongFocus);
    reihe->addWidget(m_knopf, 0, Qt::AlignVCenter);
    // A fixed size policy keeps the field at its natural size inside stretching layouts.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_knopf, &QToolButton::clicked, this, &KalenderFeld::umschalten);
}

KalenderFeld::~KalenderFeld() = default;

QString KalenderFeld::datumText(const QDateTime& datum)
{
    // Converting to local time first picks the local day: 2026-05-14 23:30 UTC in a UTC+2 zone
    // gives 15.05.2026.
    const QDate tag = datum.toLocalTime().date();
    // Zero-padded: day 5, month 3, year 2026 becomes "05.03.2026".
    return QString::asprintf("%02d.%02d.%04d", tag.day(), tag.month(), tag.year());
}

void KalenderFeld::setzeDatum(const QDateTime& datum)
{
    m_datum = datum;
    m_text->setText(datumText(datum));
    // Only the marking of the open grid follows; the month on display stays put.
    if (m_ansicht)
        m_ansicht->setzeDatum(datum.toLocalTime().date());
}

void KalenderFeld::umschalten()
{
    // close() deletes the popup via WA_DeleteOnClose; the QPointer becomes null once it is
    // destroyed, and the next click then opens a fresh one.
    if (m_ansicht)
        m_ansicht->close();
    else
        oeffne();
}

void KalenderFeld::oeffne()
{
    // The popup is parented to the field, so it goes away with the field at the latest.
    auto* ansicht = new MonatsAnsicht(m_datum.toLocalTime().date(), m_heute, this);
    ansicht->setAttribute(Qt::WA_DeleteOnClose);
    m_ansicht = ansicht;
    connect(ansicht, &MonatsAnsicht::gewaehlt, this, &KalenderFeld::gewaehlt);
    // The size is settled before the popup is moved and shown.
    ansicht->adjustSize();
    // Below the field, its left edge on the field's, kept on the screen.
    QPoint ort = mapToGlobal(QPoint(0, height() + 2));
    // Qt::Popup makes the popup a top-level window, so it is placed in global coordinates.
    ansicht->move(ort);
    ansicht->show();
}

void KalenderFeld::gewaehlt(const QDate& tag)
{
    // The previous time of day is dropped; the new value is 00:00 of the chosen day.
    m_datum = QDateTime(tag, QTime(0, 0));
    m_text->setText(datumText(m_datum));
    if (m_ansicht)
        m_ansicht->close();
    // The signal comes last, so a receiver already sees the new datum() and text.
    Q_EMIT datumGeaendert(m_datum);
}

// An invalid date shows the current system month, not the month of the m_heute callback.
MonatsAnsicht::MonatsAnsicht(const QDate& datum, std::function<QDate()> heute, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_datum(datum)
    , m_angezeigt(datum.isValid() ? datum : QDate::currentDate())
    , m_heute(std::move(heute))
{
    setObjectName(QStringLiteral("monatsansicht"));
    // A click on the calendar button closes the popup without opening it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFrameShape(QFrame::StyledPanel);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(12, 12, 12, 12);
    spalte->setSpacing(8);

    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(4, 0, 4, 0);
    m_zurueck = flacherKnopf(QStringLiteral("chevron.left"), QStringLiteral("Vorheriger Monat"), this);
    m_zurueck->setObjectName(QStringLiteral("vorherigerMonat"));
    m_vor = flacherKnopf(QStringLiteral("chevron.right"), QStringLiteral("Nächster Monat"), this);
    m_vor->setObjectName(QStringLiteral("naechsterMonat"));
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("monatstitel"));
    QFont titelschrift = m_titel->font();
    titelschrift.setBold(true);
    m_titel->setFont(titelschrift);
    kopf->addWidget(m_zurueck);
    kopf->addStretch(1);
    kopf->addWidget(m_titel);
    kopf->addStretch(1);
    kopf->addWidget(m_vor);
    spalte->addLayout(kopf);

    m_raster = new QWidget(this);
    m_gitter = new QGridLayout(m_raster);
    m_gitter->setContentsMargins(0, 0, 0, 0);
    m_gitter->setHorizontalSpacing(2);
    m_gitter->setVerticalSpacing(2);
    spalte->addWidget(m_raster, 0, Qt::AlignHCenter);

    // Each arrow moves the display by one month without changing the chosen day.
    connect(m_zurueck, &QToolButton::clicked, this, [this] { blaettern(-1); });
    connect(m_vor, &QToolButton::clicked, this, [this] { blaettern(1); });
    baueRaster();
}

void MonatsAnsicht::setzeDatum(const QDate& datum)
{
    m_datum = datum;
    // Today is read once per call and falls back to the system date when no callback is set.
    const QDate heute = m_heute ? m_heute() : QDate::currentDate();
    for (auto it = m_tage.cbegin(); it != m_tage.cend(); ++it)
        static_cast<Tagesfeld*>(it.value())
            ->setzeMarkierung(Monatsraster::markierung(it.key(), m_datum, m_angezeigt, heute));
}

void MonatsAnsicht::blaettern(int monate)
{
    // addMonths keeps the day within the new month (31 January plus one gives the last day of
    // February). If the result is invalid, the display stays as it was.
    const QDate neu = m_angezeigt.addMonths(monate);
    if (!neu.isValid())
        return;
    m_angezeigt = neu;
    baueRaster();
    // Months can span a different number of week rows, so the popup resizes after the rebuild.
    adjustSize();
}

QString MonatsAnsicht::titel() const
{
    return Lokalisierung::datum(m_angezeigt, QStringLiteral("yMMMM"));
}

QList<int> MonatsAnsicht::wochennummern() const
{
    return m_nummern;
}

void MonatsAnsicht::baueRaster()
{
    m_titel->setText(titel());
    // Takes items out until the grid is empty and deletes each old cell and its layout item,
    // header labels included.
    while (QLayoutItem* item = m_gitter->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old cells are gone, so their entries must go too; tagFeld then answers null for dates of
    // the old month.
    m_tage.clear();
    m_nummern.clear();
    auto kopfzelle = [this](const QString& text, int breite) {
        auto* l = new QLabel(text, m_raster);
        l->setFixedWidth(breite);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(Design::skaliert(l->font(), 0.8, QFont::DemiBold));
        Design::alsSekundaertext(*l);
        return l;
    };
    // The header widths match the cells below them: 26 for the week column, 28 for each weekday.
    m_gitter->addWidget(kopfzelle(QStringLiteral("KW"), 26), 0, 0);
    const QStringList& spalten = Monatsraster::spalten();
    for (int i = 0; i < spalten.size(); ++i)
        m_gitter->addWidget(kopfzelle(spalten.at(i), 28), 0, i + 1);
    // One value of today for the whole grid keeps all cells consistent.
    const QDate heute = m_heute ? m_heute() : QDate::currentDate();
    int zeile = 1;
    // Each week gets its own row from row 1 on: the number in column 0, then its days in columns 1
    // onward.
    for (const Kalenderwoche& woche : Monatsraster::wochen(m_angezeigt)) {
        m_nummern.append(woche.nummer);
        m_gitter->addWidget(new Wochenfeld(woche.nummer, m_raster), zeile, 0);
        for (int i = 0; i < woche.tage.size(); ++i) {
            const QDate tag = woche.tage.at(i);
            auto* feld = new Tagesfeld(tag, Monatsraster::markierung(tag, m_datum, m_angezeigt, heute), m_raster);
            // The day is captured by value, so each cell reports its own date.
            connect(feld, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT gewaehlt(tag); });
            m_tage.insert(tag, feld);
            m_gitter->addWidget(feld, zeile, i + 1);
        }
        ++zeile;
    }
}

} // namespace pq

#include "moc_KalenderFeld.cpp"
