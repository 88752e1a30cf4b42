/*
 * Backs the payee field's suggestion list. `Zustand` holds the name, the book, the wish to show
 * the list, the focus and the highlighted row, with no widgets. `EmpfaengerFeld` copies its line
 * edit's text changes, focus and keys into that state and then calls `aktualisiere`.
 * `aktualisiere` hides or shows a `Vorschlagstafel` parented to the window, rebuilds its
 * `Vorschlagszeile` rows when the suggested ids change, and places the panel with `platziere`.
 * Rows call back on hover to move the highlight, and on click to take their entry through
 * `waehle`.
 */
#include "ui/common/EmpfaengerFeld.h"

#include "model/Empfaengerbuch.h"
#include "ui/common/Design.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace pq {
namespace {

// Vertical offset of the panel's top edge from the field's top edge, in the field's coordinates,
// which `platziere` maps into the window.
constexpr int abstandNachUnten = 26;

// The panel of the suggestions: the control background with a fine edge and a soft shadow.
class Vorschlagstafel final : public QFrame
{
public:
    explicit Vorschlagstafel(QWidget* parent)
        : QFrame(parent)
    {
        setObjectName(QStringLiteral("vorschlaege"));
        // Matches the width floor that `platziere` applies through `expandedTo(QSize(420, 0))`.
        setMinimumWidth(420);
        auto* schatten = new QGraphicsDropShadowEffect(this);
        schatten->setBlurRadius(8);
        schatten->setOffset(0, 4);
        schatten->setColor(QColor(0, 0, 0, 84));
        setGraphicsEffect(schatten);
    }

protected:
    // A press on the panel's edge stays here, not with the window beneath.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(QPen(palette().color(QPalette::Mid), 1));
        maler.setBrush(palette().color(QPalette::Base));
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the widget, so no edge
        // is clipped or blurred.
        maler.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Design::Radius::control, Design::Radius::control);
    }
};

// One suggestion: the name at the left, the grouped IBAN at the right; highlighted on the
// accent at a low opacity.
class Vorschlagszeile final : public QWidget
{
public:
    // `position` is the row's index in the suggestion list; `zeigen` receives it on hover, and
    // `nehmen` runs on a release inside the row.
    Vorschlagszeile(const Empfaenger& e, int position, bool hervorgehoben, std::function<void(int)> zeigen,
        std::function<void()> nehmen, QWidget* parent)
        : QWidget(parent)
        , m_position(position)
        , m_hervorgehoben(hervorgehoben)
        , m_zeigen(std::move(zeigen))
        , m_nehmen(std::move(nehmen))
    {
        setObjectName(QStringLiteral("vorschlag-%1").arg(position));
        setCursor(Qt::PointingHandCursor);
        auto* reihe = new QHBoxLayout(this);
        reihe->setContentsMargins(10, 5, 10, 5);
        reihe->setSpacing(16);
        auto* name = new QLabel(e.name, this);
        name->setTextFormat(Qt::PlainText);
        auto* iban = new QLabel(Empfaengerbuch::ibanFormatiert(e), this);
        iban->setTextFormat(Qt::PlainText);
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The IBAN uses the fixed-pitch system font at the callout ratio of the row's own size,
        // for example 10 pt × 0.92 = 9.2 pt.
        f.setPointSizeF(font().pointSizeF() * Design::Schrift::hinweis);
        iban->setFont(f);
        Design::alsSekundaertext(*iban);
        reihe->addWidget(name);
        reihe->addStretch(1);
        reihe->addWidget(iban);
    }

    void setzeHervorgehoben(bool an)
    {
        // An unchanged state skips the repaint, since `aktualisiere` sets every row's highlight on
        // each call.
        if (an == m_hervorgehoben)
            return;
        m_hervorgehoben = an;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // An unhighlighted row paints nothing and shows the panel's base colour.
        if (!m_hervorgehoben)
            return;
        QPainter maler(this);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.18);
        maler.fillRect(rect(), fill);
    }
    // The hover callback sets the state's highlight and refreshes; the ids are unchanged, so rows
    // are only repainted, not rebuilt.
    void enterEvent(QEnterEvent*) override { m_zeigen(m_position); }
    // Accepting the press makes this row receive the matching release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Only a release inside the row takes the entry; a press dragged off the row and released
        // elsewhere takes nothing.
        if (rect().contains(e->position().toPoint()))
            m_nehmen();
    }

private:
    int m_position;
    bool m_hervorgehoben;
    std::function<void(int)> m_zeigen;
    std::function<void()> m_nehmen;
};

} // namespace

