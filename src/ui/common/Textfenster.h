#pragma once

#include <QFont>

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

    // The font of the pane: `vorschlag` (the system's fixed font) when the font it resolves to is
    // really fixed-pitch, else DejaVu Sans Mono; at 11 points either way. Some desktops map
    // "monospace" to a font whose metrics Qt does not report as fixed.
    static QFont schrift(const QFont& vorschlag);

    void setzeText(const QString& text);
    const QString& text() const { return inhalt(); }
};

} // namespace pq
