/*
 * Keeps the field's text grouped after every textChanged. gruppiert works out the grouped text and
 * a cursor position by counting the letters and digits before the old cursor. gruppiere applies
 * the result and uses m_gruppiert to ignore the textChanged that its own setText raises.
 */
#include "ui/common/IbanFeld.h"

#include "model/IBAN.h"

#include <QFontDatabase>

#include <algorithm>

namespace pq {

IbanFeld::Stand IbanFeld::gruppiert(const QString& text, int cursor)
{
    const QString neu = IBAN::formatted(text);
    // The letters and digits before the cursor, counted after normalising.
    const qsizetype davor = IBAN::normalized(text.left(std::clamp<qsizetype>(cursor, 0, text.size()))).size();
    int pos = 0;
    qsizetype gezaehlt = 0;
    // Walks the grouped text until `davor` non-blank characters are passed, so the cursor lands
    // right after the same one. With neu "DE12 3" and davor 5, pos skips the blank and ends at 6;
    // pos never exceeds neu.size().
    while (gezaehlt < davor && pos < neu.size()) {
        if (neu.at(pos) != u' ')
            ++gezaehlt;
        ++pos;
    }
    return Stand { neu, pos };
}

IbanFeld::IbanFeld(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setPlaceholderText(QStringLiteral("DE00 0000 0000 0000 0000 00"));
    connect(this, &QLineEdit::textChanged, this, &IbanFeld::gruppiere);
}

void IbanFeld::gruppiere()
{
    // setText below emits textChanged again; this flag stops that nested call.
    if (m_gruppiert)
        return;
    const Stand s = gruppiert(text(), cursorPosition());
    // Already grouped text is left alone, so the cursor stays where the user put it.
    if (s.text == text())
        return;
    m_gruppiert = true;
    setText(s.text);
    // QLineEdit::setText puts the cursor at the end, so the computed position is set afterwards.
    setCursorPosition(s.cursor);
    m_gruppiert = false;
}

} // namespace pq

#include "moc_IbanFeld.cpp"
