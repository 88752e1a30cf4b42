#pragma once

#include "app/Meldungsquelle.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace pq {

// The link of a maker's message as a flat button labelled with the link text, the address as its
// tooltip, opening it in the browser on click only; null when the message has no usable link.
QPushButton* meldungslink(const Meldung& meldung, QWidget* eltern);

// An important maker's message as a window-modal sheet, 520 pixels wide: sender mark and title,
// the text in a scroll area at most 260 high, the link and "Schließen". Return and Escape close it
// as "Schließen" does; however it closes, `schliessen` is called once. Title and text are always
// plain text, never markup.
class MeldungBlatt : public QDialog
{
    Q_OBJECT

public:
    static constexpr int breite = 520;
    static constexpr int textHoehe = 260;

    MeldungBlatt(Meldung meldung, std::function<void()> schliessen, QWidget* parent = nullptr);

    const Meldung& meldung() const { return m_meldung; }
    QLabel* titelLabel() const { return m_titel; }
    QLabel* textLabel() const { return m_text; }
    QScrollArea* textBereich() const { return m_bereich; }
    QPushButton* link() const { return m_link; }
    QPushButton* schliessenKnopf() const { return m_schliessen; }

private:
    const Meldung m_meldung;
    QLabel* m_titel;
    QLabel* m_text;
    QScrollArea* m_bereich;
    QPushButton* m_link;
    QPushButton* m_schliessen;
};

} // namespace pq
