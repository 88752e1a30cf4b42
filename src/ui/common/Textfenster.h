#pragma once

#include "ui/common/Zeilenansicht.h"

namespace pq {

// A read-only pane for long plain text such as a day's log: fixed-width font, no line wrapping,
// selectable and copyable. Replacing the text scrolls to its end, so the newest lines are in view;
// setting the text it already shows changes nothing, so scroll position and selection stay.
class Textfenster : public Zeilenansicht
{
    Q_OBJECT

public:
    explicit Textfenster(QWidget* parent = nullptr);

    void setzeText(const QString& text);
    const QString& text() const { return inhalt(); }
};

} // namespace pq
