#pragma once

#include "app/HelpText.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pq {

class HelpButton;
class Karte;

// The frame of the bank wizard's input pages: the title, the page's content on a card with
// the help button in its corner, and the row with a busy indicator, "Abbrechen" and the
// continue button. The page decides when continuing is allowed; the frame disables the
// continue button while the page is busy. "Abbrechen" is always enabled; neither button
// carries Escape.
class WizardFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int breite = 560;
    static constexpr int seitenhoehe = 220;

    WizardFrame(const QString& title, const HelpText& help, std::function<void()> onCancel,
        std::function<void()> onContinue, QWidget* content, QWidget* parent = nullptr);

    void setzeContinueTitle(const QString& titel);
    void setzeCanContinue(bool kann);
    void setzeBusy(bool busy);

    bool canContinue() const { return m_canContinue; }
    bool busy() const { return m_busy; }
    QLabel* titelzeile() const { return m_titel; }
    QWidget* content() const { return m_content; }
    Karte* karte() const { return m_karte; }
    HelpButton* hilfeknopf() const { return m_hilfe; }
    QProgressBar* fortschritt() const { return m_fortschritt; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    QPushButton* weiterKnopf() const { return m_weiter; }

private:
    void aktualisiere();

    QLabel* m_titel = nullptr;
    QWidget* m_content = nullptr;
    Karte* m_karte = nullptr;
    HelpButton* m_hilfe = nullptr;
    QProgressBar* m_fortschritt = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_weiter = nullptr;
    bool m_canContinue = true;
    bool m_busy = false;
};

} // namespace pq
