#pragma once

#include "app/HelpText.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

namespace pq {

// A small question-mark button that shows one help text in a popover below it: the title as
// heading, the body beneath, 380 pixels wide and as tall as the text needs. A click opens the
// popover, the next click closes it; a click outside or Escape closes it too.
class HelpButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    static constexpr int popoverBreite = 380;

    explicit HelpButton(HelpText help, QWidget* parent = nullptr);
    ~HelpButton() override;

    const HelpText& help() const { return m_help; }
    bool showing() const { return m_showing; }
    // The open popover, else null.
    QFrame* popover() const { return m_popover; }

    void umschalten();

Q_SIGNALS:
    void showingChanged(bool showing);

protected:
    void changeEvent(QEvent* event) override;

private:
    void oeffne();
    void setzeShowing(bool showing);
    void zeichneSymbol();

    const HelpText m_help;
    bool m_showing = false;
    QPointer<QFrame> m_popover;
};

} // namespace pq
