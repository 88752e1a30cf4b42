#pragma once

#include "app/Meldungsquelle.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace pq {

// A maker's message that is not important, as a banner across the top of the main window: symbol,
// title and text (plain text), the link, and a button that hides it by calling `schliessen`.
class MeldungBand : public QFrame
{
    Q_OBJECT

public:
    MeldungBand(Meldung meldung, std::function<void()> schliessen, QWidget* parent = nullptr);

    const Meldung& meldung() const { return m_meldung; }
    QLabel* titelLabel() const { return m_titel; }
    QLabel* textLabel() const { return m_text; }
    QPushButton* link() const { return m_link; }
    QToolButton* schliessenKnopf() const { return m_schliessen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Meldung m_meldung;
    QLabel* m_titel;
    QLabel* m_text;
    QPushButton* m_link;
    QToolButton* m_schliessen;
};

} // namespace pq
