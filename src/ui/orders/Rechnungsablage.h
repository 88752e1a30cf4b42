#pragma once

#include "platform/Hintergrundauftrag.h"
#include "ui/orders/UeberweisungModell.h"
#include "ui/orders/invoice/Rechnungsleser.h"

#include <QFrame>
#include <QList>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace pq {

// The transfer window's invoice area: a drop zone for invoice files, the paste button with its
// once-a-second look at the clipboard, and the message of the last reading. Readings run one
// at a time on a worker thread; drops and pastes made meanwhile wait their turn. `beenden()`
// (the window closing) stops the running one and drops its result and the waiting ones.
class Rechnungsablage : public QFrame
{
    Q_OBJECT

public:
    explicit Rechnungsablage(UeberweisungModell& modell, QWidget* parent = nullptr);
    ~Rechnungsablage() override;

    QPushButton* einfuegenSchaltflaeche() const { return m_einfuegen; }
    QAction* einfuegenEintrag() const { return m_eintrag; }
    QAction* tastenkuerzel() const { return m_kuerzel; }
    QTimer* ablageUhr() const { return m_uhr; }
    QLabel* meldungTitel() const { return m_meldungTitel; }
    QLabel* meldungText() const { return m_meldungText; }
    QProgressBar* spinner() const { return m_spinner; }

    // Reads the clipboard and queues what it holds.
    void rechnungEinfuegen();
    // Queues one invoice file; `quelle` names it in messages instead of the file name.
    // `loeschen`: a temporary file to delete after reading.
    void rechnungLesen(const QString& pfad, const std::optional<QString>& quelle = std::nullopt, bool loeschen = false);
    // Queues invoice text.
    void fliesstextLesen(const QString& text, const QString& quelle);
    // Looks at the clipboard's change count now (the timer does so every second).
    void ablageAnsehen();
    // The window closes: stop reading, forget what waits.
    void beenden();

    // The two titles of the paste button without a preview.
    static QString linkTitel() { return QStringLiteral("Aus Zwischenablage einfügen"); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Eingang
    {
        QString pfad; // empty for text
        QString text;
        QString name;
        bool loeschen = false;
    };

    void zeige();
    void naechste();
    void kuerzeTitel();
    void fensterWachsen();

    struct Gezeigt
    {
        std::optional<Zwischenablage::Vorschau> vorschau;
        std::optional<UeberweisungModell::Ablagemeldung> meldung;
    };

    UeberweisungModell& m_modell;
    QLabel* m_meldungSymbol = nullptr;
    QLabel* m_meldungTitel = nullptr;
    QLabel* m_meldungText = nullptr;
    QWidget* m_meldung = nullptr;
    QPushButton* m_einfuegen = nullptr;
    QProgressBar* m_spinner = nullptr;
    QAction* m_eintrag = nullptr;
    QAction* m_kuerzel = nullptr;
    QTimer* m_uhr = nullptr;
    QList<Eingang> m_warteschlange;
    std::unique_ptr<Hintergrundauftrag<Rechnungsfund>> m_auftrag;
    std::optional<Gezeigt> m_gezeigt;
    bool m_beendet = false;
};

} // namespace pq
