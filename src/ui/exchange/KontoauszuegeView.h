#pragma once

#include "model/BankAccount.h"
#include "store/Kontoauszugsablage.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace pq {

class Arbeitsplatz;
class Leerzustand;
class Vorschauspeicher;

// One filed statement with the account it belongs to.
struct Kontoauszugseintrag
{
    BankAccount konto;
    Kontoauszugsablage::Datei datei;
};

// The statements of the shown accounts, one list over all of them, newest file first; keyed by
// path. Listed only when told (`liste`), never while drawing.
class KontoauszugsListe : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rolle { pfadRolle = Qt::UserRole + 1, kontonameRolle, geholtAmRolle, groesseRolle, bildRolle };

    explicit KontoauszugsListe(Vorschauspeicher& vorschau, QObject* parent = nullptr);

    // The accounts shown: all of `konten`, or those whose id is `nurKonto`.
    static QList<BankAccount> gezeigte(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto);
    // Every file of the shown accounts in `ordner`, accounts in order, then stably by date, newest first.
    static QList<Kontoauszugseintrag> eintraege(
        const QList<BankAccount>& konten, const std::optional<QString>& nurKonto, const QString& ordner);
    static QString titel(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto);
    // The card's tooltip: file name, size, the hint.
    static QString tooltip(const Kontoauszugsablage::Datei& datei);
    // The card's date line.
    static QString datumstext(const QDateTime& geholtAm);

    void liste(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto, const QString& ordner);
    const QList<Kontoauszugseintrag>& alle() const { return m_eintraege; }
    // The row of a path, or -1.
    int zeile(const QString& pfad) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Vorschauspeicher& m_vorschau;
    QList<Kontoauszugseintrag> m_eintraege;
};

// A card: the picture area of 110 × 150 with its border (3 in the accent colour when chosen,
// else 1 in the separator colour), the account's name and the date below. Asks the cache for
// thumbnails of the cards it draws that have none yet.
class KontoauszugsKarte : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int bildBreite = 110;
    static constexpr int bildHoehe = 150;
    static constexpr int abstand = 6;

    explicit KontoauszugsKarte(Vorschauspeicher& vorschau, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static int kartenhoehe(const QFontMetrics& schrift);
    // Paths that failed to render are not asked again until `vergiss`.
    void merkeFehler(const QString& pfad) { m_fehlgeschlagen.insert(pfad); }
    void vergiss() { m_fehlgeschlagen.clear(); }

private:
    Vorschauspeicher& m_vorschau;
    QSet<QString> m_fehlgeschlagen;
};

// The grid of cards: adaptive columns at least 130 wide, 18 between them and around.
class KontoauszugsRaster : public QListView
{
    Q_OBJECT

public:
    static constexpr int rand = 18;
    static constexpr int mindestbreite = 130;

    explicit KontoauszugsRaster(QWidget* parent = nullptr);
    void passeRasterAn();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The statement archive page: the title, the settings button, and the grid of statements or
// the empty state. Double click opens a statement; its context menu opens it or shows it in the
// file manager.
class KontoauszuegeView : public QWidget
{
    Q_OBJECT

public:
    struct Eingaben
    {
        QString ordner; // the program folder the statements are filed under
        std::function<void()> einstellungen;
        Arbeitsplatz* arbeitsplatz = nullptr; // null: the system's
        Vorschauspeicher* vorschau = nullptr; // null: the shared cache
    };

    explicit KontoauszuegeView(Eingaben eingaben, QWidget* parent = nullptr);

    // Lists the files again (the page is shown, the selection moved, statements were filed).
    void setze(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto);
    void setzeOrdner(const QString& ordner) { m_e.ordner = ordner; }
    // Lists nothing and forgets the choice (a lock: the page keeps no account or file).
    void leere();

    const std::optional<QString>& auswahl() const { return m_auswahl; }
    void waehle(const QString& pfad);
    void oeffne(const QString& pfad);
    void zeigeImDateimanager(const QString& pfad);
    // The context menu of a card, built for it (tests call its actions).
    class QMenu* kontextmenue(const QString& pfad, QWidget* eltern);

    KontoauszugsListe& liste() const { return *m_liste; }
    KontoauszugsRaster* raster() const { return m_raster; }
    QLabel* titel() const { return m_titel; }
    Leerzustand* leer() const { return m_leer; }
    bool zeigtLeer() const;

private:
    void zeigeAuswahl();

    Eingaben m_e;
    Vorschauspeicher& m_vorschau;
    Arbeitsplatz& m_arbeitsplatz;
    KontoauszugsListe* m_liste;
    KontoauszugsKarte* m_karte;
    KontoauszugsRaster* m_raster;
    QLabel* m_titel;
    QStackedWidget* m_stapel;
    Leerzustand* m_leer;
    QWidget* m_leerSeite;
    std::optional<QString> m_auswahl;
};

} // namespace pq
