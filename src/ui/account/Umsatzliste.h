#pragma once

#include "formats/bank/Umsatzdetails.h"
#include "ui/account/Umsatzquelle.h"
#include "ui/account/Listenansicht.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <QLabel>
#include <QMouseEvent>

namespace pq {

// The rows of the posting list as references into the page's filter result: the pending
// heading, the day headings and the postings. The page is read through Umsatzquelle, so the
// account page and the postings of one category share the list. Nothing is formatted until a row is painted;
// what was formatted is kept until the rows change.
class Umsatzlistenmodell : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Art : quint8 { vorgemerktKopf, tagKopf, vorgemerkt, gebucht };
    enum Rolle { artRolle = Qt::UserRole + 1, kennungRolle };

    struct Zeile
    {
        Art art;
        qsizetype nummer; // tagKopf: the section; vorgemerkt: into the pending list; gebucht: into the postings
    };

    // What a painted row shows.
    struct Darstellung
    {
        QString datum;
        QString titel; // the counterparty, or the heading's title
        QString kategorie;
        QColor kategorienfarbe;
        QString zweck;
        QString konto; // the account holding the posting, where the page names it
        QString betrag; // the amount, or the heading's balance
        bool negativ = false;
        bool vorgemerkt = false;
    };

    explicit Umsatzlistenmodell(Umsatzquelle& seite, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Qt::CheckStateRole of a posting row sets its print mark (for assistive tools; the
    // view's own clicks go to the page directly).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    Art art(int zeile) const { return m_zeilen[zeile].art; }
    bool istKopf(int zeile) const { return m_zeilen[zeile].art <= Art::tagKopf; }
    const Posting* umsatz(int zeile) const;
    // The row of a posting, -1 when it is not listed.
    int zeileVon(const QString& postingID) const;
    const Darstellung& darstellung(int zeile) const;

    // How many rows were formatted since the last reset of the counter; for the tests that
    // prove only painted rows cost anything.
    qsizetype formatiert() const { return m_formatiert; }
    // How often data() was asked for a row's texts.
    qsizetype anfragen() const { return m_anfragen; }
    void zaehlerZuruecksetzen()
    {
        m_formatiert = 0;
        m_anfragen = 0;
    }

private:
    void baue();

    Umsatzquelle& m_seite;
    // The rows' own copies (shared, not copied), so they stay valid until the next reset.
    std::shared_ptr<const Umsatzfilter> m_umsatzfilter;
    Umsatzquelle::Ergebnis m_ergebnis;
    QList<Zeile> m_zeilen;
    mutable QHash<int, Darstellung> m_darstellungen;
    mutable qsizetype m_formatiert = 0;
    mutable qsizetype m_anfragen = 0;
};

// Paints headings, postings and their check boxes; every height is known without laying out
// text, apart from the one open row, whose detail widget is measured.
class Umsatzdelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    Umsatzdelegate(Umsatzquelle& seite, Umsatzlistenmodell& liste, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click, double click or Ctrl-click on a row in `rect`: opens, closes or marks it; false
    // when the row is no posting.
    bool klick(QMouseEvent* event, const QRect& rect, const QModelIndex& index);
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The help texts of the new-posting mark, the category chip and the check box.
    QString hilfeBei(const QRect& rect, const QModelIndex& index, const QPoint& punkt) const;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    int kopfhoehe() const;
    int zeilenhoehe() const;
    void setzeDetailhoehe(int hoehe) { m_detailhoehe = hoehe; }
    // Measures the heights for the view's font; again after a change of font or style.
    void miss(const QFont& schrift);
    // The check box of a row drawn in `rect`.
    QRect kastenRect(const QRect& rect) const;
    // Where the open row drawn in `rect` carries its detail: below the compact row, under the
    // text column.
    QRect detailRect(const QRect& rect) const;
    qsizetype gemalt() const { return m_gemalt; }
    void zaehlerZuruecksetzen() { m_gemalt = 0; }

private:
    void messe(const QStyleOptionViewItem& option) const;
    bool istOffen(const QModelIndex& index) const;

    Umsatzquelle& m_seite;
    Umsatzlistenmodell& m_liste;
    mutable int m_kopfhoehe = -1;
    mutable int m_zeilenhoehe = -1;
    mutable int m_datumsbreite = 0;
    int m_detailhoehe = 0;
    bool m_nachDoppelklick = false;
    mutable qsizetype m_gemalt = 0;
};

// The list view: rows open and close on a click, Ctrl-click and the check box mark, a double
// click edits a hand-kept posting, the context menu offers the row's commands. Only the open
// row carries a widget: its selectable detail text. Every row's height follows from its kind
// alone, apart from the open row, whose detail is measured.
class Umsatzliste : public Listenansicht
{
    Q_OBJECT

public:
    explicit Umsatzliste(Umsatzquelle& seite, QWidget* parent = nullptr);

    Umsatzlistenmodell& liste() { return *m_liste; }
    Umsatzdelegate& delegat() { return *m_delegat; }
    // The open row's detail widget, or null.
    QLabel* detail() const { return m_detail.data(); }
    // The detail text of a posting: the labelled fields, then account and bank, as rich text.
    static QString detailtext(const Umsatzdetails& details);

public Q_SLOTS:
    void reset() override;

protected:
    int hoehe(int zeile) const override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void zeigeDetail();
    void messeDetail();
    void messeZeilen();

    Umsatzquelle& m_seite;
    Umsatzlistenmodell* m_liste;
    Umsatzdelegate* m_delegat;
    QPointer<QLabel> m_detail;
    QPersistentModelIndex m_detailIndex;
    int m_kopfhoehe = 0;
    int m_zeilenhoehe = 0;
    int m_offeneZeile = -1;
    int m_detailhoehe = 0;
    int m_detailbreite = -1; // the viewport width the detail was measured for
};

} // namespace pq
