#pragma once

#include "ui/bank/TanPromptModell.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

class Fliesstext;
class HelpButton;

// The bank's graphical challenge: the picture scaled to fit into 240 × 240 pixels without
// distortion and without interpolation, so the cells of a matrix code keep hard edges at any
// size, on a white margin of 8 pixels inside a rounded frame.
class Herausforderungsbild : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hoechstmass = 240;
    static constexpr int rand = 8;

    explicit Herausforderungsbild(QImage bild, QWidget* parent = nullptr);

    // The size the picture is shown at: the largest that fits into 240 × 240 with its aspect ratio.
    static QSize anzeigegroesse(QSize bild);
    // Where the picture itself lies inside the widget.
    QRect bildRechteck() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bild;
    QPixmap m_skaliert;
};

// The prompt for one question of a bank dialogue: a thin view of TanPromptModell. It calls
// `submit` with the answer or `cancel`, and never closes itself; Return and Escape follow the
// question's kind. Closing its window is its host's business (the dialog only finishes).
class TanPromptView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int breite = 460;
    static constexpr int hoechstbreite = 560;

    TanPromptView(TanRequest request, std::function<void(const QString&)> submit, std::function<void()> cancel,
        QWidget* parent = nullptr);

    TanPromptModell& modell() const { return *m_modell; }
    QLabel* titelLabel() const { return m_titel; }
    // Null when the question does not say which bank asks and for what.
    Fliesstext* anlassLabel() const { return m_anlass; }
    Fliesstext* textLabel() const { return m_text; }
    // Null when the kind has no note, or the name check none to show.
    Fliesstext* hinweisLabel() const { return m_hinweis; }
    // The PIN or TAN field; null for the other kinds.
    QLineEdit* feld() const { return m_feld; }
    // Null when there is no picture or it could not be decoded.
    Herausforderungsbild* bild() const { return m_bild; }
    QWidget* warteZeile() const { return m_warten; }
    HelpButton* hilfe() const { return m_hilfe; }
    QPushButton* bestaetigenKnopf() const { return m_bestaetigen; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* baueKopf();
    QWidget* baueTextbox();
    QWidget* baueFeld();
    QWidget* baueWarten();
    QWidget* baueKnoepfe();
    Fliesstext* baueHinweis();
    void zeige();
    void passeHoeheAn();

    TanPromptModell* m_modell = nullptr;
    QLabel* m_titel = nullptr;
    Fliesstext* m_anlass = nullptr;
    Fliesstext* m_text = nullptr;
    Fliesstext* m_hinweis = nullptr;
    QLineEdit* m_feld = nullptr;
    Herausforderungsbild* m_bild = nullptr;
    QWidget* m_warten = nullptr;
    HelpButton* m_hilfe = nullptr;
    QPushButton* m_bestaetigen = nullptr;
    QPushButton* m_abbrechen = nullptr;
};

} // namespace pq
