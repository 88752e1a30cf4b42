#include "ui/common/Textfenster.h"

#include <QFontDatabase>
#include <QScrollBar>

namespace pq {

Textfenster::Textfenster(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    schrift.setPointSize(11);
    setFont(schrift);
    document()->setDocumentMargin(8);
    // Undo history would keep a second copy of a long log.
    setUndoRedoEnabled(false);
}

void Textfenster::setzeText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Straight into the document: the edit's own setPlainText afterwards gives the whole text its
    // character format once more, a second pass over every line of a long log that changes
    // nothing here (one font, no formats).
    document()->setPlainText(text);
    QTextCursor ende = textCursor();
    ende.movePosition(QTextCursor::End);
    setTextCursor(ende);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace pq