QList<Empfaenger> EmpfaengerFeld::Zustand::vorschlaege() const
{
    return Empfaengerbuch::vorschlaege(name, buch);
}

bool EmpfaengerFeld::Zustand::sichtbar() const
{
    // The list shows only when it is wanted, the field has focus and at least one entry matches.
    return offen && imFeld && !vorschlaege().isEmpty();
}

void EmpfaengerFeld::Zustand::textGeaendert(const QString& neu)
{
    // The same text returns early and keeps `offen` and the highlight, so a name stored before its
    // text is written never reopens the list.
    if (neu == name)
        return;
    name = neu;
    // Any real change moves the highlight back to the first row and reopens the list, even after
    // Escape closed it.
    hervorgehoben = 0;
    offen = true;
}

EmpfaengerFeld::Zustand::Tastenfolge EmpfaengerFeld::Zustand::taste(int key)
{
    // With the list hidden, every key returns unhandled, so the event filter lets Return and
    // Escape reach the window.
    if (!sichtbar())
        return {};
    const QList<Empfaenger> liste = vorschlaege();
    const int anzahl = int(liste.size());
    switch (key) {
    case Qt::Key_Down:
        // Both arrows clamp. With 3 suggestions, Down from row 2 stays at 2, and Up from row 0
        // stays at 0.
        hervorgehoben = std::min(anzahl - 1, hervorgehoben + 1);
        return { true, std::nullopt };
    case Qt::Key_Up:
        hervorgehoben = std::max(0, hervorgehoben - 1);
        return { true, std::nullopt };
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An index outside the list leaves Return unhandled, so it passes on.
        if (hervorgehoben >= 0 && hervorgehoben < anzahl) {
            const Empfaenger e = liste.at(hervorgehoben);
            waehle(e);
            return { true, e };
        }
        return {};
    case Qt::Key_Escape:
        // Escape only closes the list; the name stays and the next text change reopens it.
        offen = false;
        return { true, std::nullopt };
    default:
        return {};
    }
}

void EmpfaengerFeld::Zustand::waehle(const Empfaenger& eintrag)
{
    name = eintrag.name;
    offen = false;
}

EmpfaengerFeld::EmpfaengerFeld(const QList<Empfaenger>& buch, const QString& platzhalter, QWidget* parent)
    : QWidget(parent)
{
    m_zustand.buch = buch;
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(0, 0, 0, 0);
    m_feld = new QLineEdit(this);
    m_feld->setObjectName(QStringLiteral("empfaengerName"));
    m_feld->setPlaceholderText(platzhalter);
    m_feld->setAccessibleName(QStringLiteral("Empfänger"));
    reihe->addWidget(m_feld);
    // Focus given to this widget goes to the line edit, whose focus and key events the filter
    // watches.
    setFocusProxy(m_feld);
    m_feld->installEventFilter(this);
    connect(m_feld, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool warOffen = m_zustand.offen;
        // The change is measured before `textGeaendert`, which overwrites `name`; afterwards the
        // comparison would always be equal.
        const bool aenderung = text != m_zustand.name;
        m_zustand.textGeaendert(text);
        if (!aenderung)
            return;
        Q_EMIT nameGeaendert(text);
        // `offenGeaendert` fires only when this change reopened the list.
        if (warOffen != m_zustand.offen)
            Q_EMIT offenGeaendert(m_zustand.offen);
        aktualisiere();
    });
}

EmpfaengerFeld::~EmpfaengerFeld()
{
    // The panel is a child of the window, not of this widget, so it would outlive the field; the
    // `QPointer` is null if the window has already deleted it.
    if (m_liste)
        delete m_liste.data();
}

void EmpfaengerFeld::setzeName(const QString& name)
{
    if (name == m_zustand.name)
        return;
    // Storing the name before the blocked `setText` keeps the text-change handler silent, so the
    // list neither opens nor emits.
    m_zustand.name = name;
    const QSignalBlocker still(m_feld);
    m_feld->setText(name);
    aktualisiere();
}

void EmpfaengerFeld::setzeOffen(bool offen)
{
    if (offen == m_zustand.offen)
        return;
    m_zustand.offen = offen;
    Q_EMIT offenGeaendert(offen);
    aktualisiere();
}

void EmpfaengerFeld::setzeBuch(const QList<Empfaenger>& buch)
{
    m_zustand.buch = buch;
    aktualisiere();
}

bool EmpfaengerFeld::listeSichtbar() const
{
    return m_liste && m_liste->isVisible();
}

bool EmpfaengerFeld::inListe(const QWidget* w) const
{
    return m_liste && w && (w == m_liste || m_liste->isAncestorOf(w));
}

