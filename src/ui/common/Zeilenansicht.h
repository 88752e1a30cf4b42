#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QList>
#include <QPointer>
#include <QString>

class QMenu;
class QTextLayout;

namespace pq {

// A read-only view of long plain text, one text line per screen line, never wrapped. The starts
// of the lines are indexed in one pass when the text is set; painting lays out only the lines in
// view, so a text of many megabytes shows at once. The user selects with mouse and keyboard and
// copies; the text cannot be edited.
//
// Positions are offsets into the text in UTF-16 units, line ends included, so a selection from
// `auswahlAnfang()` to `auswahlEnde()` is exactly `inhalt().mid(anfang, ende - anfang)`.
class Zeilenansicht : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit Zeilenansicht(QWidget* parent = nullptr);
    ~Zeilenansicht() override;

    // Replaces the text: the caret goes to its start, the selection and the scroll position go.
    void setzeInhalt(const QString& text);
    const QString& inhalt() const { return m_text; }

    // A text ending in a line feed has an empty last line, as an editor shows it.
    qsizetype zeilenzahl() const { return m_anfaenge.size(); }
    // The line without its line end (LF, or CR LF).
    QStringView zeile(qsizetype nummer) const;
    qsizetype zeilenanfang(qsizetype nummer) const { return m_anfaenge[nummer]; }
    // The line a position lies in.
    qsizetype zeileBei(qsizetype position) const;
    // The first line in view.
    qsizetype ersteSichtbareZeile() const;
    // How many whole lines the view shows at its current height.
    qsizetype sichtbareZeilen() const;

    qsizetype anker() const { return m_anker; }
    qsizetype position() const { return m_position; }
    qsizetype auswahlAnfang() const { return std::min(m_anker, m_position); }
    qsizetype auswahlEnde() const { return std::max(m_anker, m_position); }
    bool hatAuswahl() const { return m_anker != m_position; }
    QString auswahl() const;
    // Both ends are kept within the text; the view scrolls to the caret at `position`.
    void setzeAuswahl(qsizetype anker, qsizetype position);
    void waehleAlles();
    // The selection to the clipboard; nothing without a selection.
    void kopiere() const;
    // The caret to the end of the text and the view to the last line, also after later resizes
    // until the user scrolls away.
    void zeigeEnde();

    // Blank space around the text on all four sides.
    void setzeRand(int pixel);
    int rand() const { return m_rand; }
    // The height of one line in pixels.
    int zeilenhoehe() const { return m_zeilenhoehe; }

    // The context menu while it is open (for tests).
    QMenu* kontextmenue() const;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void indiziere();
    void messeSchrift();
    void aktualisiereLeisten();
    // The laid-out line, built on first use and kept while it stays in view.
    QTextLayout& layout(qsizetype nummer) const;
    qsizetype positionBei(QPoint punkt) const;
    qreal xVon(qsizetype position) const;
    void zeigePosition(qsizetype position);
    void bewege(qsizetype position, bool erweitern, bool zielXBehalten = false);
    bool bearbeiteTaste(QKeyEvent* event);
    static bool istNavigationstaste(QKeyEvent* event);
    void ziehe(QPoint punkt);
    void setzeAuswahlablage() const;

    QString m_text;
    QList<qsizetype> m_anfaenge;
    // Characters of the longest line, and the widest line seen laid out, in pixels.
    qsizetype m_laengste = 0;
    qreal m_breite = 0;
    int m_rand = 0;
    int m_zeilenhoehe = 1;
    qreal m_zeichenbreite = 1;
    qsizetype m_anker = 0;
    qsizetype m_position = 0;
    // The column Up and Down keep to, in pixels from the start of the line.
    qreal m_zielX = -1;
    bool m_endeHalten = false;
    bool m_ziehen = false;
    QPoint m_letzterPunkt;
    QBasicTimer m_rollen;
    QPointer<QMenu> m_menue;
    mutable QCache<qsizetype, QTextLayout> m_layouts;
};

} // namespace pq
