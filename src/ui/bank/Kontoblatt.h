#pragma once

#include "app/HelpText.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace pq {

class Fliesstext;

// The frame the sheets for accounts and groups share: a fixed width; at the top the title
// (with a help button where one is given) and whatever a sheet puts below it; the form in a
// scroll area that is as high as its content, up to what the screen offers; a divider; the
// footer with "Abbrechen" (Escape) and the confirming button (Return). Escape, the window's
// close button and "Abbrechen" all run the sheet's cancel; the sheet closes once, through its
// `close`, which clears the field that opened it.
class Kontoblatt : public QDialog
{
    Q_OBJECT

public:
    QLabel* titelLabel() const { return m_titel; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    QPushButton* bestaetigenKnopf() const { return m_bestaetigen; }
    int breite() const { return m_breite; }

public Q_SLOTS:
    void reject() override;

protected:
    Kontoblatt(int breite, const QString& knopf, const std::optional<HelpText>& hilfe, std::function<void()> close,
        QWidget* parent);

    // What Escape, the close button and "Abbrechen" run (the model's cancel).
    void setzeAbbruch(std::function<void()> abbrechen) { m_abbruch = std::move(abbrechen); }
    // Closes the sheet once: the caller's `close` first, then the dialog finishes.
    std::function<void()> schliesser();

    // The preview card between the title and the form: the symbol in its colour, a name with
    // a line below it, and an amount at the trailing edge.
    struct Vorschau
    {
        QLabel* symbol = nullptr;
        QLabel* name = nullptr;
        QLabel* unterzeile = nullptr;
        QLabel* betrag = nullptr;
    };
    Vorschau baueVorschau();
    static void zeigeSymbol(QLabel& bild, const QString& symbol, const QString& farbe);
    // A section of the form, with a header when `titel` is not empty.
    QFormLayout* abschnitt(const QString& titel = {});
    // A note in the smaller font and the secondary colour, shown in full across the section.
    Fliesstext* notiz(QFormLayout& abschnitt, const QString& name);
    // A symbol beside a wrapped text across the section, hidden until shown.
    QWidget* symbolzeile(QFormLayout& abschnitt, const QString& symbol, const QColor& farbe, Fliesstext*& text);
    // Measures the form again after shown or hidden parts changed.
    void passeHoeheAn();

    void showEvent(QShowEvent* event) override;

private:
    // A wrapped note with the form it spans and what stands beside it in its row.
    struct Notiz
    {
        QWidget* text;
        QFormLayout* form;
        int daneben;
    };

    int m_breite;
    QList<Notiz> m_notizen;
    std::function<void()> m_close;
    std::function<void()> m_abbruch;
    bool m_geschlossen = false;
    QLabel* m_titel = nullptr;
    QVBoxLayout* m_oben = nullptr;
    QScrollArea* m_rolle = nullptr;
    QWidget* m_formular = nullptr;
    QVBoxLayout* m_abschnitte = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_bestaetigen = nullptr;
};

} // namespace pq