void EmpfaengerFeld::waehle(const Empfaenger& eintrag)
{
    // The old name decides below whether `nameGeaendert` fires.
    const QString vorher = m_zustand.name;
    m_zustand.waehle(eintrag);
    {
        // Blocking signals keeps `textGeaendert` from reopening the list while the entry's name is
        // written.
        const QSignalBlocker still(m_feld);
        m_feld->setText(eintrag.name);
    }
    if (vorher != eintrag.name)
        Q_EMIT nameGeaendert(eintrag.name);
    // Emitted on every take, even when the list was already closed.
    Q_EMIT offenGeaendert(false);
    aktualisiere();
    // Handed on last, after the list is hidden and the name signals have gone out.
    Q_EMIT uebernommen(eintrag);
}

bool EmpfaengerFeld::eventFilter(QObject* objekt, QEvent* event)
{
    if (objekt == m_feld) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Losing focus hides the list without clearing `offen`, so focus coming back shows it
            // again.
            m_zustand.imFeld = true;
            aktualisiere();
            break;
        case QEvent::FocusOut:
            m_zustand.imFeld = false;
            aktualisiere();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool warOffen = m_zustand.offen;
            const auto folge = m_zustand.taste(key);
            if (!folge.behandelt)
                return false;
            if (folge.gewaehlt) {
                // The state is already taken; tell the widgets and the window.
                m_zustand.offen = true;
                m_zustand.name = m_feld->text();
                waehle(*folge.gewaehlt);
            } else {
                if (warOffen != m_zustand.offen)
                    Q_EMIT offenGeaendert(m_zustand.offen);
                aktualisiere();
            }
            // A handled key is consumed, so neither the line edit nor the window sees it.
            return true;
        }
        default:
            break;
        }
    } else if (objekt == m_fenster && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        if (listeSichtbar())
            platziere();
    }
    return QWidget::eventFilter(objekt, event);
}

void EmpfaengerFeld::aktualisiere()
{
    if (!m_zustand.sichtbar()) {
        if (m_liste)
            m_liste->hide();
        // Clearing the shown ids forces a rebuild of the rows the next time the list appears.
        m_gezeigt.clear();
        return;
    }
    if (!m_liste) {
        // The panel and the window filter are created on the first showing, against the window the
        // field belongs to at that moment.
        m_fenster = window();
        m_fenster->installEventFilter(this);
        m_liste = new Vorschlagstafel(m_fenster);
        m_zeilen = new QVBoxLayout(m_liste);
        m_zeilen->setContentsMargins(0, 4, 0, 4);
        m_zeilen->setSpacing(0);
    }
    const QList<Empfaenger> liste = m_zustand.vorschlaege();
    QStringList ids;
    for (const Empfaenger& e : liste)
        ids.append(e.id);
    // Rows are made anew only when the suggestions change, never from a row's own event.
    if (ids != m_gezeigt) {
        m_gezeigt = ids;
        // Old rows are hidden at once but deleted later, because the event that triggered the
        // refresh may still be running on one of them.
        while (QLayoutItem* item = m_zeilen->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (int i = 0; i < liste.size(); ++i) {
            const Empfaenger e = liste.at(i);
            m_zeilen->addWidget(new Vorschlagszeile(
                e, i, false,
                [this](int position) {
                    // Ignoring the row that is already highlighted avoids a refresh on every enter
                    // event.
                    if (position == m_zustand.hervorgehoben)
                        return;
                    m_zustand.hervorgehoben = position;
                    aktualisiere();
                },
                [this, e] { waehle(e); }, m_liste));
        }
    }
    for (int i = 0; i < m_zeilen->count(); ++i) {
        if (auto* zeile = dynamic_cast<Vorschlagszeile*>(m_zeilen->itemAt(i)->widget()))
            zeile->setzeHervorgehoben(i == m_zustand.hervorgehoben);
    }
    platziere();
    m_liste->show();
    // Raised so the panel lies above the window's other children below the field.
    m_liste->raise();
}

void EmpfaengerFeld::platziere()
{
    if (!m_liste || !m_fenster)
        return;
    // Width comes from the size hint with a 420-pixel floor; a hint of 380 × 120 becomes 420 ×
    // 120.
    m_liste->adjustSize();
    const QPoint ort = m_feld->mapTo(m_fenster, QPoint(0, abstandNachUnten));
    m_liste->setGeometry(QRect(ort, m_liste->sizeHint().expandedTo(QSize(420, 0))));
}

} // namespace pq

#include "moc_EmpfaengerFeld.cpp"
